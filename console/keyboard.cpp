// Keys through the BIOS keyboard service, interrupt 16h. While no key is
// there the wait calls the DOS idle interrupt 28h, so resident programs
// that work in the background keep running while the user thinks.
#include "console/console.h"
#include "platform/platform.h"

namespace {
// The scan code of an extended key, handed out by the next ReadKeyChar.
uint8_t pendingScan;
bool scanPending;
} // namespace

// Function 01h: ZF clear when a key is in the buffer (it stays there).
bool KeyWaiting()
{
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
