/* MoveFarCodeDown: going resident in conventional memory, the far code
 * moves down over the start-up-only part, to the paragraph
 * __farcode_keep_paragraph right behind .bss, where the memory kept ends
 * with it; it stays where it is when it has gone to expanded memory with
 * the body (or to extended memory). Interrupts are off meanwhile: a pop-up (already enabled) must
 * not find the far code half moved.
 *
 * Part of the body, not of the kernel: only StayResident calls it
 * (rt/stay_resident.S), near, with a 16-bit return, and it keeps every
 * register but CX, SI, DI and the flags.
 */
#include "platform/asm.h"

    .code16
    .section .text.startup.farcodedown, "ax"
    .globl MoveFarCodeDown
    NEAR16 MoveFarCodeDown
    movw    $__farcode_size, %cx
    cmpw    $0, BodyHandle          /* the far code went to expanded memory */
    jne     1f
    cmpw    $0, XmsBodyHandle       /* or to extended memory */
    jne     1f
    jcxz    1f
    pushw   %ax
    cli
    movw    FarCodeSegment, %ax     /* from here ... */
    movw    %cs, %di
    addw    $__farcode_keep_paragraph, %di
    movw    %di, FarCodeSegment     /* ... to here, from now on */
    pushw   %ds
    pushw   %es
    movw    %ax, %ds
    movw    %di, %es
    xorw    %si, %si
    xorw    %di, %di
    cld
    rep movsb                       /* down over itself: from the bottom up */
    popw    %es
    popw    %ds
    sti
    popw    %ax
1:  ret
    ENDPROC MoveFarCodeDown
