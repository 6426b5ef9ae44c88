// The part of the configuration DOSBox and DOSBox-X share: the same plain
// machine in both: the normal core at a fixed speed, no sound devices, no
// joystick or serial ports, XMS, and the emulator's own EMS and upper memory
// block, each of those two off on request.
#pragma once
#include <string>

namespace dosbox {

// The sections [cpu] to [dos] of the configuration file, [dos] open for the
// emulator's own settings after it.
std::string PlainMachineSections(int cycles, bool upperMemory, bool expandedMemory);

} // namespace dosbox
