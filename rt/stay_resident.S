/* void StayResident(uint16_t paragraphs, uint8_t exitCode, uint8_t* armed)
 *
 * Ends the program through DOS function 31h (keep process). The far code
 * segment runs from behind the start-up-only part while the program starts;
 * that part is not needed any more, so first the far code moves down over
 * it, right behind .bss, and the memory kept ends with the far code
 * (MoveFarCodeDown, rt/far_code_down.S; not when the body, the far code
 * with it, has gone to expanded memory: then only the kernel is kept).
 * This is the kernel's: it may go on in the kernel's copy in upper memory,
 * which is all there is of the image there. DOS does not come back from function 31h;
 * if it ever did, the start-up code that called this has been overwritten,
 * so the program ends with exit code 1 through its exit steps instead.
 *
 * `armed` (when not null) is set to 1 with interrupts off just before the
 * INT: the resident program's pop-ups, which run on the stack start-up
 * runs on, may start only once start-up needs none of its frames.
 *
 * When the resident image has been copied to an upper memory block
 * (MovedSegment, resident/load_high.cpp: far code already in place, every
 * vector already pointing there), the program goes on in the copy: same
 * offsets, same stack pointer (the stack was copied with the data), the
 * copy's PSP made DOS's current one, so that function 31h keeps the copy's
 * block; the conventional block goes back to DOS first.
 */
#include "platform/asm.h"

    .code16
    .section .text.startup.stayresident, "ax"
    .globl StayResident
    CFUNC StayResident
    movw    4(%esp), %dx            /* paragraphs to keep */
    movw    12(%esp), %bx           /* armed: in EBX's upper half, which */
    shll    $16, %ebx               /* the far code's move and the copy keep */
    movb    8(%esp), %bl            /* exit code */
    movw    MovedSegment, %ax
    testw   %ax, %ax
    jnz     .Lmoved
    call    MoveFarCodeDown         /* rt/far_code_down.S */
1:  movb    %bl, %al
    movb    $0x31, %ah
    movl    %ebx, %esi
    shrl    $16, %esi
    cli
    testw   %si, %si
    jz      3f
    movb    $1, (%si)               /* DS: the image that stays */
3:  int     $0x21
    pushl   $1                      /* not reached while DOS keeps the image: */
    calll   ExitProgram             /* a DOS that came back ends the program */

.Lmoved:
    movw    %cs, %bp                /* the conventional copy, PSP and all */
    cli
    movw    %ax, %ds
    movw    %ax, %es
    movw    %ax, %ss
    sti
    pushw   %ax
    pushw   $2f
    lretw                           /* on in the copy */
2:  pushw   %bx
    movb    $0x50, %ah              /* DOS: the copy's PSP is the current one */
    movw    %cs, %bx
    int     $0x21
    movb    $0x49, %ah              /* the conventional block back to DOS */
    movw    %bp, %es
    int     $0x21
    popw    %bx
    movw    %cs, %ax
    movw    %ax, %es
    jmp     1b
    ENDPROC StayResident
