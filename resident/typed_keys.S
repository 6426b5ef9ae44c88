/* The typed keys (typed_keys.h) and the BIOS keyboard buffer.
 *
 * FeedTypedKeys: the waiting typed keys into the BIOS keyboard buffer while
 * it has room, and none while a pop-up runs. Runs on whatever stack it is
 * called on, with any segment registers: near call with a 16-bit return
 * address; every register and the flags come back as they were.
 *
 * SetWaitingKeysAside, GiveWaitingKeysBack: the keys typed ahead for the
 * interrupted program, kept from a pop-up and given back to the program
 * when it ends: steps of the pop-up switch on the kernel's stack (DS = ES =
 * SS = CS, the direction flag clear), near calls with a 16-bit return
 * address; AX, CX, SI, DI and BP change, the flags come back as they
 * were.
 * They are assembly for their size: the kernel stays in conventional
 * memory, and the same steps in C++ took three times the bytes.
 *
 * A BIOS that keeps no ring bounds at 0040:0080/0082 (an early PC) has the
 * ring at 1Eh-3Eh. */
#include "platform/asm.h"
#include "platform/asm_offsets.h"
#include "resident/layout.h"

    .code16
    .text
    .globl FeedTypedKeys, SetWaitingKeysAside, GiveWaitingKeysBack

/* KeyRingBounds: with DS = 0040h, the BIOS's key ring from SI up to DI.
 * Near call; AX and the flags change. */
    NEAR16 KeyRingBounds
    movw    BDA_KEY_RING_START, %si
    movw    BDA_KEY_RING_LIMIT, %di
    cmpw    $BDA_KEY_RING, %si
    jb      1f
    leaw    4(%si), %ax
    cmpw    %ax, %di            /* room for two keys at least */
    jae     2f
1:  movw    $BDA_KEY_RING, %si
    movw    $BDA_KEY_RING_END, %di
2:  ret
    ENDPROC KeyRingBounds

    NEAR16 FeedTypedKeys
    pushfw
    cli
    pushw   %ax
    cmpb    $0, %cs:PopupNesting
    jne     .Lft_none           /* the pop-up's keys are its own */
    movb    %cs:TypedNext, %al
    cmpb    %cs:TypedCount, %al
    jae     .Lft_none
    pushw   %bx
    pushw   %cx
    pushw   %si
    pushw   %di
    pushw   %ds
    pushw   $BDA_SEGMENT
    popw    %ds
    call    KeyRingBounds       /* the ring: from SI up to DI */
2:  movb    %cs:TypedNext, %al
    cmpb    %cs:TypedCount, %al
    jae     4f
    movw    BDA_KEY_TAIL, %bx   /* where the key goes */
    leaw    2(%bx), %cx
    cmpw    %di, %cx
    jb      3f
    movw    %si, %cx
3:  cmpw    BDA_KEY_HEAD, %cx   /* one place short of the head: full */
    je      4f
    pushw   %bx
    movzbw  %al, %bx
    addw    %bx, %bx
    movw    %cs:TypedKeys(%bx), %ax
    popw    %bx
    movw    %ax, (%bx)
    movw    %cx, BDA_KEY_TAIL
    incb    %cs:TypedNext
    jmp     2b
4:  popw    %ds
    popw    %di
    popw    %si
    popw    %cx
    popw    %bx
.Lft_none:
    popw    %ax
    popfw
    ret
    ENDPROC FeedTypedKeys

