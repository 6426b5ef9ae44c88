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
 * so the caller's CALL and the arguments on the stack stay as the compiler
 * made them. FarCall keeps the caller's return address aside, replaces it
 * with the far segment's FarReturn, and jumps to the far routine; when the
 * routine returns (with RET or RET 4 for a returned structure) FarReturn
 * goes back to the caller. Only EAX, ECX and EDX change, which a called
 * function may change anyway. Far calls nest last-in first-out (a pop-up
 * inside a computation), up to FAR_MAX_DEPTH deep (rt/farcall.h).
 */
    .code16
    .section .text.farcall, "ax"
    .globl FarCall
FarCall:
    popw    %cx                     /* the far routine */
    popl    %edx                    /* the near caller's return address */
    movzwl  FarDepth, %eax
    movl    %edx, FarReturns(,%eax,4)
    incw    FarDepth
    pushl   $far_FarReturn
    pushw   FarCodeSegment
    pushw   %cx
    lretw

/* FarDepth, FarReturns and the two segments are the entry code's (crt0.S). */
