#pragma once
#include "base/counted_string.h"

// "ORBISTRAND: резидентная версия": the first line at start-up and the
// title of the pop-up menu's frame.
extern const TextView ProgramTitle;

// Writes the text and a line end on the console and ends the program with
// exit code 1 (the exit steps give back every vector taken so far).
[[noreturn]] void StopWithMessage(TextView text);

extern "C" int ProgramEntry();
