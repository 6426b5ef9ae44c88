/* The far routine's own return lands here, in the far code segment (the
 * near entry pushed this offset as the return address): back to the near
 * caller, whose return address FarCall kept. EAX and EDX carry the result
 * and are not touched. */
#include "platform/asm.h"

    .code16
    .section .text.farreturn, "ax"
    .globl FarReturn
    CFUNC FarReturn
    decw    FarDepth
    movzwl  FarDepth, %ecx
    pushw   NearCodeSegment
    pushw   FarReturns(,%ecx,4)
    lretw
    ENDPROC FarReturn
