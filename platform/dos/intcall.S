/* void intcall(uint8_t vector, const Regs& in, Regs* out)
 *
 * Loads every register from `in` (PUSHAD order, then GS FS ES DS, then
 * EFLAGS: struct Regs), executes INT vector, and stores what the service
 * left in the registers into `out`. The caller's registers, segment
 * registers and flags are kept. The vector number is patched into the INT
 * instruction itself; the near jump after the write flushes the 386's
 * prefetch queue so the new byte is the one executed. CS = DS here.
 */
    .code16
    .text
    .globl intcall
intcall:
    pushfl
    pushal
    pushw   %ds
    pushw   %es
    pushw   %fs
    pushw   %gs
    /* 44 bytes saved; ret at 44(%esp), vector 48, in 52, out 56 */
    movb    48(%esp), %al
    movb    %al, 3f+1
    jmp     2f
2:
    movzwl  52(%esp), %esi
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
3:  int     $0x00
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
    movzwl  44+56(%esp), %edi
    cld
    testw   %di, %di
    jz      4f
    movzwl  %sp, %esi
    movw    $11, %cx
    rep movsl
4:  addl    $44, %esp
    popw    %gs
    popw    %fs
    popw    %es
    popw    %ds
    popal
    popfl
    retl
