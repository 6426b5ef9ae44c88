/* The kernel's stack: the pop-up's switch, the mapping of the body, the DOS
 * context, the calls the body makes into the kernel, an unload request, and
 * the BIOS's and other programs' interrupt handlers on top of them.
 *
 * KernelStackNext is the top of what is free of it: a pop-up that starts
 * while another one's procedure runs, and a call from the body into the
 * kernel, take the stack from there (popup_switch.S, kernel_gate.S).
 * EnterBody lowers it below the frames of the pop-up whose procedure it
 * starts, and puts it back when the procedure returns. An unload request
 * (unload_request.S) takes the whole stack from KernelStackTop: no pop-up
 * runs then.
 */
    .code16
    .section .bss.kernelstack, "aw", @nobits
    .balign 2
    .globl KernelStack, KernelStackTop
KernelStack:
    .skip   512
KernelStackTop:

    .data
    .balign 2
    .globl KernelStackNext
KernelStackNext: .word KernelStackTop
