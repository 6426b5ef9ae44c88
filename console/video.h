// Inside the console: the address of a screen cell in video memory. The
// BIOS data area fields the console reads are those of platform/bda.h.
#pragma once
#include <cstdint>
#include "console/console.h"
#include "platform/bda.h"

namespace video {
// Offset in VideoSegment() of the cell at a screen-absolute position.
uint16_t CellOffset(uint8_t col, uint8_t row);
void PutCell(uint8_t col, uint8_t row, uint8_t ch, TextAttr attr);
// From ForgetCursorShape on, the cursor's shape as the console last set it
// is kept: KeepCursorShape sets it again when the BIOS's record of the
// shape (0040:0060) shows another.
void ForgetCursorShape();
void KeepCursorShape();
} // namespace video