/* TakeBufferedKeys: the keys that waited in the BIOS buffer when the hot
 * key came (up to the tail it noted, HotKeyTail), oldest first, to the
 * table's start, in front of the keys it holds, as many as the table has
 * room for (the rest are dropped); keys typed after the hot key stay in the
 * buffer for the pop-up. Should the program have read past that tail
 * meanwhile, none of the keys before it waits any more. Near call with
 * DS = ES = CS and interrupts off; AX, CX, SI, DI and BP change. */
    NEAR16 TakeBufferedKeys
    pushw   %bx
    pushw   %ds
    pushw   $BDA_SEGMENT
    popw    %ds
    call    KeyRingBounds       /* the ring: from SI up to DI */
    movw    BDA_KEY_HEAD, %bx
    movw    BDA_KEY_TAIL, %ax
    call    RingDistance
    movw    %ax, %cx            /* CX: the bytes from head to tail */
    movw    %es:HotKeyTail, %ax
    call    RingDistance        /* AX: from head to the hot key's tail */
    cmpw    %cx, %ax
    jbe     1f
    xorw    %ax, %ax
1:  movw    %bx, %cx            /* the new head: past them */
    addw    %ax, %cx
    cmpw    %di, %cx
    jb      7f
    subw    %di, %cx
    addw    %si, %cx
7:  movw    %cx, BDA_KEY_HEAD
    shrw    %ax                 /* AX: the keys */
    movzbw  %es:TypedCount, %cx
    movw    $TYPED_KEYS_CAPACITY, %bp
    subw    %cx, %bp            /* the room left */
    cmpw    %bp, %ax
    jbe     2f
    movw    %bp, %ax
2:  addb    %al, %es:TypedCount
3:  jcxz    4f                  /* the table's keys AX places up, the */
    decw    %cx                 /* last first */
    movw    %cx, %bp
    addw    %bp, %bp
    pushw   %es:TypedKeys(%bp)
    addw    %ax, %bp
    addw    %ax, %bp
    popw    %es:TypedKeys(%bp)
    jmp     3b
4:  xorw    %bp, %bp            /* then the buffer's in front */
5:  decw    %ax
    js      6f
    movw    (%bx), %cx
    movw    %cx, %es:TypedKeys(%bp)
    incw    %bp
    incw    %bp
    incw    %bx
    incw    %bx
    cmpw    %di, %bx
    jb      5b
    movw    %si, %bx
    jmp     5b
6:  popw    %ds
    popw    %bx
    ret
    ENDPROC TakeBufferedKeys

/* RingDistance: AX = the bytes from the head BX to the offset AX, going
 * round the ring from SI up to DI. Near call; the flags change. */
    NEAR16 RingDistance
    subw    %bx, %ax
    jae     1f
    addw    %di, %ax            /* round the ring's end */
    subw    %si, %ax
1:  ret
    ENDPROC RingDistance

/* The start of a pop-up: the keys not yet fed move to the table's start,
 * the buffer's (typed or fed before them) go in front, and the pop-up finds
 * the buffer empty. Those HeldKeys wait, unfed, until the pop-up ends. A
 * pop-up that starts while another runs leaves the buffer to that one. */
    NEAR16 SetWaitingKeysAside
    incb    PopupNesting
    cmpb    $1, PopupNesting
    jne     1f
    pushfw
    cli
    movzbw  TypedNext, %si
    movzbw  TypedCount, %cx
    subw    %si, %cx
    movb    %cl, TypedCount
    movb    $0, TypedNext
    addw    %si, %si
    addw    $TypedKeys, %si
    movw    $TypedKeys, %di
    rep movsw
    call    TakeBufferedKeys
    movb    TypedCount, %al
    movb    %al, HeldKeys
    popfw
1:  ret
    ENDPROC SetWaitingKeysAside

/* The end of the outermost pop-up, however it ended: the keys held back,
 * then a value F2 prepared behind them, go to the program; as many as fit
 * go into the buffer at once, before the IRET to the program, behind any
 * the pop-up left unread there. After an unload from the menu that is the
 * last chance: the hooks are gone and nothing feeds the rest. */
    NEAR16 GiveWaitingKeysBack
    decb    PopupNesting
    jnz     1f
    call    FeedTypedKeys
1:  ret
    ENDPROC GiveWaitingKeysBack
