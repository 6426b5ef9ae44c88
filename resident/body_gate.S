/* The body's side of its boundary with the kernel (resident/kernel_gate.S, resident/popup_switch.S).
 *
 * The body (the pop-up's code, data and stack) may run in a segment of its
 * own, in expanded memory, with the kernel's code and data out of reach of
 * its near addresses. Both ways across go through a far call:
 *
 *  - the kernel starts a pop-up procedure with a far call to PopupGate,
 *    which calls the procedure as the near function it is;
 *  - the body calls a kernel function through its body entry (generated,
 *    kernelcalls.S: `pushw $kernel_name; jmp KernelCall`), which goes
 *    through KernelGate to KernelEntry in the kernel.
 *
 * Where kernel and body share one segment (the whole image in
 * conventional or upper memory) the same ways run, across nothing.
 */
#include "platform/asm.h"

    .code16
    .text

/* On entry: 0(%esp) the far return into the kernel, 4(%esp) the
 * procedure's argument; EDI the procedure. */
    .globl PopupGate
    FARPROC PopupGate
    pushl   4(%esp)
    calll   *%edi
    addl    $4, %esp
    lretw
    ENDPROC PopupGate

/* On entry: 0(%esp) the kernel routine (word), 2(%esp) the caller's return
 * address (dword); the arguments in EAX, EDX and ECX. */
    .globl KernelCall
    CFUNC KernelCall
    lcallw  *KernelGate
    leaw    2(%esp), %sp
    retl
    ENDPROC KernelCall

/* The kernel's KernelEntry: its offset, and the kernel's segment (set at
 * start-up and wherever the kernel moves). */
    .data
    .balign 2
    .globl KernelGate, KernelSegment
KernelGate:     .word KernelEntry
KernelSegment:  .word 0
