/* The pop-up switch: from the interrupted program into the pop-up's
 * procedure and back. StartPopup saves the interrupted program's full state
 * on its own stack, moves to the kernel's stack, maps the body in and runs
 * the procedure, directly (RunDosPopup with the DOS context switched in
 * first) through EnterBody. EmergencyReturn abandons a procedure midway; it
 * is reached only from the exit step (ResidentExit), when the program's
 * exit chain runs while a pop-up with the DOS context runs.
 *
 * Invariants: StartPopup is entered by a jump, with the interrupted
 * program's interrupt frame on its stack, its registers, and interrupts
 * off; it leaves by the IRET of that frame with every register of the
 * interrupted program as it was (or as the procedure set the words of
 * SavedRegisters). Between the switch and the way back the code runs on the
 * kernel's stack, with DS = ES = SS = CS, the upper half of ESP clear and
 * the direction flag clear: the C++ calling convention, with 32-bit return
 * addresses. Only EnterBody leaves this stack, for the pop-up's own, and
 * comes back to it. Every one of these moves is a stack hop (stack_hop.h).
 */
#include "platform/asm.h"
#include "resident/layout.h"
#include "resident/stack_hop.h"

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
    FRAME_GS != FRAME_EFLAGS + 4 || FRAME_FS != FRAME_GS + 2 || FRAME_IP != FRAME_FS + 2 || \
    FRAME_FLAGS != FRAME_IP + 4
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
 *                      reverse; Flags is the frame's FLAGS, the word the
 *                      program resumes with
 *
 * then the hop to the kernel's stack (stack_hop.h), whose six bytes lead
 * back to SavedRegisters with the interrupted program's full ESP, and on
 * it the slot number - 1 and the far reference to SavedRegisters, the
 * procedure's argument, which EnterBody hands on to the procedure on the
 * pop-up's own stack. The hop goes to the free top of the kernel's stack,
 * KernelStackNext: below the frames of a pop-up whose procedure runs (on
 * its own stack, which may be in the kernel's segment too) when this one
 * interrupts it. When it interrupts code on the kernel's stack itself (a
 * routine the body called, KernelEntry), it hops to where that code's
 * frames end, its own SP. */
    HANDLER StartPopup
    movw    $0, %cs:RequestTicks
    sti
    pushw   %fs
    pushw   %gs
    pushfl
    pushal
    movw    %sp, %bp
    pushw   FRAME_FLAGS - FRAME_EDI(%bp)   /* the flags the program resumes with */
    movw    FRAME_EBP - FRAME_EDI(%bp), %bp  /* its BP again */
    pushw   %es
    pushw   %ds
    pushw   %di
    pushw   %si
    pushw   %bp
    pushw   %dx
    pushw   %cx
    pushw   %bx
    pushw   %ax
    movzbw  %cs:PendingSlot, %bx
    shlw    $4, %bx             /* kept in BX (EBX) up to EnterBody */

    movw    %cs:KernelStackNext, %di
    ON_KERNEL_STACK %ax, %cx, 1f
    movw    %sp, %di            /* already on it: below the frames there */
1:  STACK_HOP_TO %cs, %di, %dx, %esi   /* DX:SI: SavedRegisters */
    sti
    movzbw  %cs:PendingSlot, %ax
    decw    %ax
    pushw   %ax
    pushw   %dx                 /* the argument: far reference to */
    pushw   %si                 /* SavedRegisters */

    /* From here C++ runs: DS = ES = SS = CS, the upper half of ESP clear,
       the direction flag clear. */
    movw    %cs, %ax
    movw    %ax, %ds
    movw    %ax, %es
    cld
    call    SetWaitingKeysAside /* the program's typed-ahead keys kept from the pop-up */
    movl    (%esp), %eax        /* the far reference to SavedRegisters */
    calll   MapBodyIn           /* the body brought in */
    testb   %al, %al
    jz      .Lpopup_refused
    cmpb    $1, PopupMode
    jne     1f
    calll   RunDosPopup
    jmp     .Lpopup_done
.Lpopup_refused:                /* no pop-up: the body could not be brought in */
    movb    $1, PopupsEnabled
    jmp     .Lpopup_done
1:  movb    $1, PopupsEnabled
    calll   EnterBody

