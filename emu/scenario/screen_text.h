// Text-screen cells as a PC shows them, as UTF-8: code page 866 for 80h to
// FFh, the PC's glyphs for 01h to 1Fh and 7Fh (07h is •, 10h is ►), a space
// for 00h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace scenario {

std::string DecodeCell(uint8_t ch);
std::string DecodeCells(const uint8_t* chars, size_t count);

// The number of characters (code points) in a UTF-8 text.
size_t Utf8Length(const std::string& s);

// A text screen read back from a target: the cells row by row, the
// cursor (1-based) and whether it shows.
struct ScreenImage {
    int columns = 80, rows = 25;
    std::vector<uint8_t> chars, attrs;   // columns * rows each
    int cursorRow = 1, cursorCol = 1;
    bool cursorVisible = true;

    uint8_t Char(int row, int col) const { return chars[size_t((row - 1) * columns + col - 1)]; }
    uint8_t Attr(int row, int col) const { return attrs[size_t((row - 1) * columns + col - 1)]; }
    std::string RowText(int row) const;   // decoded, trailing spaces kept
    // The decoded screen with row numbers, for failure reports and "dump".
    std::string Render() const;
    bool operator==(const ScreenImage& o) const;
};

} // namespace scenario
