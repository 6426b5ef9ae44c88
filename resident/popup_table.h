// The pop-up table, the request state shared by the interrupt handlers, the
// busy bits of the hooked services, and the DOS facts captured at start-up.
// All of it is extern "C": the handlers in hooks.S, dispatch.S and popup_switch.S read and write it.
#pragma once
#include <cstddef>
#include <cstdint>
#include "platform/far_pointer.h"
#include "resident/layout.h"
#include "rt/farcall.h"

// Low byte scan code, high byte shift mask (0040:0017, low four bits).
using HotKey = uint16_t;

// The pop-up procedure: called near with a far pointer to SavedRegisters
// (which lie on the interrupted program's stack), pushed by StartPopup (popup_switch.S).
using PopupProc = STACK_ARGS void (*)(FarPtr registers);

#pragma pack(push, 1)
struct PopupSlot {
    FarPtr Procedure;   // offset of a PopupProc in our segment; nil = free slot
    FarPtr StackTop;    // SS:SP loaded when the pop-up runs
    uint8_t UsesDos;
    uint8_t Pending;
    uint8_t reserved[6];
};
#pragma pack(pop)
// (The handlers read the fields at the offsets of asm_offsets.cpp and
// index the slots by a shift: 16 bytes each, which they check.)
static_assert(FAR_MAX_DEPTH >= POPUP_SLOTS, "a pop-up of every slot may interrupt a far call in progress");

// The request and the pop-up it becomes: the words every path that may start
// a pop-up reads and changes, with interrupts off. The assembly reaches each
// field by its own name (layout.h maps the names onto this structure at the
// offsets of asm_offsets.cpp).
#pragma pack(push, 1)
struct RequestState {
    uint8_t PopupsEnabled;    // 1: a hot key may be accepted and a pop-up may start
    uint8_t PendingSlot;      // the slot of the accepted or running request
    uint16_t RequestTicks;    // ticks left before the pending request is dropped; 0: none
    uint8_t PopupMode;        // 1: the pop-up switches the DOS context in (popup_switch.S)
    uint8_t DosPopupActive;   // 1 while a pop-up with the DOS context switched in runs
    uint8_t PopupInProgram;   // 1: the pop-up that runs (or last ran) interrupted a program, 0: DOS's idle call
    uint8_t UnloadDeferred;   // an unload accepted in such a pop-up, finished at DOS's idle call
};
#pragma pack(pop)

extern "C" {
extern PopupSlot PopupTable[POPUP_SLOTS];
extern uint8_t HotKeyTable[HOTKEY_TABLE_SIZE];   // mask << 4 | slot (layout.h)

extern RequestState Request;
extern uint16_t RequestLifetime;
extern uint16_t BusyMask;
extern uint8_t HandlersInstalled;
extern uint8_t ConflictFound;

// SystemState.
extern FarPtr InDosFlag;
extern FarPtr CriticalErrorFlag;
extern uint16_t DosVersion;        // major * 256 + minor
extern FarPtr OwnDta;
extern uint16_t OwnPsp;
extern uint8_t EnhancedKeyboard;
extern uint8_t DosThreeOrLater;
// The vectors found at start-up: the previous handler of each hook.
extern FarPtr PrevInt05, PrevInt08, PrevInt09, PrevInt10, PrevInt13, PrevInt14,
    PrevInt16, PrevInt17, PrevInt25, PrevInt26, PrevInt28, PrevInt33, PrevInt67;
// The program's own vectors 02h, 34h to 3Eh, 75h (start-up) and 3Fh (the
// first EnablePopups), put in place while a DOS pop-up runs, in the order
// it sets them (dos_context.S): 02h, 34h to 3Eh, 3Fh, 75h.
constexpr uint8_t OwnVectorCount = 14;
extern FarPtr OwnVectors[OwnVectorCount];
}

inline uint8_t HotKeySlotOf(uint8_t scan) { return HotKeyTable[scan] & 0x0F; }
inline uint8_t HotKeyMaskOf(uint8_t scan) { return uint8_t(HotKeyTable[scan] >> 4); }

bool DefinePopup(HotKey hotKey, FarPtr popup, FarPtr stackTop, uint8_t usesDos);
void EnablePopups();
void DisablePopups();
void CaptureSystemState();

// The critical-error flag's address by DOS version (major * 256 + minor)
// and the InDOS address; nil below DOS 2.00. Sets *dosThreeOrLater to 0 on 2.x.
// Start-up only.
FarPtr CriticalErrorFlagFor(uint16_t version, FarPtr inDos, uint8_t* dosThreeOrLater);
