// The numbers of the assembly from the platform's structures
// (platform/asm_constants.h): intcall.S's from struct Regs, and the fields
// of the BIOS data area and of the PSP that handlers and start-up read.
#include "platform/asm_constants.h"
#include "platform/bda.h"
#include "platform/psp.h"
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

    ASM_CONSTANT(BDA_SEGMENT, BdaSegment);
    ASM_OFFSET(BDA_SHIFT_STATE, BiosDataArea, ShiftState);
    ASM_OFFSET(BDA_KEY_HEAD, BiosDataArea, KeyHead);
    ASM_OFFSET(BDA_KEY_TAIL, BiosDataArea, KeyTail);
    ASM_OFFSET(BDA_KEY_RING, BiosDataArea, KeyRing);
    ASM_CONSTANT(BDA_KEY_RING_END, offsetof(BiosDataArea, KeyRing) + sizeof(BiosDataArea::KeyRing));
    ASM_OFFSET(BDA_KEY_RING_START, BiosDataArea, KeyRingStart);
    ASM_OFFSET(BDA_KEY_RING_LIMIT, BiosDataArea, KeyRingLimit);
    ASM_OFFSET(BDA_INTRA_APP, BiosDataArea, IntraApp);

    ASM_OFFSET(PSP_MEMORY_TOP, ProgramSegmentPrefix, MemoryTop);
}
