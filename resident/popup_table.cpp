// Binding pop-ups to hot keys, and the facts about DOS that the handlers
// need, captured once before the program stays resident.
#include "resident/popup_table.h"
#include "resident/vector_table.h"
#include "platform/bda.h"
#include "platform/platform.h"

PopupSlot PopupTable[POPUP_SLOTS];
uint8_t HotKeyTable[HOTKEY_TABLE_SIZE];

RequestState Request;
uint16_t RequestLifetime = 36;   // about two seconds of timer ticks
uint16_t BusyMask;
uint8_t HandlersInstalled;
uint8_t ConflictFound;

FarPtr InDosFlag;
FarPtr CriticalErrorFlag;
uint16_t DosVersion;
FarPtr OwnDta;
uint16_t OwnPsp;
uint8_t EnhancedKeyboard;
uint8_t DosThreeOrLater = 1;
FarPtr PrevInt05, PrevInt08, PrevInt09, PrevInt10, PrevInt13, PrevInt14,
    PrevInt16, PrevInt17, PrevInt25, PrevInt26, PrevInt28, PrevInt33, PrevInt67;
FarPtr OwnVectors[OwnVectorCount];

namespace {
bool ownVector3FCaptured;

} // namespace

INIT_CODE bool DefinePopup(HotKey hotKey, FarPtr popup, FarPtr stackTop, uint8_t usesDos)
{
    uint8_t scan = uint8_t(hotKey);
    if (scan == 0 || scan >= HOTKEY_TABLE_SIZE) return false;
    if (HotKeySlotOf(scan) != 0) return false;
    for (uint8_t n = 1; n <= POPUP_SLOTS; ++n) {
        PopupSlot& slot = PopupTable[n - 1];
        if (!slot.Procedure.IsNil()) continue;
        slot.Procedure = popup;
        slot.StackTop = stackTop;
        slot.Pending = 0;
        slot.UsesDos = usesDos;
        // A mask with bits beyond the four shift keys never matches the
        // shift state; kept as 0, it still never does (the keyboard handler
        // passes every key while no shift key is down).
        uint8_t mask = uint8_t(hotKey >> 8);
        HotKeyTable[scan] = uint8_t((mask <= 0x0F ? mask << 4 : 0) | n);
        return true;
    }
    return false;
}

INIT_CODE void EnablePopups()
{
    if (!ownVector3FCaptured) {
        OwnVectors[12] = GetVector(0x3F);
        ownVector3FCaptured = true;
    }
    Request.PopupsEnabled = 1;
}

void DisablePopups() { Request.PopupsEnabled = 0; }

INIT_CODE FarPtr CriticalErrorFlagFor(uint16_t version, FarPtr inDos, uint8_t* dosThreeOrLater)
{
    // The flag lies in DOS's data segment, beside InDOS.
    uint16_t off = inDos.offset;
    if (version < 0x0200) return FarPtr{};
    if (version <= 0x02FF) {
        *dosThreeOrLater = 0;
        off = uint16_t(off + 1);
    } else if (version == 0x0300) {
        off = uint16_t(off == 0x019C ? off - 1 : off - 0x01AA);
    } else if (version >= 0x030A) {
        // From 3.10 on the critical-error flag (ErrorMode) is the byte
        // before InDOS: DOS 4 and later begin their swappable data area
        // with the two, and FreeDOS keeps the order.
        off = uint16_t(off - 1);
    }
    return FarPtr(inDos.segment, off);
}

namespace {
// The vectors read at start-up, in the order they are read.
struct CapturedVector {
    uint8_t vector;
    FarPtr* into;
};
INIT_DATA constexpr CapturedVector Captured[] = {
    {0x02, &OwnVectors[0]},  // NMI: a coprocessor error on some machines
    {0x05, &PrevInt05},      // print screen
    {0x08, &PrevInt08},      // timer tick
    {0x09, &PrevInt09},      // keyboard hardware
    {0x10, &PrevInt10},      // video
    {0x13, &PrevInt13},      // disk
    {0x14, &PrevInt14},      // serial port
    {0x16, &PrevInt16},      // keyboard service
    {0x17, &PrevInt17},      // printer
    {0x25, &PrevInt25},      // absolute disk read
    {0x26, &PrevInt26},      // absolute disk write
    {0x28, &PrevInt28},      // DOS idle
    {0x33, &PrevInt33},      // mouse driver
    {0x67, &PrevInt67},      // expanded-memory manager
    {0x34, &OwnVectors[1]}, // 34h to 3Eh: floating-point emulation
    {0x35, &OwnVectors[2]},
    {0x36, &OwnVectors[3]},
    {0x37, &OwnVectors[4]},
    {0x38, &OwnVectors[5]},
    {0x39, &OwnVectors[6]},
    {0x3A, &OwnVectors[7]},
    {0x3B, &OwnVectors[8]},
    {0x3C, &OwnVectors[9]},
    {0x3D, &OwnVectors[10]},
    {0x3E, &OwnVectors[11]},
    {0x75, &OwnVectors[13]}, // coprocessor error (IRQ 13)
};
} // namespace

INIT_CODE void CaptureSystemState()
{
    Request.DosPopupActive = 0;

    Regs r;
    InitRegs(r);
    r.ah = 0x2F;   // get the disk transfer area
    intcall(0x21, r, &r);
    OwnDta = FarPtr(r.es, r.bx);
    OwnPsp = OwnSegment();   // a .COM: the PSP is the program's own segment

    EnhancedKeyboard = (BDA_GET(KeyboardFlags3) & BdaEnhancedKeyboard) ? 1 : 0;

    for (const CapturedVector& c : Captured) *c.into = GetVector(c.vector);

    InitRegs(r);
    r.ah = 0x30;   // DOS version: AL major, AH minor
    intcall(0x21, r, &r);
    DosVersion = uint16_t(r.al << 8 | r.ah);

    InitRegs(r);
    r.ah = 0x34;   // address of the InDOS flag in ES:BX
    intcall(0x21, r, &r);
    InDosFlag = FarPtr(r.es, r.bx);
    CriticalErrorFlag = CriticalErrorFlagFor(DosVersion, InDosFlag, &DosThreeOrLater);
}
