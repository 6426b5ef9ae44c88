/* The hooks that may start a pop-up: the keyboard hardware (09h) makes the
 * request, the timer tick (08h), the keyboard service's wait (16h) and DOS's
 * idle call (28h) try to start it (dispatch.S).
 *
 * Invariants: each runs on the interrupted program's stack with its segment
 * registers, reaches all of our state through CS (the kernel's segment),
 * and puts back every register it changes. A hook calls its previous
 * handler with CALL_PREVIOUS (previous_handler.h), interrupts off, under its
 * busy bit in BusyMask, which sends a nested call straight on to the
 * previous handler.
 * Whether a pop-up may start is PopupMayStart's one rule (dispatch.S); a
 * hook whose try succeeds goes on to StartRequest by a jump, with its
 * caller's interrupt frame rebuilt on the stack and interrupts off. The map
 * of every entry point is beside the table that hooks them (install.cpp).
 */
#include "platform/asm.h"
#include "platform/asm_offsets.h"
#include "platform/ports.h"
#include "resident/layout.h"
#include "resident/previous_handler.h"

    .code16
    .text

/* ---- interrupt 09h: the keyboard hardware -------------------------------
 * Recognises a bound hot key by its scan code and the exact state of the
 * four shift keys (0040:0017), makes the request pending and swallows the
 * key; everything else goes on to the BIOS. Interrupts stay off from the
 * read of port 60h to the BIOS's own read of it (or to our end of
 * interrupt): no other handler runs in between to see a byte that is not
 * its own. */
    .globl KeyboardHandler
    HANDLER KeyboardHandler
    /* Our own part holds BUSY_KEYBOARD up to the IRET or to the BIOS's part
       (BUSY_INT09), so no tick starts a pop-up inside IRQ 1 before its end
       of interrupt. No second IRQ 1 arrives in it: the end of interrupt
       comes last. */
    orw     $BUSY_KEYBOARD, %cs:BusyMask
    pushw   %ax
    pushw   %bx
    pushw   %ds
    movw    $BDA_SEGMENT, %ax
    movw    %ax, %ds
    movb    BDA_SHIFT_STATE, %ah
    andb    $0x0F, %ah          /* Right Shift, Left Shift, Ctrl, Alt */
    jz      .Lkb_pass
    inb     $KBC_DATA, %al
    cmpb    $HOTKEY_HIGHEST_SCAN, %al
    ja      .Lkb_pass           /* key releases included */
    xorb    %bh, %bh
    movb    %al, %bl
    movb    %cs:HotKeyTable(%bx), %al   /* mask << 4 | slot */
    testb   %al, %al
    jz      .Lkb_pass
    shlb    $4, %ah
    xorb    %al, %ah            /* high nibble 0: the shift state is the mask */
    cmpb    $0x10, %ah
    jae     .Lkb_pass
    andb    $0x0F, %al

    movb    %al, %bl            /* BX = slot * 16 */
    shlw    $4, %bx
    cmpb    $1, %cs:PopupsEnabled
    jne     1f
    cmpb    $0, %cs:SLOT(SLOT_PENDING)(%bx)
    jne     1f
    cmpw    $0, %cs:RequestTicks
    jne     1f
    movb    $1, %cs:SLOT(SLOT_PENDING)(%bx)
    movb    %al, %cs:PendingSlot
    movw    %cs:RequestLifetime, %bx
    movw    %bx, %cs:RequestTicks
    movw    BDA_KEY_TAIL, %bx   /* the keys up to here are the program's */
    movw    %bx, %cs:HotKeyTail
1:  /* Acknowledge the byte to the keyboard interface: pulse bit 7 of port
       61h. */
    inb     $PORT_B, %al
    IO_DELAY
    movb    %al, %ah
    orb     $0x80, %al
    outb    %al, $PORT_B
    IO_DELAY
    movb    %ah, %al
    outb    %al, $PORT_B
    IO_DELAY
    movb    $PIC_EOI, %al       /* non-specific end of interrupt */
    outb    %al, $PIC1_COMMAND
    popw    %ds
    popw    %bx
    andw    $~BUSY_KEYBOARD, %cs:BusyMask
    popw    %ax
    iret

