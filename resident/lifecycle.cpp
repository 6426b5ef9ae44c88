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
#include "resident/placement/body_mapping.h"
#include "resident/placement/extended_memory.h"
#include "resident/placement/placement.h"
#include "resident/resident.h"

uint8_t ResidentFlag;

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
    bool popups = Request.PopupsEnabled == 1;
    Request.PopupsEnabled = 0;
    PlaceResident(highest, paragraphs);   // may keep less: the body in expanded memory
    StayResident(paragraphs, exitCode, popups ? &Request.PopupsEnabled : nullptr);   // DOS function 31h: does not come back
}

namespace {
// Every hooked vector still leads to our handler, or a program loaded
// later put its own in front of it: then the unload must wait, since
// putting our saved vector back would cut that program out of the chain,
// and its own unhooking later would lead into freed memory. A vector hooked
// through two slots is judged by the higher slot only.
bool VectorsStillOurs()
{
    uint8_t seen[256 / 8] = {};
    bool ours = true;
    for (uint8_t slot = VectorSlots; slot >= 1; --slot) {
        const VectorEntry& e = VectorTable[slot - 1];
        if (!e.InUse) continue;
        uint8_t v = e.VectorNumber;
        uint8_t bit = uint8_t(1u << (v & 7));
        if (GetVector(v) != e.Handler && !(seen[v >> 3] & bit)) ours = false;
        seen[v >> 3] |= bit;
    }
    return ours;
}

// Only the handles open in our handle table: closing a free one fails
// and changes DOS's extended error, which belongs to the interrupted
// program (function 59h).
void CloseOwnHandles(uint16_t psp)
{
    FarPtr handles = DosVersion >= 0x0300 ? PSP_GET(psp, HandleTable) : PSP_FIELD(psp, Handles);
    Regs r;   // the service's answer is not kept: r stays as set
    InitRegs(r);
    r.ah = 0x3E;
    for (uint16_t handle = 0; handle < sizeof(ProgramSegmentPrefix::Handles); ++handle) {
        if (FarLoad<uint8_t>(handles.Advance(handle)) == PspHandleFree) continue;
        r.bx = handle;
        intcall(0x21, r, nullptr);
    }
}

// The memory the copy lives in, and the body's pages.
void ReleaseOwnMemory(uint16_t psp)
{
    if (XmsBlockSegment != 0)
        ReleaseXmsBlock(XmsBlockSegment);
    else
        FreeBlock(psp);
    ReleaseBody();
}
} // namespace

bool UnloadResident()
{
    if (ResidentFlag == 0 || !VectorsStillOurs() || (XmsBodyHandle != 0 && !XmsEntryStillOurs())) return false;

    DisablePopups();
    HandlersInstalled = 0;
    // A pop-up that interrupted a program (a timer tick, or its keyboard
    // service, which may be called from inside another program's timer
    // chain) may have come while that program was inside the XMS driver: a
    // long move runs with interrupts on, no busy bit sees a far call, and
    // the driver must not be entered again. A copy in an XMS block then
    // gives back everything at once but the block itself and the hook of
    // DOS's idle call, which gives the block back at DOS's next idle call
    // (FinishDeferredUnload), where DOS waits for console input and no
    // program can be inside the driver; at the prompt that is at once.
    bool deferred = XmsBlockSegment != 0 && Request.DosPopupActive == 1 && Request.PopupInProgram == 1;
    for (uint8_t slot = VectorSlots; slot >= 1; --slot)
        if (!(deferred && slot == IdleSlot)) UnhookVector(slot);
    UnregisterModule();

    uint16_t psp = OwnSegment();
    CloseOwnHandles(psp);
    uint16_t env = PSP_GET(psp, Environment);
    if (env != 0) FreeBlock(env);
    if (deferred)
        Request.UnloadDeferred = 1;
    else
        ReleaseOwnMemory(psp);
    return true;
}

// At DOS's idle call, for an unload that gave back everything but its XMS
// block and this hook: the hook and the block now, unless a program loaded
// meanwhile holds the idle call (it chains to us): then the block stays,
// passing the call on, and the next idle call tries again.
bool FinishDeferredUnload()
{
    const VectorEntry& idle = VectorTable[IdleSlot - 1];
    if (FarLoad<FarPtr>(VectorSlot(0x28)) != idle.Handler) return false;
    UnhookVector(IdleSlot);
    Request.UnloadDeferred = 0;
    ReleaseOwnMemory(OwnSegment());
    return true;
}

// Runs whenever the program ends with an exit code. A resident copy ends
// only from inside a pop-up (DosPopupActive), and then goes back to the
// interrupted program instead of ending it.
void ResidentExit()
{
    UnregisterModule();
    DisablePopups();
    if (Request.DosPopupActive == 0) ReleaseBody();
    if (ResidentFlag == 1 && Request.DosPopupActive == 1 && UnloadResident()) EmergencyReturn();
}
