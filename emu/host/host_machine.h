// The host build's machine: the program's portable code, run in a host
// process, reaches memory, ports and services of this emulated machine.
#pragma once
#include <cstdint>
#include <functional>
#include "emu/machine.h"

namespace host {

emu::Machine& TheMachine();

// Host code in the place of a handler another program has hooked onto an
// interrupt vector (a driver, a background resident program): the host
// build's interrupt calls of that vector go to it instead of the machine's
// own service. An empty function unhooks the vector.
using InterruptHandler = std::function<void(Regs&)>;
void HookInterrupt(uint8_t vector, InterruptHandler handler);

// What TerminateProcess throws in the host build, so that a test sees the
// exit code where DOS would have ended the program.
struct ProgramEnded {
    uint8_t code;
};

// The segment the host build pretends to be loaded at (OwnSegment()).
constexpr uint16_t ProgramSegment = 0x1000;

} // namespace host
