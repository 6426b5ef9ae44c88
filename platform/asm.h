/* The kinds of routine in the program's assembly, for GNU as (.S files only).
 *
 * Each routine opens with the macro of its kind and closes with
 * ENDPROC name, which gives it its ELF type and size: the map, objdump and
 * gdb show it whole, and scripts/check-asm-routines fails on a routine that
 * lacks them. The kind says how the routine is entered and left, which the
 * instructions alone do not tell (a near CALL pushes a 16-bit return
 * address in one and a 32-bit one in another):
 *
 *   NEAR16 name    near CALL / RET with a 16-bit return address: the
 *                  assembly's own helpers. Registers, flags and segment
 *                  registers as the routine's comment says.
 *   NEAR32 name    near CALLL / RETL with a 32-bit return address, as C++
 *                  calls, but registers as the routine's comment says:
 *                  the pop-up switch's own steps on the kernel's stack.
 *   CFUNC name     called by C++: near CALLL / RETL with a 32-bit return
 *                  address, the first three arguments in EAX, EDX, ECX
 *                  (-mregparm=3) unless the declaration says STACK_ARGS,
 *                  the result in EAX (EDX:EAX); EBX, ESI, EDI, EBP kept;
 *                  DS = ES = SS, the direction flag clear on entry and exit.
 *   HANDLER name   entered with an interrupt frame on the stack (FLAGS,
 *                  CS, IP: by INT, by a hardware interrupt, or by a jump
 *                  from a handler that rebuilt its frame) and left by IRET
 *                  or by a far jump to the previous handler of the vector.
 *   FARPROC name   far CALL / RETF with a 16-bit offset.
 *   ENTRYPOINT name  jumped to, never returns: the program's entry.
 *
 * The macros do not make a routine global: a .globl line says that.
 */
#ifndef ORBIS_PLATFORM_ASM_H
#define ORBIS_PLATFORM_ASM_H

#ifdef __ASSEMBLER__
.macro ORBIS_ROUTINE name
    .type   \name, @function
\name:
.endm
.macro NEAR16 name
    ORBIS_ROUTINE \name
.endm
.macro NEAR32 name
    ORBIS_ROUTINE \name
.endm
.macro CFUNC name
    ORBIS_ROUTINE \name
.endm
.macro HANDLER name
    ORBIS_ROUTINE \name
.endm
.macro FARPROC name
    ORBIS_ROUTINE \name
.endm
.macro ENTRYPOINT name
    ORBIS_ROUTINE \name
.endm
.macro ENDPROC name
    .size   \name, . - \name
.endm
#endif

#endif
