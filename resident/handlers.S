/* The resident manager's interrupt handlers, the pop-up dispatcher and the
 * context switch. Everything here runs on the interrupted program's stack
 * (until the switch to the kernel's stack) with the interrupted program's
 * segment registers: all of our own state is reached through CS, which is
 * the kernel's segment (this code and the data of the handlers; the pop-up
 * procedures, their stacks and data, the body, may lie in a segment of
 * their own, in expanded memory), and every register changed is put back.
 *
 * A handler that calls its previous handler takes the caller's return
 * address off the interrupt frame and keeps it in two words of its own
 * while the previous handler runs; the caller's flags word stays on the
 * stack and is the previous handler's frame. The handler's busy bit in
 * BusyMask sends a nested call straight to the previous handler, so the two
 * words are never needed twice at once.
 */
#include "platform/bda.h"
#include "platform/ports.h"
#include "resident/layout.h"

/* StartPopup pushes SavedRegisters word by word, Flags first. */
#if SAVED_AX != 0 || SAVED_BX != 2 || SAVED_CX != 4 || SAVED_DX != 6 || SAVED_BP != 8 || \
    SAVED_SI != 10 || SAVED_DI != 12 || SAVED_DS != 14 || SAVED_ES != 16 || SAVED_FLAGS != 18 || \
    SAVED_SIZE != 20
#error "SavedRegisters in layout.h no longer matches the push order of StartPopup"
#endif

    .code16
    .text

/* Slot n of PopupTable, addressed with BX = n * 16. */
#define SLOT(field) PopupTable - SLOT_SIZE + field

/* ServiceWrapper: one instance per wrapped vector, with its own bit, its own
 * previous handler and its own two words. The previous handler may return
 * with IRET, with RETF 2, or (25h, 26h) with a RETF that leaves the flags
 * word on the stack for the caller: a fresh frame is built below whatever
 * it left, so all three reach the caller as the service meant. */
.macro SERVICE_WRAPPER name, bit, prev
\name:
    pushfw
    cli
    testw   $\bit, %cs:BusyMask
    jnz     1f
    orw     $\bit, %cs:BusyMask
    popfw                       /* the flags the INT left: IF clear */
    popw    %cs:\name\()RetOff
    popw    %cs:\name\()RetSeg
    lcall   *%cs:\prev
    pushfw                      /* the flags the service produced */
    cli
    pushw   %cs:\name\()RetSeg
    pushw   %cs:\name\()RetOff
    andw    $~\bit, %cs:BusyMask
    iret
1:  popfw                       /* entered again from inside the service */
    ljmp    *%cs:\prev
    .pushsection .bss.handlers, "aw", @nobits
    .balign 2
\name\()RetOff: .skip 2
\name\()RetSeg: .skip 2
    .popsection
.endm

    .globl ServiceWrapper05, ServiceWrapper10, ServiceWrapper13, ServiceWrapper14
    .globl ServiceWrapper17, ServiceWrapper25, ServiceWrapper26, ServiceWrapper33, ServiceWrapper67
    SERVICE_WRAPPER ServiceWrapper05, BUSY_INT05, PrevInt05
    SERVICE_WRAPPER ServiceWrapper10, BUSY_INT10, PrevInt10
    SERVICE_WRAPPER ServiceWrapper13, BUSY_INT13, PrevInt13
    SERVICE_WRAPPER ServiceWrapper14, BUSY_INT14, PrevInt14
    SERVICE_WRAPPER ServiceWrapper17, BUSY_INT17, PrevInt17
    SERVICE_WRAPPER ServiceWrapper25, BUSY_INT25, PrevInt25
    SERVICE_WRAPPER ServiceWrapper26, BUSY_INT26, PrevInt26
    SERVICE_WRAPPER ServiceWrapper33, BUSY_INT33, PrevInt33
    SERVICE_WRAPPER ServiceWrapper67, BUSY_INT67, PrevInt67
    /* The keyboard interrupt passes every key but the hot key on this way. */
    SERVICE_WRAPPER KeyboardPass, BUSY_INT09, PrevInt09

/* Interrupt 67h's entry. Programs find the expanded-memory manager by the
 * device name "EMMXXXX0" at offset 0Ah of vector 67h's segment, so a hook
 * of 67h must keep a copy of the name there: the vector points into this
 * paragraph, as (its paragraph):0012h, and the far jump there (its segment
 * set when the vector is hooked) goes on to the wrapper in our segment. */
    .data
    .balign 16
    .globl EmsEntry, EmsEntrySegment
EmsEntry:
    .skip   10, 0
    .ascii  "EMMXXXX0"
    .byte   0xEA                /* jmp far */
    .word   ServiceWrapper67
EmsEntrySegment:
    .word   0
    .text

