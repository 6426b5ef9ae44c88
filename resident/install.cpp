// Hooking the resident manager's handlers, once, at start-up.
#include "console/console.h"
#include "platform/exit.h"
#include "platform/platform.h"
#include "resident/handlers.h"
#include "resident/layout.h"
#include "resident/resident.h"

namespace {
// One other kind of resident program marks its timer handler with "SKBI"
// in the four bytes before it, and keeps a conditional jump there that
// would stop our pop-ups; turning it into a plain jump makes the two agree.
INIT_CODE void AdjustForConflictingTimerHandler()
{
    FarPtr h = GetVector(0x08);
    uint16_t seg = h.segment, off = h.offset;
    ConflictFound = PeekWord(seg, uint16_t(off - 4)) == 0x4B53 &&
                    PeekWord(seg, uint16_t(off - 2)) == 0x4942 && PeekByte(seg, uint16_t(off - 5)) != 0xCB;
    if (!ConflictFound) return;
    static INIT_DATA constexpr uint8_t Pattern[5] = {0x1F, 0x8C, 0xCB, 0x3B, 0xC3};
    uint16_t p = off;
    for (int round = 0; round < 101; ++round) {
        bool match = true;
        for (int i = 0; i < 5 && match; ++i) match = PeekByte(seg, uint16_t(p + i)) == Pattern[i];
        if (match) {
            p = uint16_t(p + 5);
            if (PeekByte(seg, p) == 0x74 || PeekByte(seg, p) == 0xEB) {
                uint16_t flags = SaveFlagsDisable();
                PokeByte(seg, p, 0xEB);
                RestoreFlags(flags);
                ConflictFound = 0;
            }
        }
        p = uint16_t(p + 1);
    }
}

// When a row of Hooks applies.
enum HookCondition : uint8_t {
    Always,
    MouseDriverPresent,   // vector 33h leads to a handler (VectorLeadsToHandler)
    DosTenOrLater,        // DOS major version 10 or more
};

// Interrupt 67h's slot; it is hooked only when the body goes to expanded
// memory (HookExpandedMemoryService).
constexpr uint8_t EmsSlot = 14;

struct HandlerHook {
    uint8_t vector;
    uint8_t slot;   // in VectorTable; slot 12 is not used
    HookCondition when;
    void (*handler)();
};

// Hooked in this order, each through HookOrHalt. The map of the entry
// points: the handler of each vector, where it lives, the BusyMask bit it
// holds while its previous handler runs (layout.h), and what it may start.
//
//   vector  handler            file                busy bit              starts
//   05h     ServiceWrapper05   service_wrappers.S  BUSY_INT05            -
//   08h     TimerHandler       hooks.S             BUSY_INT08            a pop-up (PopupMayStart, InDOS 0); ages the request
//   09h     KeyboardHandler    hooks.S             BUSY_KEYBOARD, then   the request (the hot key); never a pop-up
//           KeyboardPass       service_wrappers.S  BUSY_INT09
//   10h     ServiceWrapper10   service_wrappers.S  BUSY_INT10            -
//   13h     ServiceWrapper13   service_wrappers.S  BUSY_INT13            -
//   14h     ServiceWrapper14   service_wrappers.S  BUSY_INT14            -
//   16h     KeyServiceHandler  hooks.S             BUSY_INT16            a pop-up (TryPopup, InDOS 0), between polls and after each call
//   17h     ServiceWrapper17   service_wrappers.S  BUSY_INT17            -
//   25h     ServiceWrapper25   service_wrappers.S  BUSY_INT25            -
//   26h     ServiceWrapper26   service_wrappers.S  BUSY_INT26            -
//   28h     IdleHandler        hooks.S             BUSY_INT28            a pop-up (PopupMayStart, InDOS 1); a deferred unload's end
//   33h     ServiceWrapper33   service_wrappers.S  BUSY_INT33            -
//   67h     ServiceWrapper67   service_wrappers.S  BUSY_INT67            - (EmsEntry, only with the body in EMS)
//   module  UnloadRequestEntry unload_request.S    (pop-ups held off)    the unload /U asks for
//   XMS     XmsHook            placement/xms_entry.S BUSY_XMS          - (the driver's entry patched, only with the body in XMS)
//
// A DOS pop-up's switch holds BUSY_DOS_SWITCH (popup_switch.S).
INIT_DATA constexpr HandlerHook Hooks[] = {
    {0x05, 1, Always, ServiceWrapper05},               // print screen
    {0x08, 2, Always, TimerHandler},                   // timer tick: ages and starts requests
    {0x09, 3, Always, KeyboardHandler},                // keyboard hardware: the hot key
    {0x13, 5, Always, ServiceWrapper13},               // disk
    {0x16, 7, Always, KeyServiceHandler},              // keyboard service: module query, key waits
    {0x25, 9, Always, ServiceWrapper25},               // absolute disk read
    {0x26, 10, Always, ServiceWrapper26},              // absolute disk write
    {0x28, IdleSlot, Always, IdleHandler},             // DOS idle
    {0x33, 13, MouseDriverPresent, ServiceWrapper33},  // mouse driver
    {0x10, 4, DosTenOrLater, ServiceWrapper10},        // video
    {0x14, 6, DosTenOrLater, ServiceWrapper14},        // serial port
    {0x17, 8, DosTenOrLater, ServiceWrapper17},        // printer
};

// A vector that no driver owns is zero under older DOS, and a bare IRET
// (CFh) where a BIOS or a later DOS fills unused vectors (SeaBIOS does):
// neither is a driver, and programs loaded after us must still find it so.
INIT_CODE bool VectorLeadsToHandler(uint8_t vector)
{
    FarPtr v = FarLoad<FarPtr>(VectorSlot(vector));
    return !v.IsNil() && FarLoad<uint8_t>(v) != 0xCF;
}

INIT_CODE bool Applies(HookCondition when)
{
    switch (when) {
    case MouseDriverPresent: return VectorLeadsToHandler(0x33);
    case DosTenOrLater: return (DosVersion >> 8) >= 10;
    default: return true;
    }
}

// The far address a hook puts into the vector table; interrupt 67h's is
// the entry that keeps the manager's device name in its segment.
INIT_CODE FarPtr HandlerAddress(void (*handler)())
{
    if (handler != ServiceWrapper67) return OwnFar(handler);
    EmsEntrySegment = OwnSegment();
    uint16_t off = NearOffset(EmsEntry);
    return FarPtr(uint16_t(OwnSegment() + off / 16), uint16_t(off % 16 + EMS_ENTRY_JUMP));
}
} // namespace

INIT_CODE void HookOrHalt(uint8_t vector, uint8_t slot, FarPtr handler)
{
    if (HookVector(vector, slot, handler)) return;
    static INIT_DATA constexpr auto Failure = MakeString("Unable to install TSR manager");
    ConsoleWrite(Failure);
    ConsoleWriteLine();
    ExitProgram(1);
}

INIT_CODE void HookExpandedMemoryService()
{
    PrevInt67 = GetVector(0x67);
    HookOrHalt(0x67, EmsSlot, HandlerAddress(ServiceWrapper67));
}

INIT_CODE void UnhookExpandedMemoryService() { UnhookVector(EmsSlot); }

INIT_CODE void InstallHandlers()
{
    if (HandlersInstalled == 1) return;
    AdjustForConflictingTimerHandler();

    __builtin_memset(PopupTable, 0, sizeof PopupTable);
    __builtin_memset(HotKeyTable, 0, sizeof HotKeyTable);

    CaptureSystemState();

    for (const HandlerHook& h : Hooks)
        if (Applies(h.when)) HookOrHalt(h.vector, h.slot, HandlerAddress(h.handler));
    HandlersInstalled = 1;
}
