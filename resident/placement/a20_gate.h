// The A20 gate: whether addresses from 1 MiB on reach the high memory area
// or wrap round to 0, and switching it. Found at start-up (the first way
// that switches both ways here), used by a pop-up whose body lies in the
// high memory area.
#pragma once
#include <cstdint>

enum class A20Way : uint8_t {
    None = 0,      // nothing switches it (then only a gate left on serves)
    Xms = 1,       // the XMS driver's local enable and disable (05h, 06h)
    Port92 = 2,    // the system control port's fast A20 bit
    Keyboard = 3,  // the keyboard controller's output port
    Bios = 4,      // interrupt 15h, 2401h and 2400h
};

extern "C" {
extern A20Way A20Switch;

// a20_switch.S. The wrap test: a byte at FFFF:0010 changed for a moment shows at
// 0000:0000 when the gate is off. Interrupts are off meanwhile, and both
// bytes come back as they were.
bool A20IsOn();
// Switches the gate by A20Switch and waits, for a bounded number of wrap
// tests, until it is so. False when it does not come.
bool SwitchA20(bool on);
}
// Start-up: the XMS driver's way when there is one; otherwise the first
// that turns the gate to the other state and back here, the gate left as it
// was found. False (A20Way::None) when none does.
bool FindA20Switch(bool xmsDriver);
