#include "tests/dosbox/driver/frames.h"

#include <cstring>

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
bool IsCursorOver(const Image& on, const Image& off, int row, int col)
{
    int x0 = col * CellWidth, y0 = row * CellHeight;
    uint32_t counts[CellWidth * CellHeight];
    uint32_t colours[CellWidth * CellHeight];
    int kinds = 0;
    for (int y = 0; y < CellHeight; ++y)
        for (int x = 0; x < CellWidth; ++x) {
            uint32_t p = PixelRgb(on, x0 + x, y0 + y);
            int k = 0;
            while (k < kinds && colours[k] != p) ++k;
            if (k == kinds) { colours[kinds] = p; counts[kinds++] = 0; }
            ++counts[k];
        }
    uint32_t most = colours[0];
    for (int k = 1; k < kinds; ++k)
        if (counts[k] > counts[0]) { most = colours[k]; counts[0] = counts[k]; }

    bool any = false;
    for (int y = 0; y < CellHeight; ++y) {
        size_t at = size_t(((y0 + y) * on.width + x0) * 3);
        if (memcmp(&on.rgb[at], &off.rgb[at], CellWidth * 3) == 0) continue;
        if (!RowUniform(on, row, col, y) || PixelRgb(on, x0, y0 + y) == most) return false;
        any = true;
    }
    return any;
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
    // Cells that differ in any frame from the newest; two are already too many.
    std::vector<int> moving;
    for (int row = 0; row < ScreenRows && moving.size() < 2; ++row)
        for (int col = 0; col < ScreenCols && moving.size() < 2; ++col)
            for (const Image* f : frames)
                if (!SameCellRgb(*f, last, row, col)) {
                    moving.push_back(row * ScreenCols + col);
                    break;
                }
    if (moving.empty()) {
        v.steady = true;
        return v;
    }
    if (moving.size() > 1) return v;
    int row = moving[0] / ScreenCols, col = moving[0] % ScreenCols;
    // Two pictures of the cell only, one of them the other with the cursor.
    const Image* other = nullptr;
    for (const Image* f : frames)
        if (!SameCellRgb(*f, last, row, col)) {
            if (other && !SameCellRgb(*f, *other, row, col)) return v;
            other = f;
        }
    if (IsCursorOver(last, *other, row, col)) v.cursorOff = other;
    else if (IsCursorOver(*other, last, row, col)) v.cursorOff = &last;
    else return v;
    v.steady = true;
    v.cursorRow = row + 1;
    v.cursorCol = col + 1;
    return v;
}

Image SettledImage(const std::vector<const Image*>& frames, const FrameVerdict& verdict)
{
    Image result = *frames.back();
    if (verdict.cursorOff) CopyCell(&result, *verdict.cursorOff, verdict.cursorRow - 1, verdict.cursorCol - 1);
    return result;
}

} // namespace dosbox
