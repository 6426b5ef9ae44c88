// The text screen as DOSBox shows it, read from a screenshot of its window.
//
// A screenshot is cut into 80 x 25 cells of 8 x 16 pixels (80 x 50 of 8 x 8
// with the VGA's 8-line font: the window stays 640 x 400), each pixel turned
// into its colour number (0-15) by the palette that calibration found. What a
// cell shows is then compared with a character and an attribute through the
// glyphs of the font: a cell shows character C in attribute A when its
// pixels are C's glyph drawn in A's two colours. Checks are made that way
// rather than by decoding, because some glyphs of the font are the same
// picture (the Latin A and the Cyrillic А, for one): the user cannot tell
// them apart, and neither can this reader.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/dosbox/driver/image.h"

namespace dosbox {

constexpr int ScreenRows = 25;      // with the 16-line font
constexpr int ScreenCols = 80;
constexpr int CellWidth = 8;
constexpr int CellHeight = 16;
constexpr int MaxScreenRows = 50;   // with the 8-line font
constexpr uint8_t NoColour = 0xFF;   // a pixel outside the palette


struct Cell {
    std::array<uint8_t, CellWidth * CellHeight> px;   // colour numbers, row by row
    bool operator==(const Cell& o) const { return px == o.px; }
    bool operator!=(const Cell& o) const { return px != o.px; }
};

struct Picture {
    int rows = ScreenRows;              // of cells of 16 lines, or 50 of 8
    std::vector<Cell> cells = std::vector<Cell>(size_t(ScreenRows * ScreenCols));
    int cursorRow = 0, cursorCol = 0;   // 1-based; 0 when no cursor is seen
    const Cell& at(int row, int col) const { return cells[size_t((row - 1) * ScreenCols + col - 1)]; }
    bool SameCells(const Picture& o) const { return cells == o.cells; }
};

// The font and palette learnt from the calibration screen of GLYPHS.COM.
class GlyphTable {
public:
    // Learns the glyphs and colours from a screenshot of GLYPHS.COM's screen,
    // which must show the emulator's font of `codePage` (866 or 437) with
    // characters `height` lines high (16 at 25 rows, 8 at 50).
    bool Calibrate(const Image& image, std::string* error, int codePage = 866, int height = CellHeight);
    bool Save(const std::string& path) const;
    bool Load(const std::string& path);

    // Cuts a screenshot into cells of colour numbers (no cursor yet), as
    // many rows as the font's height makes of it.
    bool ToPicture(const Image& image, Picture* picture, std::string* error) const;
    int Height() const { return height_; }

    // The cell is the glyph of `code` in two distinct colours, or, for a
    // glyph of one colour only (a blank, the full block), one colour.
    bool ShowsChar(const Cell& cell, uint8_t code) const;
    // The cell is some glyph of the font in the attribute's foreground and
    // background (the blink bit counts as background bit 3 off: DOSBox
    // shows blinking text, not bright backgrounds).
    bool ShowsAttr(const Cell& cell, uint8_t attr) const;
    // Some glyph of the font in some two colours: a clean cell.
    bool IsGlyph(const Cell& cell) const;

    // Best reading of a cell for people: the lowest code whose glyph it is
    // (-1 when none), and the colours (-1 when the cell does not show one).
    int Decode(const Cell& cell, int* fg, int* bg) const;

    using Bitmap = std::array<uint8_t, CellHeight>;   // a row a byte, bit 7 leftmost; 0 below the height
    const Bitmap& Glyph(uint8_t code) const { return glyphs_[code]; }
    // What the character generator holds after a program loaded its own
    // glyph for `code`.
    void SetGlyph(uint8_t code, const Bitmap& bits) { glyphs_[code] = bits; }

private:
    bool Split(const Cell& cell, uint8_t on, Bitmap* bits) const;
    int FindGlyph(const Bitmap& bits) const;

    int height_ = CellHeight;
    std::array<uint32_t, 16> palette_{};               // 0xRRGGBB
    std::array<Bitmap, 256> glyphs_{};
};

} // namespace dosbox
