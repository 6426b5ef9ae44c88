// A scenario file read for one machine of the outside runners (DOSBox,
// DOSBox-X, FreeDOS): a file for other machines, or a step this machine
// cannot do, fails the file by name before the machine starts; it is never
// passed over.
#pragma once
#include <string>

#include "emu/scenario/scenario.h"

namespace dosbox {

// Why the machine cannot do the step, "" when it can.
using StepRefusal = std::string (*)(const scenario::Step&);

// Reads `file` into `s` for the machine named `machine` in machines lines;
// on false the reason is on standard error, naming the machine as `title`.
bool LoadScenarioFor(const std::string& file, const std::string& machine, const char* title, StepRefusal refusal,
                     scenario::Scenario& s);

} // namespace dosbox