.Lpopup_done:
    addl    $4, %esp            /* the procedure's argument */
    calll   RestoreInterruptedMapping
    call    GiveWaitingKeysBack /* and given back to it */
    popw    %bx                 /* slot - 1 */
    shlw    $4, %bx
    movb    $0, %cs:PopupTable + SLOT_PENDING(%bx)   /* the request is finished */

    /* Back to the interrupted program's stack, the upper half of its ESP
       included. */
    STACK_HOP_BACK
    movw    %sp, %bp

    /* The pop-up may have changed the words of SavedRegisters: they go into
       the low halves of the full registers that are put back, and Flags
       into the interrupt frame. */
#define WRITE_BACK(reg) movw SAVED_##reg(%bp), %ax; movw %ax, FRAME_E##reg(%bp)
    WRITE_BACK(AX)
    WRITE_BACK(BX)
    WRITE_BACK(CX)
    WRITE_BACK(DX)
    WRITE_BACK(BP)
    WRITE_BACK(SI)
    WRITE_BACK(DI)
    movw    SAVED_FLAGS(%bp), %ax
    movw    %ax, FRAME_FLAGS(%bp)   /* the flags word, into the frame the IRET takes */
    addw    $SAVED_DS, %sp      /* up to DS, ES and the flags word */
    popw    %ds
    popw    %es
    addw    $2, %sp             /* the flags word, written back above */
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
    andw    $~BUSY_DOS_SWITCH, BusyMask
    calll   EnterBody           /* EmergencyReturn comes back here too */
    addl    $4, %esp
    orw     $BUSY_DOS_SWITCH, BusyMask
    calll   SwitchOutDosContext
    movb    $0, DosPopupActive
    andw    $~BUSY_DOS_SWITCH, BusyMask
    retl
    ENDPROC RunDosPopup

/* EnterBody: the slot's procedure (BX = the slot's offset in PopupTable)
 * on the slot's stack, with DS = ES = SS = the stack's segment, which is the
 * procedure's: the body's segment. Called near on the kernel's stack with
 * DS = CS, the procedure's argument at 4(%esp); every register but ESP may
 * change. The procedure is a near function: the body's PopupGate calls it
 * and comes back here with a far return.
 *
 * KernelStackNext, the free top of the kernel's stack, goes down to this
 * frame while the procedure runs, its old value kept in the frame: a
 * pop-up of another slot that starts meanwhile, and a call from the body
 * into the kernel (KernelEntry), take the kernel's stack from there, and
 * EmergencyReturn finds this frame there. It must be a word at a fixed
 * place, one for the one kernel stack: the code that needs it runs on
 * another stack, or interrupts one, and has no other way to the frames. */
    NEAR32 EnterBody
    pushw   KernelStackNext
    movw    %sp, KernelStackNext
    movw    SLOT(SLOT_PROCEDURE + 2)(%bx), %cx
    movzwl  SLOT(SLOT_PROCEDURE)(%bx), %edi
    movw    SLOT(SLOT_STACK_TOP + 2)(%bx), %dx
    movw    SLOT(SLOT_STACK_TOP)(%bx), %si
    STACK_HOP_TO %dx, %si, %ax, %ebp
    sti
    pushl   %ds:6(%bp)          /* the procedure's argument, from the kernel's stack */
    movw    %dx, %ds
    movw    %dx, %es
    pushw   %cs                 /* the far return, then a far jump */
    pushw   $1f                 /* to PopupGate in the body */
    pushw   %cx
    pushw   %cs:PopupGateOffset
    lretw
1:  popl    %eax                /* the argument */
    STACK_HOP_BACK
.Lbody_returned:                /* EmergencyReturn arrives here */
    movw    %cs, %ax
    movw    %ax, %ds
    movw    %ax, %es
    popw    KernelStackNext
    retl
    ENDPROC EnterBody

/* EmergencyReturn: abandon the running pop-up procedure and continue as if
 * it had returned. Called from C++, only by the exit step ResidentExit
 * (lifecycle.cpp), when the program ends with an exit code while a pop-up
 * with the DOS context switched in runs; never returns. The
 * innermost EnterBody's frame is at KernelStackNext: the kernel's stack is
 * taken from there, interrupts off across the load of SS and SP, and every
 * frame of the procedure and below it is dropped. */
    .globl EmergencyReturn
    CFUNC EmergencyReturn
    cli
    pushw   %cs
    popw    %ss
    movzwl  %cs:KernelStackNext, %esp
    sti
    cld
    jmp     .Lbody_returned
    ENDPROC EmergencyReturn

    .data
    .balign 2
    .globl PopupGateOffset
PopupGateOffset: .word 0                /* set at start-up: the body's PopupGate */
