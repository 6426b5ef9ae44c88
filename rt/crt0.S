/* Entry of the .COM. DOS enters at CS:0100h with CS = DS = ES = SS = the
 * PSP's segment and SP near the top of the 64 KiB segment.
 *
 *  1. check that DOS gave the program all the memory it runs in, and move
 *     to a stack of start-up's own behind all of it;
 *  2. move the far code segment from where the file put it up to its place
 *     behind the start-up part, then the start-up-only part (.inittext,
 *     .initdata) from right behind .data up to its place behind .bss; each
 *     moves up over itself, so both are copied from the top down;
 *  3. zero .bss (the image does not hold it);
 *  4. switch to the program's own stack inside .bss, with the upper half of
 *     ESP clear, as the C++ code compiled with -m16 expects;
 *  5. call ProgramEntry and end through DOS with its result as exit code.
 */
#include "platform/asm.h"
#include "platform/asm_offsets.h"
#include "rt/farcall.h"

    .code16
/* At 100h, the first bytes of the kernel, only the jump to the entry code:
   the rest lies in the body, which is in place in the file too. */
    .section .text.entry, "ax"
    .globl _start
    ENTRYPOINT _start
    jmp     StartUp
    ENDPROC _start

    .section .text.startup.crt0, "ax"
    ENTRYPOINT StartUp
    cld
    movw    %cs, %ax
    movw    %ax, %ds
    movw    %ax, %es

    /* The PSP holds the first segment past the program's memory block. */
    movw    PSP_MEMORY_TOP, %ax
    movw    %cs, %dx
    subw    %dx, %ax
    cmpw    $__memory_paragraphs, %ax
    jb      .Lno_memory

    /* The stack DOS gave lies at the top of the segment, where the far code
       goes: a timer or keyboard interrupt taken while it is moved there
       would push its frame into the code. Until the program's own stack
       exists, interrupts push onto this one, behind all that moves. */
    movw    %cs, %ax
    addw    $__image_paragraphs, %ax
    cli
    movw    %ax, %ss
    movw    $__startup_stack_bytes, %sp
    sti

    movw    $__farcode_size, %cx
    jcxz    1f
    movw    %cs, %ax
    addw    $__farcode_load_paragraph, %ax
    movw    %ax, %ds
    movw    %cs, %ax
    addw    $__farcode_base_paragraph, %ax
    movw    %ax, %es
    movw    %cx, %si
    decw    %si
    movw    %si, %di
    std
    rep movsb
    cld
    movw    %cs, %ax
    movw    %ax, %ds
    movw    %ax, %es
1:
    movw    %cs, NearCodeSegment
    movw    %cs, %ax
    addw    $__farcode_base_paragraph, %ax
    subw    $__farcode_offset_paragraphs, %ax   /* linked above offset 0 */
    movw    %ax, FarCodeSegment

    movw    $__init_end, %cx
    subw    $__init_start, %cx
    jcxz    2f
    movw    $__init_load, %si
    addw    %cx, %si
    decw    %si
    movw    $__init_end, %di
    decw    %di
    std
    rep movsb
    cld
2:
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
    hlt                         /* not reached: a stop, should it return */

.Lno_memory:
    movw    $.Lno_memory_text, %dx
    movb    $0x09, %ah
    int     $0x21
    movw    $0x4C01, %ax
    int     $0x21

.Lno_memory_text:
    .ascii  "Not enough memory for ORBISTRAND\r\n$"
    ENDPROC StartUp

/* The far code segment's place and the return addresses of far calls in
   progress (rt/farcall.S, rt/farreturn.S). */
    .data
    .balign 4
    .globl  FarDepth, FarCodeSegment, NearCodeSegment, FarReturns
FarReturns:         .space 4 * FAR_MAX_DEPTH
FarDepth:           .word 0
FarCodeSegment:     .word 0
NearCodeSegment:    .word 0

/* The program's stack: start-up runs on it, and the pop-up is registered
   with it, so it is resident. The deepest formula the engine evaluates and
   the BIOS and DOS calls of the pop-up all run here. The deepest pop-up
   seen on the emulated PC takes 1,654 bytes (the engine's deepest formula
   at the field's full 42 characters, whose normalised copy is on the
   stack too); start-up goes far less deep. The rest is the margin of at
   least 1 KB that tests/emu/resident/popup_stack_test.cpp checks, for
   BIOSes and DOSes that need more stack than the emulated PC's, and for
   the hardware interrupts that arrive while the pop-up runs. */
    .section .bss.stack, "aw", @nobits
    .balign 16
    .globl ProgramStack, ProgramStackTop
ProgramStack:
    .space  2720
ProgramStackTop:
