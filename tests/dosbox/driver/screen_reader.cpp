#include "tests/dosbox/driver/screen_reader.h"

#include <vector>

namespace dosbox {
namespace {

bool IsLatinLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Code page 866: А-п, р-я, and Ё ё Є є Ї ї Ў ў.
bool IsCyrillicLetter(int c) { return (c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xF7); }

struct CellReading {
    std::vector<int> codes;   // every readable code whose glyph the cell shows; empty when none
    bool glyph = false;       // the cell is a glyph of the font, readable or not
    int fg = -1, bg = -1;     // -1: the colour does not show
};

bool AnyLetter(const CellReading& r)
{
    for (int c : r.codes)
        if (IsLatinLetter(c) || IsCyrillicLetter(c)) return true;
    return false;
}

bool OnlyCyrillic(const CellReading& r)
{
    if (r.codes.empty()) return false;
    for (int c : r.codes)
        if (!IsCyrillicLetter(c)) return false;
    return true;
}

// The character of a cell, its word's script known.
uint8_t Choose(const CellReading& r, bool cyrillicWord)
{
    if (r.codes.empty()) return '?';
    if (cyrillicWord)
        for (int c : r.codes)
            if (IsCyrillicLetter(c)) return uint8_t(c);
    for (int c : r.codes)
        if (c == ' ') return ' ';
    return uint8_t(r.codes.front());
}

// A colour that does not show, from the nearest cell of the row whose other
// colour is the same.
int Borrow(const std::vector<CellReading>& row, int col, bool wantFg)
{
    int known = wantFg ? row[size_t(col)].bg : row[size_t(col)].fg;
    for (int d = 1; d < ScreenCols; ++d)
        for (int c : {col - d, col + d}) {
            if (c < 0 || c >= ScreenCols) continue;
            const CellReading& o = row[size_t(c)];
            if (o.fg < 0 || o.bg < 0) continue;
            if (wantFg && o.bg == known) return o.fg;
            if (!wantFg && o.fg == known) return o.bg;
        }
    return wantFg ? 7 : 0;
}

// The screen read through one font; `unreadable` marks the codes whose
// glyph in it is no code page 866 character. `glyphCells` counts the cells
// that are glyphs of the font.
scenario::ScreenImage ReadWith(const GlyphTable& glyphs, const std::array<bool, 256>& unreadable,
                               const Picture& picture, int* glyphCells)
{
    scenario::ScreenImage img;
    img.columns = ScreenCols;
    img.rows = picture.rows;
    img.chars.assign(size_t(ScreenCols * img.rows), ' ');
    img.attrs.assign(size_t(ScreenCols * img.rows), 0x07);
    *glyphCells = 0;
    // The readable codes of each glyph picture.
    std::vector<int> same[256];
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            if (!unreadable[size_t(b)] && glyphs.Glyph(uint8_t(a)) == glyphs.Glyph(uint8_t(b))) same[a].push_back(b);
    for (int row = 1; row <= img.rows; ++row) {
        std::vector<CellReading> cells(ScreenCols);
        for (int col = 1; col <= ScreenCols; ++col) {
            CellReading& r = cells[size_t(col - 1)];
            int code = glyphs.Decode(picture.at(row, col), &r.fg, &r.bg);
            if (code < 0) continue;
            r.codes = same[code];
            r.glyph = true;
            ++*glyphCells;
        }
        // Words: runs of cells that may be letters.
        for (int col = 0; col < ScreenCols;) {
            if (!AnyLetter(cells[size_t(col)])) {
                img.chars[size_t((row - 1) * ScreenCols + col)] = Choose(cells[size_t(col)], false);
                ++col;
                continue;
            }
            int end = col;
            bool cyrillic = false;
            while (end < ScreenCols && AnyLetter(cells[size_t(end)])) cyrillic |= OnlyCyrillic(cells[size_t(end++)]);
            for (; col < end; ++col) img.chars[size_t((row - 1) * ScreenCols + col)] = Choose(cells[size_t(col)], cyrillic);
        }
        for (int col = 0; col < ScreenCols; ++col) {
            const CellReading& r = cells[size_t(col)];
            if (!r.glyph) continue;
            int fg = r.fg >= 0 ? r.fg : Borrow(cells, col, true);
            int bg = r.bg >= 0 ? r.bg : Borrow(cells, col, false);
            img.attrs[size_t((row - 1) * ScreenCols + col)] = uint8_t((bg & 7) << 4 | (fg & 15));
        }
    }
    img.cursorVisible = picture.cursorRow > 0;
    img.cursorRow = img.cursorVisible ? picture.cursorRow : 1;
    img.cursorCol = img.cursorVisible ? picture.cursorCol : 1;
    return img;
}
} // namespace

scenario::ScreenImage ReadScreen(const GlyphTable& glyphs, const Picture& picture)
{
    int cells;
    return ReadWith(glyphs, {}, picture, &cells);
}

scenario::ScreenImage ReadScreen(const ScreenFonts& fonts, const Picture& picture, bool* popupShown)
{
    if (popupShown) *popupShown = false;
    if (!fonts.popup) return ReadScreen(*fonts.machine, picture);
    // The machine's glyphs of the loaded codes are code page 437's own
    // letters, where they differ from the pop-up's.
    std::array<bool, 256> foreign{};
    for (int code = 0; code < 256; ++code)
        foreign[size_t(code)] = fonts.popup->loaded[size_t(code)] &&
                                fonts.machine->Glyph(uint8_t(code)) != fonts.popup->table.Glyph(uint8_t(code));
    int machineCells = 0, popupCells = 0;
    scenario::ScreenImage own = ReadWith(*fonts.machine, foreign, picture, &machineCells);
    scenario::ScreenImage loaded = ReadWith(fonts.popup->table, {}, picture, &popupCells);
    if (popupCells <= machineCells) return own;
    if (popupShown) *popupShown = true;
    return loaded;
}

} // namespace dosbox
