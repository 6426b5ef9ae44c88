// The program's chain of exit steps. Each module that needs clean-up when
// the program ends registers a step at start-up; whenever the program ends
// with an exit code the steps run newest first, then DOS ends the process.
// (Staying resident is not an ending: those steps do not run then.)
#pragma once
#include <cstdint>
#include "platform/stack_args.h"

using ExitStep = void (*)();

// False when the chain is full.
bool AddExitStep(ExitStep step);

// Called from the entry code and StayResident too: arguments on the stack.
extern "C" [[noreturn]] STACK_ARGS void ExitProgram(uint8_t code);

// Runs and forgets the registered steps, newest first (used by ExitProgram).
void RunExitSteps();
