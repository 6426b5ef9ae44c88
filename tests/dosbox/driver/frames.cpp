#include "tests/dosbox/driver/frames.h"

#include <cstring>
#include <utility>

namespace dosbox {
namespace {

bool SameCellRgb(const Image& a, const Image& b, int row, int col)
{
    for (int y = 0; y < CellHeight; ++y) {
        size_t at = size_t(((row * CellHeight + y) * a.width + col * CellWidth) * 3);
        if (memcmp(&a.rgb[at], &b.rgb[at], CellWidth * 3) != 0) return false;
    }
    return true;
}

// One pixel row of a cell in one colour.
bool RowUniform(const Image& im, int row, int col, int y)
{
    size_t at = size_t(((row * CellHeight + y) * im.width + col * CellWidth) * 3);
    for (int x = 1; x < CellWidth; ++x)
        if (memcmp(&im.rgb[at], &im.rgb[at + size_t(x) * 3], 3) != 0) return false;
    return true;
}

uint32_t PixelRgb(const Image& im, int x, int y)
{
    const uint8_t* p = &im.rgb[size_t((y * im.width + x) * 3)];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// `on` is `off` with the text cursor drawn: they differ in whole pixel rows
// only, and each of those rows is, in `on`, one colour that is not the
// colour of most of the cell (the background, around a glyph). The second
// condition tells a blank cell from a blank cell with the cursor on it.
// The distinct colours of a cell, at most `limit` of them (more are cut).
std::vector<uint32_t> CellColours(const Image& im, int row, int col, size_t limit)
{
    std::vector<uint32_t> colours;
    for (int y = 0; y < CellHeight; ++y)
        for (int x = 0; x < CellWidth; ++x) {
            uint32_t p = PixelRgb(im, col * CellWidth + x, row * CellHeight + y);
            bool known = false;
            for (uint32_t c : colours) known |= c == p;
            if (!known) {
                if (colours.size() == limit) return colours;
                colours.push_back(p);
            }
        }
    return colours;
}

// The colour of most of a cell's pixels: around a glyph, its background.
uint32_t MostColour(const Image& im, int row, int col)
{
    std::vector<uint32_t> colours = CellColours(im, row, col, CellWidth * CellHeight);
    uint32_t best = colours[0];
    int bestCount = -1;
    for (uint32_t c : colours) {
        int n = 0;
        for (int y = 0; y < CellHeight; ++y)
            for (int x = 0; x < CellWidth; ++x) n += PixelRgb(im, col * CellWidth + x, row * CellHeight + y) == c;
        if (n > bestCount) { best = c; bestCount = n; }
    }
    return best;
}

// `on` is `off` with the text cursor drawn: they differ in whole pixel rows
// only, and each of those rows is, in `on`, one colour that is not the
// colour of most of the cell. The second condition tells a blank cell from
// a blank cell with the cursor on it.
bool IsCursorOver(const Image& on, const Image& off, int row, int col)
{
    int x0 = col * CellWidth, y0 = row * CellHeight;
    uint32_t most = MostColour(on, row, col);
    bool any = false;
    for (int y = 0; y < CellHeight; ++y) {
        size_t at = size_t(((y0 + y) * on.width + x0) * 3);
        if (memcmp(&on.rgb[at], &off.rgb[at], CellWidth * 3) == 0) continue;
        if (!RowUniform(on, row, col, y) || PixelRgb(on, x0, y0 + y) == most) return false;
        any = true;
    }
    return any;
}

// A blinking character: `on` shows it in two colours, `off` is all in one
// of them, the background.
bool IsBlinkOf(const Image& on, const Image& off, int row, int col)
{
    std::vector<uint32_t> bare = CellColours(off, row, col, 2), shown = CellColours(on, row, col, 3);
    return bare.size() == 1 && shown.size() == 2 && (shown[0] == bare[0] || shown[1] == bare[0]);
}

void CopyCell(Image* to, const Image& from, int row, int col)
{
    for (int y = 0; y < CellHeight; ++y) {
        size_t at = size_t(((row * CellHeight + y) * from.width + col * CellWidth) * 3);
        memcpy(&to->rgb[at], &from.rgb[at], CellWidth * 3);
    }
}
} // namespace

FrameVerdict JudgeFrames(const std::vector<const Image*>& frames)
{
    FrameVerdict v;
    if (frames.empty()) return v;
    const Image& last = *frames.back();
    for (int row = 0; row < ScreenRows; ++row)
        for (int col = 0; col < ScreenCols; ++col) {
            // The pictures of this cell other than the newest: one at most.
            const Image* other = nullptr;
            for (const Image* f : frames)
                if (!SameCellRgb(*f, last, row, col)) {
                    if (other && !SameCellRgb(*f, *other, row, col)) return v;
                    other = f;
                }
            if (!other) continue;
            if (v.cursorRow == 0 && IsCursorOver(last, *other, row, col)) v.cursorOff = other;
            else if (v.cursorRow == 0 && IsCursorOver(*other, last, row, col)) v.cursorOff = &last;
            else if (IsBlinkOf(last, *other, row, col)) v.blinkOn.push_back({row * ScreenCols + col, &last});
            else if (IsBlinkOf(*other, last, row, col)) v.blinkOn.push_back({row * ScreenCols + col, other});
            else return v;   // still being drawn
            if (v.cursorOff && v.cursorRow == 0) {
                v.cursorRow = row + 1;
                v.cursorCol = col + 1;
            }
        }
    v.steady = true;
    return v;
}

Image SettledImage(const std::vector<const Image*>& frames, const FrameVerdict& verdict)
{
    Image result = *frames.back();
    if (verdict.cursorOff) CopyCell(&result, *verdict.cursorOff, verdict.cursorRow - 1, verdict.cursorCol - 1);
    for (auto& [cell, on] : verdict.blinkOn) CopyCell(&result, *on, cell / ScreenCols, cell % ScreenCols);
    return result;
}

} // namespace dosbox
