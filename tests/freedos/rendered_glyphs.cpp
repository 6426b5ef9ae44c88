/*
 * Checks the rendered picture against the character codes in video memory. CheckRenderedGlyphs
 * first makes sure that picture, screen and font agree on the cell size, since the pixel reads
 * below it have no bounds check, then has ShowsGlyph compare each cell that holds a loaded code.
 */
#include "tests/freedos/rendered_glyphs.h"

#include <cstdio>

namespace freedos {
namespace {

uint32_t PixelAt(const dosbox::Image& im, int x, int y)
{
    const uint8_t* p = &im.rgb[size_t((y * im.width + x) * 3)];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// The cell at (x0, y0) is `glyph` in two colours, or in one where the glyph
// has pixels of one kind only.
bool ShowsGlyph(const dosbox::Image& im, int x0, int y0, const uint8_t* glyph, int height)
{
    bool haveFg = false, haveBg = false;
    uint32_t fg = 0, bg = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 8; ++x) {
            uint32_t p = PixelAt(im, x0 + x, y0 + y);
            // Bit 7 is the leftmost pixel: a row of 18h sets x = 3 and 4.
            bool set = glyph[y] & (0x80 >> x);
            bool& have = set ? haveFg : haveBg;
            uint32_t& colour = set ? fg : bg;
            // The first pixel of each kind fixes that kind's colour, so no attribute needs
            // decoding; a later pixel that differs fails the cell.
            if (!have) {
                have = true;
                colour = p;
            } else if (colour != p) {
                return false;
            }
        }
    // A glyph with both kinds of pixel must show two colours, or it would be invisible.
    return !(haveFg && haveBg) || fg != bg;
}

} // namespace

int CellHeightOf(const dosbox::Image& picture, const GuestScreen& screen)
{
    return picture.height / screen.Rows();
}

std::string CheckRenderedGlyphs(const dosbox::Image& picture, const GuestScreen& screen,
                                const dosbox::GlyphFile& glyphs, int* checked)
{
    *checked = 0;
    scenario::ScreenImage img = screen.Image();
    int cellW = picture.width / img.columns, cellH = CellHeightOf(picture, screen);
    // 720 x 400 with 80 x 25 cells gives cells of 9 x 16. The product catches a remainder lost in
    // the division: 410 / 25 is also 16, but 16 * 25 is not 410.
    if (cellW < 8 || cellH != glyphs.height || picture.height != cellH * img.rows)
        return "the picture is " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
               " pixels, not " + std::to_string(img.columns) + " x " + std::to_string(img.rows) + " cells of " +
               std::to_string(glyphs.height) + " rows";
    std::string wrong;
    int wrongCells = 0;
    for (int row = 1; row <= img.rows; ++row)
        for (int col = 1; col <= img.columns; ++col) {
            uint8_t code = img.Char(row, col);
            if (!glyphs.loaded[code]) continue;
            if (img.cursorVisible && row == img.cursorRow && col == img.cursorCol) continue;
            ++*checked;
            if (ShowsGlyph(picture, (col - 1) * cellW, (row - 1) * cellH, glyphs.Glyph(code), cellH)) continue;
            char where[40];
            snprintf(where, sizeof where, " %d:%d (%02Xh)", row, col, code);
            // Every wrong cell is counted, but only the first eight are named.
            if (++wrongCells <= 8) wrong += where;
        }
    if (wrongCells)
        return std::to_string(wrongCells) + " of the " + std::to_string(*checked) +
               " cells of loaded codes do not show the pop-up's glyph (row:column):" + wrong +
               (wrongCells > 8 ? " ..." : "");
    // Without this, a screen with nothing to check would pass.
    if (*checked == 0) return "no cell of the screen holds a code the pop-up loads";
    return "";
}

} // namespace freedos
