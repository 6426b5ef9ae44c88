/* The kernel gate: the body's way into the kernel while a pop-up runs.
 *
 * Invariants: entered by a far call from the body's KernelGate
 * (body_gate.S), on the body's stack with DS = ES = SS = the body's
 * segment; the kernel routine runs on the kernel's stack, below the frames
 * of the running pop-up (KernelStackNext), with DS = ES = SS = CS. The
 * body's SS:SP waits in one pair of words, for one call at a time: a
 * pop-up of another slot that started inside the routine and called the
 * gate too would overwrite it (the program defines one slot, and a slot's
 * request stays pending, so never starts again, until its pop-up ends).
 */
#include "platform/asm.h"

    .code16
    .text

/* KernelEntry: the body's way into the kernel while a pop-up runs
 * (resident/body_gate.S). Far-called on the body's stack, the kernel
 * routine's offset at 4(%esp); the routine takes its arguments in EAX, EDX
 * and ECX and runs on the kernel's stack with DS = ES = SS = CS; its result
 * in EAX and EDX goes back. The body's stack is its data segment. */
    .globl KernelEntry
    FARPROC KernelEntry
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
    ENDPROC KernelEntry

    .section .bss.handlers, "aw", @nobits
    .balign 2
BodyStackSp:    .skip 2
BodyStackSs:    .skip 2
KernelRoutine:  .skip 4         /* a near address, upper half 0 */
