// Hooking the resident manager's handlers, once, at start-up.
#include "console/console.h"
#include "platform/exit.h"
#include "platform/platform.h"
#include "resident/handlers.h"
#include "resident/resident.h"

namespace {
// One other kind of resident program marks its timer handler with "SKBI"
// in the four bytes before it, and keeps a conditional jump there that
// would stop our pop-ups; turning it into a plain jump makes the two agree.
INIT_CODE void AdjustForConflictingTimerHandler()
{
    FarPtr h = GetVector(0x08);
    uint16_t seg = FarSegment(h), off = FarOffset(h);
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
} // namespace

INIT_CODE void HookOrHalt(uint8_t vector, uint8_t slot, FarPtr handler)
{
    if (HookVector(vector, slot, handler)) return;
    static INIT_DATA constexpr auto Failure = MakeString("Unable to install TSR manager");
    ConsoleWrite(Failure);
    ConsoleWriteLine();
    ExitProgram(1);
}

INIT_CODE void InstallHandlers()
{
    if (HandlersInstalled == 1) return;
    AdjustForConflictingTimerHandler();

    __builtin_memset(PopupTable, 0, sizeof PopupTable);
    __builtin_memset(HotKeySlot, 0, sizeof HotKeySlot);
    __builtin_memset(HotKeyMask, 0, sizeof HotKeyMask);

    CaptureSystemState();

    HookOrHalt(0x05, 1, OwnFar(ServiceWrapper05));
    HookOrHalt(0x08, 2, OwnFar(TimerHandler));
    HookOrHalt(0x09, 3, OwnFar(KeyboardHandler));
    HookOrHalt(0x13, 5, OwnFar(ServiceWrapper13));
    HookOrHalt(0x16, 7, OwnFar(KeyServiceHandler));
    HookOrHalt(0x25, 9, OwnFar(ServiceWrapper25));
    HookOrHalt(0x26, 10, OwnFar(ServiceWrapper26));
    HookOrHalt(0x28, 11, OwnFar(IdleHandler));
    if (PeekWord(0, 0xCC) != 0 || PeekWord(0, 0xCE) != 0) HookOrHalt(0x33, 13, OwnFar(ServiceWrapper33));
    if ((DosVersion >> 8) >= 10) {
        HookOrHalt(0x10, 4, OwnFar(ServiceWrapper10));
        HookOrHalt(0x14, 6, OwnFar(ServiceWrapper14));
        HookOrHalt(0x17, 8, OwnFar(ServiceWrapper17));
    }
    HandlersInstalled = 1;
}
