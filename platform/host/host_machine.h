// The host build's machine: the program's portable code, run in a host
// process, reaches memory, ports and services of this emulated machine.
#pragma once
#include <cstdint>
#include "emu/machine.h"

namespace host {

emu::Machine& TheMachine();

// What TerminateProcess throws in the host build, so that a test sees the
// exit code where DOS would have ended the program.
struct ProgramEnded {
    uint8_t code;
};

// The segment the host build pretends to be loaded at (OwnSegment()).
constexpr uint16_t ProgramSegment = 0x1000;

} // namespace host
