// Inside the console: the BIOS data area fields it reads and the address of
// a screen cell in video memory.
#pragma once
#include <cstdint>
#include "console/console.h"

namespace video {
constexpr uint16_t Bda = 0x0040;
constexpr uint16_t BdaVideoMode = 0x49;     // byte
constexpr uint16_t BdaColumns = 0x4A;       // word
constexpr uint16_t BdaPageStart = 0x4E;     // word: offset of the active page
constexpr uint16_t BdaCursorPos = 0x50;     // 8 words, one a page: column low, row high
constexpr uint16_t BdaCursorEnd = 0x60;     // byte: last scan line of the cursor
constexpr uint16_t BdaCursorStart = 0x61;   // byte: first scan line
constexpr uint16_t BdaActivePage = 0x62;    // byte
constexpr uint16_t BdaRowsMinusOne = 0x84;  // byte, EGA and later

// Offset in VideoSegment() of the cell at a screen-absolute position.
uint16_t CellOffset(uint8_t col, uint8_t row);
void PutCell(uint8_t col, uint8_t row, uint8_t ch, TextAttr attr);
} // namespace video
