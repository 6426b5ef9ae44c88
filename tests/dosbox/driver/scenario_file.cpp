/*
 * Passes a scenario through three gates, the parse, the machine's name and the refusal check of
 * each step, and stops at the first that fails.
 */
#include "tests/dosbox/driver/scenario_file.h"

#include <cstdio>

namespace dosbox {

bool LoadScenarioFor(const std::string& file, const std::string& machine, const char* title, StepRefusal refusal,
                     scenario::Scenario& s)
{
    std::string error;
    if (!scenario::LoadScenario(file, s, error)) {
        fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    if (!s.RunsOn(machine)) {
        fprintf(stderr, "%s\n", s.NotFor(machine).c_str());
        return false;
    }
    // Only the first refused step is reported; `s` stays filled on this false return, so callers
    // must go by the result.
    for (const scenario::Step& step : s.steps) {
        std::string why = refusal(step);
        if (!why.empty()) {
            fprintf(stderr, "%s:%d: %s\n  refused on %s: %s\n", file.c_str(), step.line, step.source.c_str(), title,
                    why.c_str());
            return false;
        }
    }
    return true;
}

} // namespace dosbox
