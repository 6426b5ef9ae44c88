/* Stack hops: how the resident core moves from one stack to another and
 * back, and how it tells whether it already runs on the kernel's stack.
 * GNU as macros, for the .S files of resident/.
 *
 * STACK_HOP_TO seg, top, ss_reg, esp_reg
 *     Moves to the stack seg:top and pushes the old SS and ESP on it, ESP
 *     at the lower address: the six bytes at the new stack's top are the
 *     far pointer (ESP, SS) to the stack that was left, and everything the
 *     code pushes after the hop lies below them. seg is %cs or a 16-bit
 *     general register or word in memory, top a 16-bit register or word
 *     (the upper half of the new ESP is cleared); ss_reg and esp_reg are
 *     general registers of 16 and 32 bits that it changes: they keep the
 *     old SS and ESP after the hop too. The flags are kept but IF.
 *
 * STACK_HOP_BACK
 *     Returns to the stack that the hop left, with ESP as it was there, the
 *     upper half included, once the code has popped all it pushed after
 *     the hop. The six bytes stay on the stack it leaves, which its owner
 *     gives up as a whole (the kernel's stack by KernelStackNext, a pop-up's
 *     own stack when its procedure returns). No register but SS and ESP
 *     changes, and no flag.
 *
 * The interrupt flag: an interrupt must never arrive between the load of
 * SS and that of ESP, where it would push its frame at the new segment with
 * the old offset. STACK_HOP_TO turns interrupts off before the load and
 * leaves them off: the caller turns them on when it wants them. STACK_HOP_BACK
 * loads both with one LSS, which no interrupt can split, and leaves the
 * flag as it finds it.
 *
 * ON_KERNEL_STACK scratch1, scratch2, elsewhere
 *     Falls through when SS:SP lies on the kernel's stack (SS is the
 *     kernel's segment, CS, and SP between KernelStack and KernelStackTop),
 *     jumps to `elsewhere` otherwise. Changes the two 16-bit registers and
 *     the flags. SS equal to CS alone does not tell: while the whole image
 *     is in conventional or upper memory the body shares the kernel's
 *     segment, so a pop-up's own stack (the program's stack of start-up,
 *     in .bss) has SS = CS too, and code interrupted there is not on the
 *     kernel's stack: the kernel's frames of its pop-up lie above
 *     KernelStackNext, not above that SP.
 */
#ifndef ORBIS_RESIDENT_STACK_HOP_H
#define ORBIS_RESIDENT_STACK_HOP_H

#include "resident/layout.h"

#ifdef __ASSEMBLER__
.macro STACK_HOP_TO seg, top, ss_reg, esp_reg
    movw    %ss, \ss_reg
    movl    %esp, \esp_reg
    cli
  .ifc \seg, %cs
    pushw   %cs
    popw    %ss
  .else
    movw    \seg, %ss
  .endif
    movzwl  \top, %esp
    pushw   \ss_reg
    pushl   \esp_reg
.endm

.macro STACK_HOP_BACK
    lssl    (%esp), %esp
.endm

.macro ON_KERNEL_STACK scratch1, scratch2, elsewhere
    movw    %cs, \scratch1
    movw    %ss, \scratch2
    cmpw    \scratch1, \scratch2
    jne     \elsewhere
    movw    %sp, \scratch2
    subw    $KernelStack, \scratch2
    cmpw    $KERNEL_STACK_SIZE, \scratch2
    ja      \elsewhere
.endm
#endif

#endif
