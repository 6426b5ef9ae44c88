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
#include "platform/asm_offsets.h"

/* The registers are loaded from a copy of `in` by POPAL, POP GS FS ES DS and
   POPFL, and stored into `out` by the pushes in reverse: Regs's order. */
#if REGS_EDI != 0 || REGS_EAX != 28 || REGS_GS != 32 || REGS_FS != 34 || REGS_ES != 36 || \
    REGS_DS != 38 || REGS_EFLAGS != 40 || REGS_SIZE != 44
#error "struct Regs no longer matches the order intcall loads and stores the registers in"
#endif

/* intcall's frame: the caller's state that it saves (PUSHFL, PUSHAL, DS ES
   FS GS), then the return address and the three stack arguments. */
#define CALLER_SAVED 44
#define ARG_VECTOR (CALLER_SAVED + 4)
#define ARG_IN (CALLER_SAVED + 8)
#define ARG_OUT (CALLER_SAVED + 12)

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
    /* CALLER_SAVED bytes saved; ret, vector, in, out above them */
    xorw    %ax, %ax
    movw    %ax, %fs
    movzbw  ARG_VECTOR(%esp), %bx
    shlw    $2, %bx
    pushl   %fs:(%bx)
    /* the service's address at 0(%esp), the frame 4 bytes further */
    movzwl  (4 + ARG_IN)(%esp), %esi
    subl    $REGS_SIZE, %esp
    movzwl  %sp, %edi
    movw    $REGS_SIZE / 4, %cx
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
    movzwl  (REGS_SIZE + 4 + ARG_OUT)(%esp), %edi   /* above the registers and the address */
    cld
    testw   %di, %di
    jz      4f
    movzwl  %sp, %esi
    movw    $REGS_SIZE / 4, %cx
    rep movsl
4:  addl    $REGS_SIZE + 4, %esp
    popw    %gs
    popw    %fs
    popw    %es
    popw    %ds
    popal
    popfl
    retl
    ENDPROC intcall
