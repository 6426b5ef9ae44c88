// Finding a way to switch the A20 gate at start-up; the switch itself and
// the wrap test are a20_switch.S, the kernel's. Its state is told by the
// wrap test, never by what a way of switching says: port 92h and the
// keyboard controller answer nothing, a BIOS may claim success, and the
// XMS driver counts local enables.
#include "resident/placement/a20_gate.h"
#include "platform/platform.h"
#include "resident/placement/placement.h"

extern "C" {
A20Way A20Switch;
}

// A way serves when it turns the gate to the other state and back.
static INIT_CODE bool Switches(A20Way way)
{
    A20Switch = way;
    bool was = A20IsOn();
    bool serves = SwitchA20(!was);
    return SwitchA20(was) && serves;
}

// With a driver, the gate is its own: only its local enable and disable,
// which a pop-up calls in pairs when it finds the gate off.
INIT_CODE bool FindA20Switch(bool xmsDriver)
{
    if (xmsDriver) {
        A20Switch = A20Way::Xms;
        return true;
    }
    for (uint8_t way = uint8_t(A20Way::Port92); way <= uint8_t(A20Way::Bios); ++way)
        if (Switches(A20Way(way))) return true;
    A20Switch = A20Way::None;
    return false;
}
