/* void intcall(uint8_t vector, const Regs& in, Regs* out)
 *
 * Loads every register from `in` (PUSHAD order, then GS FS ES DS, then
 * EFLAGS: struct Regs), calls the service of `vector`, and stores what the
 * service left in the registers into `out`. The caller's registers, segment
 * registers and flags are kept.
 *
 * The service is entered as INT enters it: the flags pushed, IF cleared, a
 * far call to the address in the vector table, and its IRET comes back
 * here. The address is read from 0000:vector*4 before the registers are
 * loaded and kept on the stack, so the code never changes (no instruction
 * patched for each vector: nothing to flush on the 386, and a CPU that
 * caches translated code keeps it), and a call made from an interrupt
 * handler while another is being set up uses its own copy. ES must be SS
 * on entry (the copies below), as the compiler's code keeps it.
 */
#include "platform/asm.h"

    .code16
    .text
    .globl intcall
    CFUNC intcall
    pushfl
    pushal
    pushw   %ds
    pushw   %es
    pushw   %fs
    pushw   %gs
    /* 44 bytes saved; ret at 44(%esp), vector 48, in 52, out 56 */
    xorw    %ax, %ax
    movw    %ax, %fs
    movzbw  48(%esp), %bx
    shlw    $2, %bx
    pushl   %fs:(%bx)
    /* the service's address at 0(%esp); ret at 48, vector 52, in 56, out 60 */
    movzwl  56(%esp), %esi
    subl    $44, %esp
    movzwl  %sp, %edi
    movw    $11, %cx
    cld
    rep movsl
    popal
    popw    %gs
    popw    %fs
    popw    %es
    popw    %ds
    popfl
    pushfw
    cli
    lcallw  *2(%esp)
    pushfl
    pushw   %ds
    pushw   %es
    pushw   %fs
    pushw   %gs
    pushal
    /* the service may have changed DS and ES; SS is still ours */
    movw    %ss, %ax
    movw    %ax, %ds
    movw    %ax, %es
    movzwl  44+60(%esp), %edi
    cld
    testw   %di, %di
    jz      4f
    movzwl  %sp, %esi
    movw    $11, %cx
    rep movsl
4:  addl    $48, %esp
    popw    %gs
    popw    %fs
    popw    %es
    popw    %ds
    popal
    popfl
    retl
    ENDPROC intcall
