#pragma once
#include "base/counted_string.h"

// "ORBISTRAND: резидентная версия": the first line at start-up and the
// title of the pop-up menu's frame.
extern const TextView ProgramTitle;

extern "C" int ProgramEntry();
