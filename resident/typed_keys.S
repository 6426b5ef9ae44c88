/* FeedTypedKeys: the waiting typed keys (typed_keys.h) into the BIOS
 * keyboard buffer while it has room. Runs on whatever stack it is called
 * on, with any segment registers: near call with a 16-bit return address;
 * every register and the flags come back as they were. A BIOS that keeps
 * no ring bounds at 0040:0080/0082 (an early PC) has the ring at 1Eh-3Eh. */
#include "platform/asm.h"
#include "platform/asm_offsets.h"

    .code16
    .text
    .globl FeedTypedKeys, FeedTypedKeysNow
    NEAR16 FeedTypedKeys
    pushfw
    cli
    pushw   %ax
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
    movw    BDA_KEY_RING_START, %si  /* the ring: from SI up to DI */
    movw    BDA_KEY_RING_LIMIT, %di
    leaw    4(%si), %bx
    cmpw    %bx, %di
    jb      1f
    cmpw    $BDA_KEY_RING, %si
    jae     2f
1:  movw    $BDA_KEY_RING, %si
    movw    $BDA_KEY_RING_END, %di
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

/* The same from C++ (called with a 32-bit return address). */
    CFUNC FeedTypedKeysNow
    call    FeedTypedKeys
    retl
    ENDPROC FeedTypedKeysNow
