// F4 in the formula editor: the number that stands on the interrupted
// program's screen at that program's cursor. The pop-up takes it from the
// cursor's row before it draws anything over the screen; the editor
// inserts it.
#pragma once
#include <cstdint>
#include "console/console.h"

// Empty when no number touches the cursor.
extern NumberText ScreenNumber;

// The number of `row` (0-based columns) whose run of digits, points, signs
// and exponent letters covers column `col`, or else ends just left of it or
// begins just right of it. The run is cut to one number: what stands
// before its first digit or point but a sign goes, and so does what
// follows its last digit but a point; an exponent letter comes out small,
// as formulas write it, and a leading point gets its 0. False when the rest
// is not a number the engine takes as typed (a date, a lone sign, 1e39).
bool NumberAround(TextView row, uint8_t col, NumberText& out);

// ScreenNumber from the screen at the cursor, as the interrupted program
// left both (80-column text mode).
void CaptureScreenNumber();
