#pragma once
#include "base/counted_string.h"

// "ORBISTRAND: резидентная версия": the first line at start-up and the
// title of the pop-up menu's frame.
extern const TextView ProgramTitle;

// The title block: the title, the notice line and an empty line, through
// `write` (the console at a load, DOS's standard output for /?, /U and a
// refusal).
void WriteTitleBlock(void (*write)(TextView));

// Writes the text and a line end on the console and ends the program with
// exit code 1 (the exit steps give back every vector taken so far).
[[noreturn]] void StopWithMessage(TextView text);

extern "C" int ProgramEntry();
