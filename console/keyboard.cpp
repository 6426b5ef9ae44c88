// Keys through the BIOS keyboard service, interrupt 16h. While no key is
// there the wait calls the DOS idle interrupt 28h, so resident programs
// that work in the background keep running while the user thinks.
#include "console/console.h"
#include "console/video.h"
#include "platform/platform.h"

namespace {
constexpr uint8_t InsertActive = 0x80;   // in the shift state at 0040:0017

// The scan code of an extended key, handed out by the next ReadKeyChar.
uint8_t pendingScan;
bool scanPending;
// The insert state kept while the pop-up reads keys.
bool insertHeld;
uint8_t heldInsert;

// BIOSes toggle the state when Ins is pressed or, DOSBox-X's, released: it
// is put back at every poll and after every key. Interrupts are off for the
// change, as the keyboard interrupt changes the same byte. DOSBox-X's
// keyboard interrupt also sets the cursor's shape from that state after
// every key while its shell waits at the prompt, under the pop-up too: the
// pop-up's shape is put back as well.
void KeepInsertState()
{
    if (!insertHeld) return;
    uint16_t flags = SaveFlagsDisable();
    uint8_t shift = BDA_GET(ShiftState);
    if ((shift & InsertActive) != heldInsert) BDA_SET(ShiftState, shift ^ InsertActive);
    RestoreFlags(flags);
    video::KeepCursorShape();
}
} // namespace

void HoldInsertState()
{
    heldInsert = BDA_GET(ShiftState) & InsertActive;
    insertHeld = true;
    video::ForgetCursorShape();
}

// Function 01h: ZF clear when a key is in the buffer (it stays there).
bool KeyWaiting()
{
    KeepInsertState();
    Regs r;
    InitRegs(r);
    r.ah = 0x01;
    intcall(0x16, r, &r);
    return !(r.flags & FlagZero);
}

uint16_t ReadKeyCode()
{
    while (!KeyWaiting()) {
        Regs idle;
        InitRegs(idle);
        intcall(0x28, idle, nullptr);
    }
    Regs r;
    InitRegs(r);
    r.ah = 0x00;   // function 00h: take the key word from the buffer
    intcall(0x16, r, &r);
    KeepInsertState();
    return r.ax;
}

char ReadKeyChar()
{
    if (scanPending) {
        scanPending = false;
        return char(pendingScan);
    }
    uint16_t key = ReadKeyCode();
    if ((key & 0xFF) == 0) {
        pendingScan = uint8_t(key >> 8);
        scanPending = true;
    }
    return char(key);
}
