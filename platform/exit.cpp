#include "platform/exit.h"
#include "platform/platform.h"

namespace {
constexpr int MaxExitSteps = 8;
ExitStep exitSteps[MaxExitSteps];
int exitStepCount;
}

bool AddExitStep(ExitStep step)
{
    if (exitStepCount == MaxExitSteps) return false;
    exitSteps[exitStepCount++] = step;
    return true;
}

void RunExitSteps()
{
    // A step may itself end the program (a vector that cannot be put back
    // reports and exits): take each step off the chain before running it.
    while (exitStepCount > 0) {
        ExitStep step = exitSteps[--exitStepCount];
        step();
    }
}

extern "C" STACK_ARGS void ExitProgram(uint8_t code)
{
    RunExitSteps();
    TerminateProcess(code);
}
