/* The dispatch: whether and how the pending request starts. TryPopup is
 * where the timer tick and the keyboard service's wait go on to; the idle
 * hook makes its own test and goes straight to StartPopup (popup_switch.S).
 *
 * Invariants: everything here runs on the interrupted program's stack with
 * its segment registers, interrupts off, and reaches our state through CS.
 * The helpers keep every register but the flags. TryPopup is entered with
 * an interrupt frame on the stack and leaves by IRET, or by a jump to
 * StartPopup with PopupsEnabled cleared and interrupts still off: the test
 * and the claim of the request are one step.
 */
#include "platform/asm.h"
#include "platform/ports.h"
#include "resident/layout.h"

    .code16
    .text
    .globl CountDownRequest, OtherIrqInService, ComputePopupMode, TryPopup
    .globl TryFromTimer, PopupFromTimer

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


/* ---- OtherIrqInService: is another interrupt being served? --------------
 * ZF clear when the interrupt controllers have any line but the timer's in
 * service: a handler below us (ours, the BIOS's or another program's, such
 * as a keyboard hook or a serial or mouse driver) turned interrupts on
 * before its end of interrupt. A pop-up started then would keep that line
 * and every lower one masked until it ends. Reads both in-service
 * registers, then selects the request registers again, as the BIOS leaves
 * them. Called with interrupts off; keeps every register but the flags. */
    NEAR16 OtherIrqInService
    pushw   %ax
    movb    $PIC_READ_ISR, %al
    outb    %al, $PIC1_COMMAND
    outb    %al, $PIC2_COMMAND
    IO_DELAY
    inb     $PIC2_COMMAND, %al
    movb    %al, %ah
    inb     $PIC1_COMMAND, %al
    andb    $~PIC_TIMER_LINE, %al
    movb    $PIC_READ_IRR, %al  /* (mov keeps the flags) */
    jnz     2f
    testb   %ah, %ah
2:  outb    %al, $PIC1_COMMAND
    outb    %al, $PIC2_COMMAND
    popw    %ax
    ret
    ENDPROC OtherIrqInService


/* PopupMode = the pending slot's uses-DOS flag - DosPopupActive (byte
   arithmetic); keeps every register but the flags. */
    NEAR16 ComputePopupMode
    pushw   %bx
    movzbw  %cs:PendingSlot, %bx
    shlw    $4, %bx
    movb    %cs:SLOT(SLOT_USES_DOS)(%bx), %bl
    subb    %cs:DosPopupActive, %bl
    movb    %bl, %cs:PopupMode
    popw    %bx
    ret
    ENDPROC ComputePopupMode

/* ---- TryPopup: may the pending request start now? -----------------------
 * Entered with an interrupt frame on the stack (by a jump from a handler
 * that rebuilt its frame, or called as an interrupt); left by IRET. */
    HANDLER TryPopup
    cli
    cmpb    $0, %cs:PopupsEnabled
    je      .Ltp_iret
    cmpw    $0, %cs:RequestTicks
    je      .Ltp_iret
    cmpw    $0, %cs:BusyMask
    jne     .Ltp_iret
    call    OtherIrqInService
    jnz     .Ltp_iret
    movb    $0, %cs:PopupsEnabled   /* tested and cleared in one step */
    pushw   %ax
    movb    %cs:TryFromTimer, %al
    movb    %al, %cs:PopupFromTimer
    popw    %ax
    /* Interrupts stay off up to StartPopup's end of the request: a tick
       in between could age it to its end, and the menu's hot key then
       start the same slot again on the same stack. */
    call    ComputePopupMode
    pushw   %bx
    pushw   %ds
    movzbw  %cs:PendingSlot, %bx
    shlw    $4, %bx
    cmpb    $0, %cs:SLOT(SLOT_USES_DOS)(%bx)
    je      1f
    ldsw    %cs:InDosFlag, %bx
    cmpb    $0, (%bx)
    jne     2f
    ldsw    %cs:CriticalErrorFlag, %bx
    cmpb    $0, (%bx)
    jne     2f
1:  popw    %ds
    popw    %bx
    jmp     StartPopup
2:  popw    %ds                 /* DOS is busy: the request stays pending */
    popw    %bx
    movb    $1, %cs:PopupsEnabled
.Ltp_iret:
    iret
    ENDPROC TryPopup


/* Whether the pop-up that runs (or last ran) was started by a timer tick,
   which may have come while the interrupted program was inside a driver
   entered by a far call, such as XMS's; TryFromTimer is the path's own
   mark, taken over when a pop-up starts. */
    .section .bss.handlers, "aw", @nobits
TryFromTimer:   .skip 1
PopupFromTimer: .skip 1
