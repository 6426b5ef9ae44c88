/* The kernel gate: the body's way into the kernel while a pop-up runs.
 *
 * Invariants: entered by a far call from the body's KernelGate
 * (body_gate.S), on the body's stack with DS = ES = SS = the body's
 * segment; the kernel routine runs on the kernel's stack, below the frames
 * of the running pop-up (KernelStackNext), with DS = ES = SS = CS. The
 * way back to the body's stack is the hop's frame (stack_hop.h) at the top
 * of what the routine gets, so a pop-up of another slot that starts inside
 * the routine and calls the gate too makes a frame of its own below it.
 */
#include "platform/asm.h"
#include "resident/stack_hop.h"

    .code16
    .text

/* KernelEntry: the body's way into the kernel while a pop-up runs
 * (resident/body_gate.S). Far-called on the body's stack, the kernel
 * routine's offset at 4(%esp); the routine takes its arguments in EAX, EDX
 * and ECX and runs on the kernel's stack with DS = ES = SS = CS; its result
 * in EAX and EDX goes back, ECX as the routine left it (a C++ function may
 * change it), every other register as it was. The body's stack is its data
 * segment. */
    .globl KernelEntry
    FARPROC KernelEntry
    pushw   %bx
    pushl   %ebp                /* 6 the far return, 10 the routine */
    STACK_HOP_TO %cs, %cs:KernelStackNext, %bx, %ebp
    sti
    movzwl  %ds:10(%bp), %ebx   /* the routine, from the body's stack */
    pushw   %cs
    popw    %ds
    pushw   %cs
    popw    %es
    calll   *%ebx               /* a C++ function: EBX, EBP kept */
    STACK_HOP_BACK
    popl    %ebp
    popw    %bx
    pushw   %ss
    popw    %ds
    pushw   %ss
    popw    %es
    lretw
    ENDPROC KernelEntry
