/* The kernel's stack: the pop-up's switch, the mapping of the body, the DOS
 * context, the calls the body makes into the kernel, an unload request, and
 * the BIOS's and other programs' interrupt handlers on top of them.
 *
 * Every move onto it is a hop (stack_hop.h) to its free top,
 * KernelStackNext, whose six bytes lead back to the stack that was left.
 * A pop-up that starts while another one's procedure runs, and a call from
 * the body into the kernel, take the stack from there (popup_switch.S,
 * kernel_gate.S); EnterBody lowers it below the frames of the pop-up whose
 * procedure it starts, and puts it back when the procedure returns. An
 * unload request (unload_request.S) runs when no pop-up does, so from the
 * top. There is one kernel stack and one free top: a word at a fixed place,
 * for code that reaches it from another stack.
 *
 * Its size (KERNEL_STACK_SIZE) keeps 40% of it free over the deepest use
 * measured (the KSTACK fixture, the emulated PC's stack test): 332 bytes,
 * the menu's unload of a copy in an upper block on FreeDOS; 316 with the
 * body in EMS, in DOSBox and on FreeDOS alike; 278 for a refused /U; 220
 * for a pop-up that maps the body in. Hardware interrupts, the BIOS's and
 * other programs' handlers, come on top of that.
 */
#include "resident/layout.h"

    .code16
    .section .bss.kernelstack, "aw", @nobits
    .balign 2
    .globl KernelStack, KernelStackTop
KernelStack:
    .skip   KERNEL_STACK_SIZE
KernelStackTop:

    .data
    .balign 2
    .globl KernelStackNext
KernelStackNext: .word KernelStackTop
