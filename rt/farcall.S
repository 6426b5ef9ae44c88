/* Calls across into the far code segment.
 *
 * The program's code is split over two segments: the near code (CS = DS =
 * SS, where everything else runs) and the far code (the arithmetic and the
 * expression engine), which shares the same data segment. Every far
 * function has a near entry (generated, farthunks.S):
 *
 *     name:   pushw $far_name
 *             jmp   FarCall
 *
 * so the caller's CALL and its arguments (the first three in EAX, EDX and
 * ECX, -mregparm=3, the rest on the stack) stay as the compiler made them.
 * FarCall keeps the caller's return address aside, replaces it with the
 * far segment's FarReturn, and jumps to the far routine; when the routine
 * returns, FarReturn goes back to the caller. FarCall changes no register
 * but the flags; FarReturn changes ECX, which a called function may change
 * anyway. Far calls nest last-in first-out (a pop-up inside a
 * computation), up to FAR_MAX_DEPTH deep (rt/farcall.h).
 */
#include "platform/asm.h"

    .code16
    .section .text.farcall, "ax"
    .globl FarCall
/* On entry:   0(%esp) the far routine (word), 2(%esp) the caller's return
 *             address (dword), then the stack arguments.
 * At LRETW:   0 the far routine, 2 the far segment, 4 far_FarReturn (the
 *             routine's own return address), then the stack arguments. */
    CFUNC FarCall
    subw    $2, %sp                 /* room for the far segment */
    pushl   %eax
    pushl   %ebx                    /* 8 the new slot, 10 the routine, 12 the return */
    movzwl  FarDepth, %ebx
    movl    12(%esp), %eax
    movl    %eax, FarReturns(,%ebx,4)
    incw    FarDepth
    movw    10(%esp), %ax
    movw    %ax, 8(%esp)
    movw    FarCodeSegment, %ax
    movw    %ax, 10(%esp)
    movl    $far_FarReturn, 12(%esp)
    popl    %ebx
    popl    %eax
    lretw
    ENDPROC FarCall
