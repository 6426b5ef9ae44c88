/* The dispatch: whether and how the pending request starts. One rule,
 * PopupMayStart, decides for every path that may start a pop-up: the timer
 * tick, the keyboard service (TryPopup) and DOS's idle call (hooks.S).
 * Each path differs from the others only in the arguments it gives the rule
 * and in what it does with a refusal.
 *
 * Invariants: everything here runs on the interrupted program's stack with
 * its segment registers, interrupts off, and reaches our state through CS.
 * The helpers keep every register but the flags (and AL, PopupMayStart's
 * answer). A path that may start sets PopupInProgram and goes on to
 * StartRequest by a jump, with
 * its caller's interrupt frame on the stack: the test and the claim of the
 * request are one step, with interrupts off throughout.
 */
#include "platform/asm.h"
#include "platform/ports.h"
#include "resident/layout.h"

    .code16
    .text
    .globl CountDownRequest, IrqInService, PopupMayStart, TryPopup
    .globl StartRequest

/* ---- CountDownRequest: one tick of ageing for the pending request ------- */
    NEAR16 CountDownRequest
    cmpw    $0, %cs:RequestTicks
    je      1f
    decw    %cs:RequestTicks
    jnz     1f
    pushw   %bx
    movzbw  %cs:PendingSlot, %bx
    shlw    $4, %bx
    movb    $0, %cs:SLOT(SLOT_PENDING)(%bx)
    popw    %bx
1:  ret
    ENDPROC CountDownRequest


/* ---- IrqInService: is any interrupt being served? -----------------------
 * ZF clear when the interrupt controllers have any line in service, the
 * timer's included: a handler below us (ours, the BIOS's or another
 * program's: a keyboard hook, a serial or mouse driver, a timer hook that
 * asks the keyboard service before it chains the tick on) has not sent its
 * end of interrupt yet. A pop-up started then would keep that line and
 * every lower one masked until it ends: with IRQ 0 the clock stops, with
 * IRQ 1 no key arrives. On the timer path the BIOS's end of interrupt has
 * come by the time its handler returns to ours. Reads both in-service
 * registers, then selects the request registers again, as the BIOS leaves
 * them. Called with interrupts off; keeps every register but the flags. */
    NEAR16 IrqInService
    pushw   %ax
    movb    $PIC_READ_ISR, %al
    outb    %al, $PIC1_COMMAND
    outb    %al, $PIC2_COMMAND
    IO_DELAY
    inb     $PIC2_COMMAND, %al
    movb    %al, %ah
    inb     $PIC1_COMMAND, %al
    orb     %al, %ah
    movb    $PIC_READ_IRR, %al
    outb    %al, $PIC1_COMMAND
    outb    %al, $PIC2_COMMAND
    testb   %ah, %ah
    popw    %ax
    ret
    ENDPROC IrqInService


/* ---- PopupMayStart: the one rule of every path --------------------------
 * Called near with interrupts off. AH = the highest InDOS count the path
 * allows a pop-up that uses DOS: 0 from the timer tick and the keyboard
 * service, 1 from DOS's idle call, where DOS waits for console input.
 * Answers in AL (keeps every other register):
 *   POPUP_MAY_START  the pending request may start now;
 *   POPUP_HELD       a hooked service or an interrupt line is in service
 *                    (the timer path ages the request then);
 *   POPUP_WAITS      no request, pop-ups off, or DOS busy or asking its
 *                    critical-error question: the request waits as it is.
 * Each test is one line of the rule. */
    NEAR16 PopupMayStart
    pushw   %bx
    pushw   %ds
    movb    $POPUP_WAITS, %al
    cmpb    $1, %cs:PopupsEnabled       /* pop-ups enabled */
    jne     9f
    cmpw    $0, %cs:RequestTicks        /* a request pending */
    je      9f
    movb    $POPUP_HELD, %al
    cmpw    $0, %cs:BusyMask            /* no hooked service half-way through */
    jne     9f
    call    IrqInService                /* no interrupt line in service, IRQ 0's included */
    jnz     9f
    movb    $POPUP_WAITS, %al
    cmpw    $0, %cs:CriticalErrorFlag + 2
    je      1f                          /* (no flag below DOS 2) */
    ldsw    %cs:CriticalErrorFlag, %bx  /* DOS not in its critical-error handler, */
    cmpb    $0, (%bx)                   /* which runs with InDOS lowered and calls */
    jne     9f                          /* the idle hook while its question waits */
1:  movzbw  %cs:PendingSlot, %bx
    shlw    $4, %bx
    cmpb    $0, %cs:SLOT(SLOT_USES_DOS)(%bx)
    je      2f
    ldsw    %cs:InDosFlag, %bx          /* for a pop-up that uses DOS: DOS no */
    cmpb    %ah, (%bx)                  /* deeper than the path allows */
    ja      9f
2:  movb    $POPUP_MAY_START, %al
9:  popw    %ds
    popw    %bx
    ret
    ENDPROC PopupMayStart


/* ---- TryPopup: may the pending request start from the keyboard service? --
 * Entered with an interrupt frame on the stack (by a jump from the hook
 * that rebuilt its caller's frame, or called as an interrupt from its wait
 * loop); left by IRET, or into the pop-up. */
    HANDLER TryPopup
    cli
    pushw   %ax
    movb    $0, %ah                     /* InDOS 0 */
    call    PopupMayStart
    cmpb    $POPUP_MAY_START, %al
    popw    %ax
    jne     1f
    movb    $1, %cs:PopupInProgram      /* a program's call: see resident.h */
    jmp     StartRequest
1:  iret
    ENDPROC TryPopup


/* ---- StartRequest: the claim of the request, and the pop-up -------------
 * Entered by a jump with the interrupted program's interrupt frame on the
 * stack, its registers, and interrupts off, once PopupMayStart has said yes
 * and the path has set PopupInProgram. Interrupts stay off up to
 * StartPopup's end of the request: a tick in between could age it to its
 * end, and the menu's hot key then start the same slot again on the same
 * stack. */
    HANDLER StartRequest
    movb    $0, %cs:PopupsEnabled       /* claimed: no other path starts it */
    pushw   %bx
    movzbw  %cs:PendingSlot, %bx        /* PopupMode = the slot's uses-DOS */
    shlw    $4, %bx                     /* flag - DosPopupActive (byte */
    movb    %cs:SLOT(SLOT_USES_DOS)(%bx), %bl   /* arithmetic) */
    subb    %cs:DosPopupActive, %bl
    movb    %bl, %cs:PopupMode
    popw    %bx
    jmp     StartPopup
    ENDPROC StartRequest
