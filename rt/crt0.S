/* Entry of the .COM. DOS enters at CS:0100h with CS = DS = ES = SS = the
 * PSP's segment and SP near the top of the 64 KiB segment.
 *
 *  1. move the start-up-only part (.init) from where the file put it, right
 *     behind .data, up to its link address behind .bss; the two ranges
 *     overlap, so copy from the top down;
 *  2. zero .bss (the image does not hold it);
 *  3. switch to the program's own stack inside .bss, with the upper half of
 *     ESP clear, as the C++ code compiled with -m16 expects;
 *  4. call ProgramEntry and end through DOS with its result as exit code.
 */
    .code16
    .section .text.entry, "ax"
    .globl _start
_start:
    cld
    movw    %cs, %ax
    movw    %ax, %ds
    movw    %ax, %es

    movw    $__init_end, %cx
    subw    $__init_start, %cx
    jcxz    1f
    movw    $__init_load, %si
    addw    %cx, %si
    decw    %si
    movw    $__init_end, %di
    decw    %di
    std
    rep movsb
    cld
1:
    movw    $__bss_start, %di
    movw    $__bss_end, %cx
    subw    %di, %cx
    xorb    %al, %al
    rep stosb

    movw    %cs, %ax
    cli
    movw    %ax, %ss
    movl    $ProgramStackTop, %esp
    sti

    calll   ProgramEntry
    pushl   %eax
    calll   ExitProgram         /* runs the exit steps, never returns */
    hlt

/* The program's stack: start-up runs on it, and the pop-up is registered
   with it, so it is resident. The deepest formula the engine evaluates and
   the BIOS and DOS calls of the pop-up all run here. */
    .section .bss.stack, "aw", @nobits
    .balign 16
    .globl ProgramStack, ProgramStackTop
ProgramStack:
    .space  4096
ProgramStackTop:
