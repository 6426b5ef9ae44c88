// Staying resident, unloading from inside a pop-up, and the exit step.
//
// This .COM has no run-time heap and its run-time takes over no interrupt
// vector: the paragraphs kept are those up to the end of the resident part
// (the code and data the pop-up needs, .bss with the stack included), and
// the start-up-only code and data behind it go back to DOS.
#include "platform/exit.h"
#include "platform/platform.h"
#include "platform/psp.h"
#include "rt/stay_resident.h"
#include "resident/placement/expanded_memory.h"
#include "resident/placement/placement.h"
#include "resident/resident.h"

uint8_t ResidentFlag;
uint8_t UnloadDeferred;

// rt/com.ld: the paragraphs from the PSP through the far code segment.
extern "C" char __resident_paragraphs[];

// body_gate.S: the kernel's segment for the body's calls into it, and the
// body's entry for the pop-up procedures (popup_switch.S).
extern "C" uint16_t KernelSegment, PopupGateOffset;
extern "C" void PopupGate();

INIT_CODE void InitResidentManager()
{
    KernelSegment = OwnSegment();
    PopupGateOffset = NearOffset(reinterpret_cast<const void*>(PopupGate));
    __builtin_memset(&OwnModule, 0, sizeof OwnModule);
    InstallHandlers();
    AddExitStep(ResidentExit);
}

// From the PSP (offset 0 of our segment) up to and including the
// paragraph that holds the last resident byte, the far code included. The
// linker works the number out; its symbol's address is the value.
INIT_CODE uint16_t ResidentParagraphs()
{
    return NearOffset(__resident_paragraphs);
}

void FreeBlock(uint16_t segment)
{
    Regs r;
    InitRegs(r);
    r.ah = 0x49;
    r.es = segment;
    intcall(0x21, r, nullptr);
}

namespace {

// A resident program needs no environment: its strings go back to DOS (from
// DOS 4 on, the block header of the program keeps its name for mem /c).
INIT_CODE void FreeEnvironment(uint16_t psp)
{
    uint16_t env = PSP_GET(psp, Environment);
    if (env == 0) return;
    FreeBlock(env);
    PSP_SET(psp, Environment, 0);
}
} // namespace

INIT_CODE bool GoResident(uint16_t paragraphs, uint8_t exitCode, MemoryTier highest)
{
    if (ConflictFound == 1) return false;
    uint16_t psp = OwnSegment();
    uint16_t available = uint16_t(PSP_GET(psp, MemoryTop) - psp);
    if (paragraphs < ResidentParagraphs() || paragraphs > available) return false;

    FreeEnvironment(psp);
    ResidentFlag = 1;
    // The pop-up's stack is the one start-up runs on: no pop-up until DOS
    // has the program, when start-up's frames below its top are gone.
    bool popups = PopupsEnabled == 1;
    PopupsEnabled = 0;
    PlaceResident(highest, paragraphs);   // may keep less: the body in expanded memory
    StayResident(paragraphs, exitCode, popups ? &PopupsEnabled : nullptr);   // DOS function 31h: does not come back
}

bool UnloadResident()
{
    bool ok = ResidentFlag != 0;
    uint8_t seen[256 / 8] = {};
    for (uint8_t slot = VectorSlots; slot >= 1; --slot) {
        const VectorEntry& e = VectorTable[slot - 1];
        if (!e.InUse) continue;
        uint8_t v = e.VectorNumber;
        uint8_t bit = uint8_t(1u << (v & 7));
        if (v != 0x05 && GetVector(v) != e.Handler && !(seen[v >> 3] & bit)) ok = false;
        seen[v >> 3] |= bit;
    }
    if (!ok) return false;

    DisablePopups();
    // A timer tick may have started this pop-up while the interrupted
    // program was inside the XMS driver (a long move runs with interrupts
    // on; no busy bit can see a far call), and the driver must not be
    // entered again: a copy in an XMS block is unloaded at DOS's next idle
    // call instead (the idle hook, hooks.S). Pop-ups stay off until then.
    if (XmsBlockSegment != 0 && DosPopupActive == 1 && PopupFromTimer == 1) {
        UnloadDeferred = 1;
        return true;
    }
    HandlersInstalled = 0;
    UnhookAllVectors();
    UnregisterModule();

    // Only the handles open in our handle table: closing a free one fails
    // and changes DOS's extended error, which belongs to the interrupted
    // program (function 59h).
    uint16_t psp = OwnSegment();
    FarPtr handles = DosVersion >= 0x0300 ? PSP_GET(psp, HandleTable) : PSP_FIELD(psp, Handles);
    Regs r;   // the service's answer is not kept: r stays as set
    InitRegs(r);
    r.ah = 0x3E;
    for (uint16_t handle = 0; handle < sizeof(ProgramSegmentPrefix::Handles); ++handle) {
        if (FarLoad<uint8_t>(handles.Advance(handle)) == PspHandleFree) continue;
        r.bx = handle;
        intcall(0x21, r, nullptr);
    }
    uint16_t env = PSP_GET(psp, Environment);
    if (env != 0) FreeBlock(env);
    if (XmsBlockSegment != 0)
        ReleaseXmsBlock(XmsBlockSegment);
    else
        FreeBlock(psp);
    ReleaseBody();
    return true;
}

// Runs whenever the program ends with an exit code. A resident copy ends
// only from inside a pop-up (DosPopupActive), and then goes back to the
// interrupted program instead of ending it.
void ResidentExit()
{
    UnregisterModule();
    DisablePopups();
    if (DosPopupActive == 0) ReleaseBody();
    if (ResidentFlag == 1 && DosPopupActive == 1 && UnloadResident()) EmergencyReturn();
}
