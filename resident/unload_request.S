/* UnloadRequestEntry: the request entry of this program's module record.
 * A second start with /U finds the record through the module list and calls
 * the entry as an interrupt (PUSHF, far CALL), AX = UNLOAD_REQUEST, from its
 * own code at the DOS prompt: on its stack, with its segment registers, DOS
 * not busy. The unload then runs here, in the resident copy, on the kernel's
 * own stack (no pop-up uses it meanwhile: PopupsEnabled is cleared with
 * interrupts off, as TryPopup does when a pop-up starts), and answers
 * AX = UNLOAD_ANSWER with BL = the outcome. Every other register, the full
 * 32-bit ones and FS and GS included, comes back as it was. Any other AX
 * leaves at once, as the IRET byte of a module without an entry would.
 * AX = STATUS_REQUEST answers where this copy lives (layout.h) and changes
 * nothing else. */
#include "platform/asm.h"
#include "resident/layout.h"
#include "resident/stack_hop.h"

    .code16
    .text
    .globl UnloadRequestEntry
    HANDLER UnloadRequestEntry
    cmpw    $STATUS_REQUEST, %ax
    je      .Lur_status
    cmpw    $UNLOAD_REQUEST, %ax
    jne     .Lur_iret
    cli
    movb    $UNLOAD_BUSY, %bl
    cmpb    $0, %cs:PopupsEnabled   /* a pop-up starting, or pop-ups off */
    je      .Lur_answer
    cmpb    $0, %cs:DosPopupActive  /* a pop-up running */
    jne     .Lur_answer
    cmpw    $0, %cs:BusyMask        /* inside one of our hooked services */
    jne     .Lur_answer
    movb    $0, %cs:PopupsEnabled
    call    UnloadOnKernelStack
.Lur_answer:
    movw    $UNLOAD_ANSWER, %ax
.Lur_iret:
    iret
.Lur_status:
    movw    %cs:Placed, %bx
    movw    %cs:Placed + 2, %cx
    movw    %cs:Placed + 4, %dx
    jmp     .Lur_answer
    ENDPROC UnloadRequestEntry

/* RunDeferredUnload: the end of the unload that a pop-up put off
 * (UnloadDeferred), now, from DOS's idle call: the XMS block and the idle
 * hook go back (FinishDeferredUnload). Near call; every register and the
 * flags come back as they were. Not while one of our services is busy or
 * a pop-up runs: then at a later idle call, as when a program loaded meanwhile holds the idle vector. */
    .globl RunDeferredUnload
    NEAR16 RunDeferredUnload
    pushfw
    cli
    cmpw    $0, %cs:BusyMask
    jne     1f
    cmpb    $0, %cs:DosPopupActive
    jne     1f
    pushw   %bx
    call    UnloadOnKernelStack
    popw    %bx
1:  popfw
    ret
    ENDPROC RunDeferredUnload

/* UnloadOnKernelStack: AnswerUnloadRequest on the kernel's stack, pop-ups
 * held back (PopupsEnabled 0). Near call with interrupts off; BL = the
 * outcome, every other register as it was. No pop-up runs, so the free top
 * of the kernel's stack (KernelStackNext) is its top, and the unload has
 * all of it. */
    NEAR16 UnloadOnKernelStack
    pushw   %fs
    pushw   %gs
    pushw   %ds
    pushw   %es
    pushal
    STACK_HOP_TO %cs, %cs:KernelStackNext, %dx, %ebp
    sti
    movw    %cs, %ax
    movw    %ax, %ds
    movw    %ax, %es
    cld
    calll   AnswerUnloadRequest     /* C++: the outcome in AL */
    cli
    cmpb    $UNLOAD_REFUSED, %al
    jne     1f
    movb    $1, PopupsEnabled       /* still resident: the hot key works again */
1:  STACK_HOP_BACK
    movw    %sp, %bp
    movb    %al, 16(%bp)            /* the outcome into BL of the PUSHAL block */
    popal                           /* PUSHAL's ESP image is skipped */
    popw    %es
    popw    %ds
    popw    %gs
    popw    %fs
    ret
    ENDPROC UnloadOnKernelStack