.Lkb_pass:
    popw    %ds
    popw    %bx
    popw    %ax
    andw    $~BUSY_KEYBOARD, %cs:BusyMask
    jmp     KeyboardPass        /* BUSY_INT09 from here */
    ENDPROC KeyboardHandler


/* ---- interrupt 08h: the timer tick --------------------------------------
 * Without a pending request a tick costs two instructions and the jump.
 * With one, the BIOS's tick runs first (its end of interrupt included),
 * then the rule is asked; a request held back by a service or another
 * interrupt in progress ages by the tick. A keyboard poll is no long
 * service: a status call returns at once, and a wait is polled by our own
 * hook, which tries between its polls. Yet a BIOS that turns interrupts on
 * only inside its keyboard service (SeaBIOS) takes every tick of a program
 * that polls DOS function 0Bh inside that call, with DOS busy around it:
 * such a tick holds the request back without ageing it, as DOS's being busy
 * does, so the hot key is not dropped over a program that polls. */
    .globl TimerHandler
    HANDLER TimerHandler
    cmpw    $0, %cs:RequestTicks
    jne     1f
    cli
    ljmp    *%cs:PrevInt08
1:  testw   $BUSY_INT08, %cs:BusyMask
    jz      2f
    call    CountDownRequest    /* a tick inside the previous tick */
    ljmp    *%cs:PrevInt08
2:  orw     $BUSY_INT08, %cs:BusyMask
    CALL_PREVIOUS PrevInt08, TimerRet   /* BIOS tick count, end of interrupt */
    andw    $~BUSY_INT08, %cs:BusyMask
    pushw   %ax
    movb    $0, %ah             /* InDOS 0 */
    call    PopupMayStart
    cmpb    $POPUP_MAY_START, %al
    je      4f
    cmpb    $POPUP_HELD, %al
    jne     3f
    cmpw    $BUSY_INT16, %cs:BusyMask
    je      3f                  /* only a keyboard poll under way: no ageing */
    call    CountDownRequest
3:  popw    %ax
    iret
4:  popw    %ax
    movb    $1, %cs:PopupInProgram
    jmp     StartRequest
    ENDPROC TimerHandler


/* ---- interrupt 16h: the keyboard service --------------------------------
 * First the module-list query; then the service itself, during whose wait
 * for a key the pending pop-up may start. */
    .globl KeyServiceHandler
    HANDLER KeyServiceHandler
    sti
    cmpw    $QUERY_HEAD, %ax
    je      .Lks_query_head
    cmpw    $QUERY_STORE, %ax
    je      .Lks_query_store
    testw   $BUSY_INT16, %cs:BusyMask
    jnz     .Lks_chain
    call    FeedTypedKeys       /* keys typed by the pop-up, a piece at a time */
    cmpb    $0x00, %ah
    je      .Lks_wait
    cmpb    $0x10, %ah
    jne     .Lks_call
    cmpb    $1, %cs:EnhancedKeyboard
    jne     .Lks_call

/* Wait for a key with the status function (01h or 11h); between polls the
   pending pop-up may start, as from a timer tick, and while no key waits
   the CPU halts until the next interrupt, as the BIOS's own wait does. */
.Lks_wait:
    pushw   %ax
    incb    %ah
    orw     $BUSY_INT16, %cs:BusyMask
    pushfw
    cli
    lcall   *%cs:PrevInt16
    sti
    popw    %ax                 /* the caller's function again; flags kept */
    pushfw                      /* ZF set: no key waiting yet */
    andw    $~BUSY_INT16, %cs:BusyMask
    pushfw                      /* TryPopup as an interrupt: it returns here */
    pushw   %cs
    call    TryPopup
    cmpb    $0, %cs:HandlersInstalled
    je      .Lks_unloaded
    popfw
    jnz     .Lks_call
    call    HaltUnlessKeyWaits
    jmp     .Lks_wait

.Lks_call:
    cli
    orw     $BUSY_INT16, %cs:BusyMask
    CALL_PREVIOUS PrevInt16, KeyRet
    andw    $~BUSY_INT16, %cs:BusyMask
    jmp     TryPopup