/* ---- interrupt 09h: the keyboard hardware -------------------------------
 * Recognises a bound hot key by its scan code and the exact state of the
 * four shift keys (0040:0017), makes the request pending and swallows the
 * key; everything else goes on to the BIOS. */
    .globl KeyboardHandler
KeyboardHandler:
    /* Our own part holds BUSY_KEYBOARD up to the IRET or to the BIOS's part
       (BUSY_INT09), so no tick starts a pop-up inside IRQ 1 before its end
       of interrupt. No second IRQ 1 arrives in it: the end of interrupt
       comes last. */
    orw     $BUSY_KEYBOARD, %cs:BusyMask
    sti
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
    cli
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
1:  sti
    /* Acknowledge the byte to the keyboard interface: pulse bit 7 of port
       61h. Each access is followed by a jump as a short I/O delay. */
    inb     $PORT_B, %al
    jmp     2f
2:  movb    %al, %ah
    orb     $0x80, %al
    outb    %al, $PORT_B
    jmp     3f
3:  movb    %ah, %al
    outb    %al, $PORT_B
    jmp     4f
4:  cli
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
    cli
    andw    $~BUSY_KEYBOARD, %cs:BusyMask
    jmp     KeyboardPass        /* BUSY_INT09 from here */

/* ---- CountDownRequest: one tick of ageing for the pending request ------- */
CountDownRequest:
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

/* ---- interrupt 08h: the timer tick --------------------------------------
 * Without a pending request a tick costs two instructions and the jump. */
    .globl TimerHandler
TimerHandler:
    cmpw    $0, %cs:RequestTicks
    jne     1f
    cli
    ljmp    *%cs:PrevInt08
1:  testw   $BUSY_INT08, %cs:BusyMask
    jz      2f
    call    CountDownRequest    /* a tick inside the previous tick */
    ljmp    *%cs:PrevInt08
2:  orw     $BUSY_INT08, %cs:BusyMask
    sti
    popw    %cs:TimerRetOff
    popw    %cs:TimerRetSeg
    cli
    lcall   *%cs:PrevInt08      /* BIOS tick count, end of interrupt */
    sti
    pushfw
    pushw   %cs:TimerRetSeg
    pushw   %cs:TimerRetOff
    cli
    cmpw    $0, %cs:RequestTicks
    jne     3f
    andw    $~BUSY_INT08, %cs:BusyMask
    iret
3:  andw    $~BUSY_INT08, %cs:BusyMask
    cmpw    $0, %cs:BusyMask
    jne     4f
    call    OtherIrqInService
    jnz     4f                  /* the tick came inside another interrupt */
    movb    $1, %cs:TryFromTimer
    jmp     TryPopup
4:  call    CountDownRequest
    iret

/* ---- OtherIrqInService: is another interrupt being served? --------------
 * ZF clear when the interrupt controllers have any line but the timer's in
 * service: a handler below us (ours, the BIOS's or another program's, such
 * as a keyboard hook or a serial or mouse driver) turned interrupts on
 * before its end of interrupt. A pop-up started then would keep that line
 * and every lower one masked until it ends. Reads both in-service
 * registers, then selects the request registers again, as the BIOS leaves
 * them. Called with interrupts off; keeps every register but the flags. */
OtherIrqInService:
    pushw   %ax
    movb    $PIC_READ_ISR, %al
    outb    %al, $PIC1_COMMAND
    outb    %al, $PIC2_COMMAND
    jmp     1f                  /* I/O delay */
1:  inb     $PIC2_COMMAND, %al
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

/* ---- interrupt 16h: the keyboard service --------------------------------
 * First the module-list query; then the service itself, during whose wait
 * for a key the pending pop-up may start. */
    .globl KeyServiceHandler
KeyServiceHandler:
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
   pending pop-up may start, as from a timer tick. */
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
    cmpw    $0, %cs:BusyMask
    jne     1f
    movb    $0, %cs:TryFromTimer
    pushfw                      /* TryPopup as an interrupt: it returns here */
    pushw   %cs
    call    TryPopup
1:  popfw
    jz      .Lks_wait

.Lks_call:
    cli
    orw     $BUSY_INT16, %cs:BusyMask
    popw    %cs:KeyRetOff
    popw    %cs:KeyRetSeg
    lcall   *%cs:PrevInt16
    pushfw
    cli
    pushw   %cs:KeyRetSeg
    pushw   %cs:KeyRetOff
    sti
    andw    $~BUSY_INT16, %cs:BusyMask
    cmpw    $0, %cs:BusyMask
    jne     1f
    movb    $0, %cs:TryFromTimer
    jmp     TryPopup
1:  iret

.Lks_chain:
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

