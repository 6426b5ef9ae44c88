/* The pop-up switch: from the interrupted program into the pop-up's
 * procedure and back. StartPopup saves the interrupted program's full state
 * on its own stack, moves to the kernel's stack, maps the body in and runs
 * the procedure, directly (RunDosPopup with the DOS context switched in
 * first) through EnterBody; EmergencyReturn abandons a procedure midway.
 *
 * Invariants: StartPopup is entered by a jump, with the interrupted
 * program's interrupt frame on its stack, its registers, and interrupts
 * off; it leaves by the IRET of that frame with every register of the
 * interrupted program as it was (or as the procedure set the words of
 * SavedRegisters). Between the switch and the way back the code runs on the
 * kernel's stack (or on our own code's stack, when it interrupted that),
 * with DS = ES = SS = CS, the upper half of ESP clear and the direction flag
 * clear: the C++ calling convention, with 32-bit return addresses. Only
 * EnterBody leaves this stack, for the pop-up's own, and comes back to it.
 */
#include "platform/asm.h"
#include "resident/layout.h"

/* StartPopup pushes PopupFrame (resident.h) from its end: FS, GS, EFLAGS,
   PUSHAD's block, then SavedRegisters word by word, Flags first. */
#if SAVED_AX != 0 || SAVED_BX != 2 || SAVED_CX != 4 || SAVED_DX != 6 || SAVED_BP != 8 || \
    SAVED_SI != 10 || SAVED_DI != 12 || SAVED_DS != 14 || SAVED_ES != 16 || SAVED_FLAGS != 18 || \
    SAVED_SIZE != 20
#error "SavedRegisters no longer matches the push order of StartPopup"
#endif
#if FRAME_EDI != SAVED_SIZE || FRAME_ESI != FRAME_EDI + 4 || FRAME_EBP != FRAME_EDI + 8 || \
    FRAME_ESP != FRAME_EDI + 12 || FRAME_EBX != FRAME_EDI + 16 || FRAME_EDX != FRAME_EDI + 20 || \
    FRAME_ECX != FRAME_EDI + 24 || FRAME_EAX != FRAME_EDI + 28 || FRAME_EFLAGS != FRAME_EDI + 32 || \
    FRAME_GS != FRAME_EFLAGS + 4 || FRAME_FS != FRAME_GS + 2 || FRAME_IP != FRAME_FS + 2
#error "PopupFrame no longer matches the push order of StartPopup"
#endif

    .code16
    .text
    .globl StartPopup

/* ---- the context switch --------------------------------------------------
 * On the interrupted program's stack, below its interrupt frame, PopupFrame
 * (resident.h; FRAME_* and SAVED_* are its offsets):
 *
 *   60  frame: IP, CS, FLAGS
 *   58  FS
 *   56  GS
 *   52  EFLAGS           the full 32-bit state, which SavedRegisters
 *   20  PUSHAL block     (16-bit words) does not hold
 *    0  SavedRegisters: AX BX CX DX BP SI DI DS ES Flags, pushed in
 *                      reverse
 *
 * then on the kernel's stack: the old SS, the offset of SavedRegisters,
 * the slot number - 1, the outer ResumeContext (SS, SP, IP) and the far
 * reference to SavedRegisters, the procedure's argument, which EnterBody
 * hands on to the procedure on the pop-up's own stack. A pop-up that starts
 * while another one's procedure runs takes the kernel's stack from below
 * the other one's frames (KernelStackNext); one that interrupts our own
 * code goes on on that code's stack. */
    HANDLER StartPopup
    movw    $0, %cs:RequestTicks
    sti
    pushw   %fs
    pushw   %gs
    pushfl
    pushal
    pushfw
    pushw   %es
    pushw   %ds
    pushw   %di
    pushw   %si
    pushw   %bp
    pushw   %dx
    pushw   %cx
    pushw   %bx
    pushw   %ax
    movw    %sp, %si            /* SavedRegisters */
    movw    %ss, %dx
    movzbw  %cs:PendingSlot, %bx
    shlw    $4, %bx             /* kept in BX (EBX) up to EnterBody */

    movw    %cs, %ax
    cmpw    %ax, %dx
    je      1f                  /* it interrupted our own code: on its stack */
    cli
    movw    %ax, %ss
    movw    %cs:KernelStackNext, %sp
    sti
1:
    pushw   %dx
    pushw   %si
    movzbw  %cs:PendingSlot, %ax
    decw    %ax
    pushw   %ax
    pushw   %cs:ResumeContext + RESUME_SS
    pushw   %cs:ResumeContext + RESUME_SP
    pushw   %cs:ResumeContext + RESUME_IP
    pushw   %dx                 /* the argument: far reference to */
    pushw   %si                 /* SavedRegisters */

    /* From here C++ runs: DS = ES = SS = CS, the upper half of ESP clear,
       the direction flag clear. */
    movw    %cs, %ax
    movw    %ax, %ds
    movw    %ax, %es
    movzwl  %sp, %esp
    cld
    calll   MapBodyIn           /* the body's pages into the frame */
    testb   %al, %al
    jz      .Lpopup_refused
    cmpb    $1, PopupMode
    jne     1f
    calll   RunDosPopup
    addl    $4, %esp
    jmp     .Lpopup_done
.Lpopup_refused:                /* no pop-up: the driver would not map the body */
    addl    $4, %esp            /* the procedure's argument */
    movb    $1, PopupsEnabled
    jmp     .Lpopup_done