.Lks_chain:
    ljmp    *%cs:PrevInt16

/* The pop-up in the wait unloaded us: the caller's wait goes on in the BIOS,
   not in our memory, which DOS has taken back. */
.Lks_unloaded:
    popfw
    ljmp    *%cs:PrevInt16

/* F0F0h: the newest registered program hands back its record in ES:DI. */
.Lks_query_head:
    cmpb    $1, %cs:ModuleRegistered
    jne     .Lks_chain
    movw    $ANSWER_HEAD, %ax
    pushw   %cs
    popw    %es
    movw    $OwnModule, %di
    movl    $0, %cs:OwnModule + MODULE_PREV
    iret

/* E0E0h: it stores the record's address at 0040:00F0 instead. */
.Lks_query_store:
    cmpb    $1, %cs:ModuleRegistered
    jne     .Lks_chain
    movw    $ANSWER_STORE, %ax
    pushw   %ds
    pushw   $BDA_SEGMENT
    popw    %ds
    movw    $OwnModule, BDA_INTRA_APP
    movw    %cs, BDA_INTRA_APP + 2
    popw    %ds
    movl    $0, %cs:OwnModule + MODULE_PREV
    iret
    ENDPROC KeyServiceHandler

/* HaltUnlessKeyWaits: the CPU halts until the next interrupt (a key, a
 * tick), unless a key has come into the BIOS buffer since the poll. The
 * test and the HLT are one step: STI takes effect after the next
 * instruction, so the interrupt that ends the wait cannot come between
 * them. Emulators, laptops and multitaskers get the time back. Called near
 * with interrupts on; keeps every register and leaves interrupts on. */
    NEAR16 HaltUnlessKeyWaits
    pushw   %ax
    pushw   %ds
    pushw   $BDA_SEGMENT
    popw    %ds
    cli
    movw    BDA_KEY_HEAD, %ax
    cmpw    BDA_KEY_TAIL, %ax
    jne     1f
    sti
    hlt
1:  sti
    popw    %ds
    popw    %ax
    ret
    ENDPROC HaltUnlessKeyWaits

/* ---- interrupt 28h: DOS is idle -----------------------------------------
 * DOS calls it while it waits for console input (InDOS 1): a pop-up that
 * uses DOS may start here although InDOS is not 0. DOS's critical-error
 * handler lowers InDOS and calls it too, while its question waits: the
 * rule's test of the critical-error flag holds the pop-up back then. */
    .globl IdleHandler
    HANDLER IdleHandler
    cli
    cmpb    $0, %cs:UnloadDeferred
    jne     .Lidle_unload
    cmpw    $0, %cs:RequestTicks
    je      .Lidle_chain
    testw   $BUSY_INT28, %cs:BusyMask
    jnz     .Lidle_chain
    orw     $BUSY_INT28, %cs:BusyMask
    CALL_PREVIOUS PrevInt28, IdleRet
    andw    $~BUSY_INT28, %cs:BusyMask
    pushw   %ax
    movb    $1, %ah             /* InDOS 1: DOS's console input */
    call    PopupMayStart
    cmpb    $POPUP_MAY_START, %al
    popw    %ax
    jne     1f
    movb    $0, %cs:PopupInProgram
    jmp     StartRequest
1:  iret
.Lidle_chain:
    ljmp    *%cs:PrevInt28

/* An unload accepted in a pop-up that interrupted a program, with the copy
   in an XMS upper block: everything but this hook and the block is already
   given back; the block goes back here, where DOS waits for console input
   and no program can be inside the XMS driver. */
.Lidle_unload:
    sti
    call    DosOnlyWaitsForInput
    jae     .Lidle_chain
    call    RunDeferredUnload
    jmp     .Lidle_chain
    ENDPROC IdleHandler

/* DosOnlyWaitsForInput: CF set when the InDOS flag is below 2, DOS inside
 * no other function than the console input that calls the idle hook. */
    NEAR16 DosOnlyWaitsForInput
    pushw   %bx
    pushw   %ds
    ldsw    %cs:InDosFlag, %bx
    cmpb    $2, (%bx)
    popw    %ds
    popw    %bx
    ret
    ENDPROC DosOnlyWaitsForInput
