// The program's exit code as DOSBox's and DOSBox-X's own shells tell it:
// DOS keeps the last program's exit code for IF ERRORLEVEL N, which holds
// for every code from N up; a pair of tests singles out one code and ECHO
// writes a line when it matches.
#pragma once
#include <string>

#include "emu/scenario/target.h"

namespace dosbox {

// The shell command that writes "exit code N" when the exit code is `code`.
std::string ExitCodeCommand(int code);
// The screen shows the line that command writes, from column 1; the typed
// command holds the same words, but never from column 1.
bool ShowsExitCode(const scenario::ScreenImage& screen, int code);

} // namespace dosbox
