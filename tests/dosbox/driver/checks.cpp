/*
 * Compares the glyphs in a screen picture with expected text. ShowsText turns the UTF-8 into
 * character codes and matches them cell by cell; ContainsText tries it at every position where the
 * text fits in a row.
 */
#include "tests/dosbox/driver/checks.h"

#include <vector>

#include "tests/dosbox/driver/cp866.h"

namespace dosbox {

bool ShowsText(const GlyphTable& glyphs, const Picture& p, int row, int col, const std::string& text)
{
    std::vector<uint8_t> codes;
    if (!TextCodes(text, &codes) || row < 1 || row > ScreenRows || col < 1 ||
        col + int(codes.size()) - 1 > ScreenCols)
        return false;
    for (size_t i = 0; i < codes.size(); ++i)
        if (!glyphs.ShowsChar(p.at(row, col + int(i)), codes[i])) return false;
    return true;
}

bool ContainsText(const GlyphTable& glyphs, const Picture& p, const std::string& text)
{
    std::vector<uint8_t> codes;
    // Empty text is refused here, as ShowsText would accept it at the first position.
    if (!TextCodes(text, &codes) || codes.empty() || codes.size() > size_t(ScreenCols)) return false;
    for (int row = 1; row <= ScreenRows; ++row)
        for (int col = 1; col + int(codes.size()) - 1 <= ScreenCols; ++col)
            if (ShowsText(glyphs, p, row, col, text)) return true;
    return false;
}

bool SamePicture(const Picture& a, const Picture& b)
{
    return a.SameCells(b) && a.cursorRow == b.cursorRow && a.cursorCol == b.cursorCol;
}

} // namespace dosbox