/* ---- interrupt 28h: DOS is idle -----------------------------------------
 * DOS calls it while it waits for console input (InDOS 1): a pop-up that
 * uses DOS may start here although InDOS is not 0. */
    .globl IdleHandler
IdleHandler:
    cli
    cmpb    $0, %cs:UnloadDeferred
    jne     .Lidle_unload
    cmpw    $0, %cs:RequestTicks
    je      .Lidle_chain
    testw   $BUSY_INT28, %cs:BusyMask
    jnz     .Lidle_chain
    sti
    pushw   %bx
    pushw   %ds
    ldsw    %cs:InDosFlag, %bx
    cmpb    $2, (%bx)
    popw    %ds
    popw    %bx
    jae     .Lidle_chain
    cli
    orw     $BUSY_INT28, %cs:BusyMask
    popw    %cs:IdleRetOff
    popw    %cs:IdleRetSeg
    lcall   *%cs:PrevInt28
    pushfw
    cli
    pushw   %cs:IdleRetSeg
    pushw   %cs:IdleRetOff
    cmpw    $0, %cs:RequestTicks
    je      2f
    call    OtherIrqInService
    jz      1f
2:  andw    $~BUSY_INT28, %cs:BusyMask
    iret
1:  movb    $0, %cs:PopupsEnabled
    movb    $0, %cs:PopupFromTimer
    call    ComputePopupMode
    andw    $~BUSY_INT28, %cs:BusyMask
    jmp     StartPopup
.Lidle_chain:
    ljmp    *%cs:PrevInt28

/* An unload asked for in a pop-up that a timer tick started, with the copy
   in an XMS upper block: the block goes back here, where DOS waits for
   console input and no program can be inside the XMS driver. */
.Lidle_unload:
    sti
    pushw   %bx
    pushw   %ds
    ldsw    %cs:InDosFlag, %bx
    cmpb    $2, (%bx)
    popw    %ds
    popw    %bx
    jae     .Lidle_chain
    call    RunDeferredUnload
    jmp     .Lidle_chain

/* PopupMode = the pending slot's uses-DOS flag - DosPopupActive (byte
   arithmetic); keeps every register but the flags. */
ComputePopupMode:
    pushw   %bx
    movzbw  %cs:PendingSlot, %bx
    shlw    $4, %bx
    movb    %cs:SLOT(SLOT_USES_DOS)(%bx), %bl
    subb    %cs:DosPopupActive, %bl
    movb    %bl, %cs:PopupMode
    popw    %bx
    ret

/* ---- TryPopup: may the pending request start now? -----------------------
 * Entered with an interrupt frame on the stack (by a jump from a handler
 * that rebuilt its frame, or called as an interrupt); left by IRET. */
TryPopup:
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
    sti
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

/* ---- the context switch --------------------------------------------------
 * On the interrupted program's stack, below its interrupt frame:
 *
 *   60  frame: IP, CS, FLAGS
 *   58  FS
 *   56  GS
 *   52  EFLAGS           the full 32-bit state, which SavedRegisters
 *   20  PUSHAL block     (16-bit words) does not hold
 *    0  SavedRegisters: AX BX CX DX BP SI DI DS ES Flags (SAVED_* in
 *                      layout.h, pushed here in reverse)
 *
 * then on the kernel's stack: the old SS, the offset of SavedRegisters,
 * the slot number - 1, the outer ResumeContext (SS, SP, IP) and the far
 * reference to SavedRegisters, the procedure's argument, which EnterBody
 * hands on to the procedure on the pop-up's own stack. A pop-up that starts
 * while another one's procedure runs takes the kernel's stack from below
 * the other one's frames (KernelStackNext); one that interrupts our own
 * code goes on on that code's stack. */
#define PUSHAL_AT SAVED_SIZE
#define EDI_AT (PUSHAL_AT + 0)
#define ESI_AT (PUSHAL_AT + 4)
#define EBP_AT (PUSHAL_AT + 8)
#define ESP_HIGH_AT (PUSHAL_AT + 12 + 2)
#define EBX_AT (PUSHAL_AT + 16)
#define EDX_AT (PUSHAL_AT + 20)
#define ECX_AT (PUSHAL_AT + 24)
#define EAX_AT (PUSHAL_AT + 28)

