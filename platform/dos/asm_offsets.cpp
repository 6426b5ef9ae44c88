// The numbers of intcall.S from struct Regs (platform/asm_constants.h).
#include "platform/asm_constants.h"
#include "platform/regs.h"

void AsmOffsets()
{
    ASM_SIZE(REGS_SIZE, Regs);
    ASM_OFFSET(REGS_EDI, Regs, edi);
    ASM_OFFSET(REGS_EAX, Regs, eax);
    ASM_OFFSET(REGS_GS, Regs, gs);
    ASM_OFFSET(REGS_FS, Regs, fs);
    ASM_OFFSET(REGS_ES, Regs, es);
    ASM_OFFSET(REGS_DS, Regs, ds);
    ASM_OFFSET(REGS_EFLAGS, Regs, eflags);
}