1:  movw    %ss, ResumeContext + RESUME_SS
    movw    %sp, ResumeContext + RESUME_SP
    movw    $.Lpopup_done, ResumeContext + RESUME_IP
    movb    $1, PopupsEnabled
    calll   EnterBody
    addl    $4, %esp

.Lpopup_done:                   /* EmergencyReturn arrives here too */
    calll   RestoreInterruptedMapping
    popw    %cs:ResumeContext + RESUME_IP
    popw    %cs:ResumeContext + RESUME_SP
    popw    %cs:ResumeContext + RESUME_SS
    popw    %bx                 /* slot - 1 */
    shlw    $4, %bx
    movb    $0, %cs:PopupTable + SLOT_PENDING(%bx)   /* the request is finished */
    popw    %si
    popw    %dx

    /* Back to the interrupted program's stack, the upper half of its ESP
       included (swapped into SP for one instruction, interrupts off). */
    cli
    movw    %dx, %ss
    movw    %si, %sp
    movw    %sp, %bp
    movw    (FRAME_ESP + 2)(%bp), %ax
    rorl    $16, %esp
    movw    %ax, %sp
    rorl    $16, %esp
    sti

    /* The pop-up may have changed the words of SavedRegisters: they go into
       the low halves of the full registers that are put back. */
#define WRITE_BACK(reg) movw SAVED_##reg(%bp), %ax; movw %ax, FRAME_E##reg(%bp)
    WRITE_BACK(AX)
    WRITE_BACK(BX)
    WRITE_BACK(CX)
    WRITE_BACK(DX)
    WRITE_BACK(BP)
    WRITE_BACK(SI)
    WRITE_BACK(DI)
    addw    $SAVED_DS, %sp      /* up to DS, ES and the flags word */
    popw    %ds
    popw    %es
    popfw                       /* the saved flags word */
    popal
    popfl                       /* the upper half of EFLAGS as it was */
    popw    %gs
    popw    %fs
    iret                        /* FLAGS, CS, IP of the interrupted program */
    ENDPROC StartPopup

/* RunDosPopup: the pop-up with the resident program's DOS context switched
 * in. Called near on the kernel's stack with BX = the slot's offset in
 * PopupTable; the argument (the far reference to SavedRegisters) at
 * 4(%esp). */
    NEAR32 RunDosPopup
    orw     $BUSY_DOS_SWITCH, BusyMask
    movb    $1, DosPopupActive
    movb    $1, PopupsEnabled
    calll   SwitchInDosContext
    pushl   4(%esp)
    movw    %ss, ResumeContext + RESUME_SS
    movw    %sp, ResumeContext + RESUME_SP
    movw    $.Ldos_resume, ResumeContext + RESUME_IP
    andw    $~BUSY_DOS_SWITCH, BusyMask
    calll   EnterBody
    addl    $4, %esp
    orw     $BUSY_DOS_SWITCH, BusyMask
.Ldos_resume:                   /* EmergencyReturn arrives here */
    calll   SwitchOutDosContext
    movb    $0, DosPopupActive
    andw    $~BUSY_DOS_SWITCH, BusyMask
    retl
    ENDPROC RunDosPopup

/* EmergencyReturn: abandon the running pop-up procedure and continue as if
 * it had returned. Called from C++ (the exit step), never returns. */
    .globl EmergencyReturn
    CFUNC EmergencyReturn
    cli
    movw    %cs:ResumeContext + RESUME_SS, %ss
    movw    %cs:ResumeContext + RESUME_SP, %sp
    sti
    pushw   %cs
    popw    %ds
    pushw   %cs
    popw    %es
    movzwl  %sp, %esp
    addl    $4, %esp            /* the procedure's argument */
    cld
    jmpw    *%cs:ResumeContext + RESUME_IP
    ENDPROC EmergencyReturn

/* EnterBody: the slot's procedure (BX = the slot's offset in PopupTable)
 * on the slot's stack, with DS = ES = SS = the stack's segment, which is the
 * procedure's: the body's segment. Called near on the kernel's stack, the
 * procedure's argument at 4(%esp); every register but ESP may change. The
 * procedure is a near function: the body's PopupGate calls it and comes
 * back here with a far return. While it runs, a pop-up that starts or a
 * call into the kernel (KernelEntry) uses the kernel's stack from below
 * this frame. */
    NEAR32 EnterBody
    movl    4(%esp), %eax
    pushw   KernelStackNext
    movw    %sp, KernelStackNext
    movw    SLOT(SLOT_PROCEDURE + 2)(%bx), %cx
    movzwl  SLOT(SLOT_PROCEDURE)(%bx), %edi
    movw    SLOT(SLOT_STACK_TOP + 2)(%bx), %dx
    movw    SLOT(SLOT_STACK_TOP)(%bx), %si
    cli
    movw    %dx, %ss
    movzwl  %si, %esp
    sti
    movw    %dx, %ds
    movw    %dx, %es
    pushl   %eax                /* the procedure's argument */
    pushw   %cs                 /* the far return, then a far jump */
    pushw   $1f                 /* to PopupGate in the body */
    pushw   %cx
    pushw   %cs:PopupGateOffset
    lretw
1:  cli
    movw    %cs, %ax
    movw    %ax, %ss
    movw    %cs:KernelStackNext, %sp
    sti
    movw    %ax, %ds
    movw    %ax, %es
    popw    KernelStackNext
    retl
    ENDPROC EnterBody

    .data
    .balign 2
    .globl PopupGateOffset
PopupGateOffset: .word 0                /* set at start-up: the body's PopupGate */