StartPopup:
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
    movw    ESP_HIGH_AT(%bp), %ax
    rorl    $16, %esp
    movw    %ax, %sp
    rorl    $16, %esp
    sti

    /* The pop-up may have changed the words of SavedRegisters: they go into
       the low halves of the full registers that are put back. */
    movw    SAVED_AX(%bp), %ax
    movw    %ax, EAX_AT(%bp)
    movw    SAVED_BX(%bp), %ax
    movw    %ax, EBX_AT(%bp)
    movw    SAVED_CX(%bp), %ax
    movw    %ax, ECX_AT(%bp)
    movw    SAVED_DX(%bp), %ax
    movw    %ax, EDX_AT(%bp)
    movw    SAVED_BP(%bp), %ax
    movw    %ax, EBP_AT(%bp)
    movw    SAVED_SI(%bp), %ax
    movw    %ax, ESI_AT(%bp)
    movw    SAVED_DI(%bp), %ax
    movw    %ax, EDI_AT(%bp)
    addw    $SAVED_DS, %sp      /* up to DS, ES and the flags word */
    popw    %ds
    popw    %es
    popfw                       /* the saved flags word */
    popal
    popfl                       /* the upper half of EFLAGS as it was */
    popw    %gs
    popw    %fs
    iret                        /* FLAGS, CS, IP of the interrupted program */

/* RunDosPopup: the pop-up with the resident program's DOS context switched
 * in. Called near on the kernel's stack with BX = the slot's offset in
 * PopupTable; the argument (the far reference to SavedRegisters) at
 * 4(%esp). */
RunDosPopup:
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

/* EmergencyReturn: abandon the running pop-up procedure and continue as if
 * it had returned. Called from C++ (the exit step), never returns. */
    .globl EmergencyReturn
EmergencyReturn:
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

/* EnterBody: the slot's procedure (BX = the slot's offset in PopupTable)
 * on the slot's stack, with DS = ES = SS = the stack's segment, which is the
 * procedure's: the body's segment. Called near on the kernel's stack, the
 * procedure's argument at 4(%esp); every register but ESP may change. The
 * procedure is a near function: the body's PopupGate calls it and comes
 * back here with a far return. While it runs, a pop-up that starts or a
 * call into the kernel (KernelEntry) uses the kernel's stack from below
 * this frame. */
EnterBody:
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

/* KernelEntry: the body's way into the kernel while a pop-up runs
 * (resident/body_gate.S). Far-called on the body's stack, the kernel
 * routine's offset at 4(%esp); the routine takes its arguments in EAX, EDX
 * and ECX and runs on the kernel's stack with DS = ES = SS = CS; its result
 * in EAX and EDX goes back. The body's stack is its data segment. */
    .globl KernelEntry
KernelEntry:
    pushw   %bp
    movw    %sp, %bp
    pushw   6(%bp)
    popw    %cs:KernelRoutine
    popw    %bp
    movw    %ss, %cs:BodyStackSs
    movw    %sp, %cs:BodyStackSp
    cli
    pushw   %cs
    popw    %ss
    movw    %cs:KernelStackNext, %sp
    sti
    pushw   %cs
    popw    %ds
    pushw   %cs
    popw    %es
    calll   *KernelRoutine
    cli
    movw    BodyStackSs, %ss
    movw    BodyStackSp, %sp
    sti
    pushw   %ss
    popw    %ds
    pushw   %ss
    popw    %es
    lretw

/* ---- while a DOS pop-up runs ---------------------------------------------
 * A critical error fails the DOS call (DOS 3 and later) or is ignored
 * (DOS 2.x, which knows no failing); Ctrl-Break and Ctrl-C do nothing. */
    .globl CriticalErrorHandler, IretHandler
CriticalErrorHandler:
    movb    $3, %al
    cmpb    $0, %cs:DosThreeOrLater
    jne     1f
    movb    $0, %al
1:
IretHandler:
    iret

    .section .bss.handlers, "aw", @nobits
    .balign 2
TimerRetOff:    .skip 2
TimerRetSeg:    .skip 2
KeyRetOff:      .skip 2
KeyRetSeg:      .skip 2
IdleRetOff:     .skip 2
IdleRetSeg:     .skip 2
BodyStackSp:    .skip 2
BodyStackSs:    .skip 2
KernelRoutine:  .skip 4         /* a near address, upper half 0 */

/* The kernel's stack: the pop-up's switch, the mapping of the body, the DOS
   context, the calls the body makes into the kernel, an unload request, and
   the BIOS's and other programs' interrupt handlers on top of them. */
    .section .bss.kernelstack, "aw", @nobits
    .balign 2
    .globl KernelStack, KernelStackTop
KernelStack:
    .skip   512
KernelStackTop:

/* Whether the pop-up that runs (or last ran) was started by a timer tick,
   which may have come while the interrupted program was inside a driver
   entered by a far call, such as XMS's; TryFromTimer is the path's own
   mark, taken over when a pop-up starts. */
    .globl PopupFromTimer
TryFromTimer:   .skip 1
PopupFromTimer: .skip 1

    .data
    .balign 2
    .globl KernelStackNext, PopupGateOffset
KernelStackNext: .word KernelStackTop   /* the top of what is free of it */
PopupGateOffset: .word 0                /* set at start-up: the body's PopupGate */
