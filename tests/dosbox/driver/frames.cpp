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

// The first pixel line of a cell in which two frames differ (absolute).
int FirstDifferentLine(const Image& a, const Image& b, int row, int col)
{
    for (int y = 0; y < CellHeight; ++y) {
        size_t at = size_t(((row * CellHeight + y) * a.width + col * CellWidth) * 3);
        if (memcmp(&a.rgb[at], &b.rgb[at], CellWidth * 3) != 0) return row * CellHeight + y;
    }
    return row * CellHeight;
}

void CopyCell(Image* to, const Image& from, int row, int col)
{
    for (int y = 0; y < CellHeight; ++y) {
        size_t at = size_t(((row * CellHeight + y) * from.width + col * CellWidth) * 3);
        memcpy(&to->rgb[at], &from.rgb[at], CellWidth * 3);
    }
}

// The cells in which two frames differ, up to two (more make no difference).
int DifferingCells(const Image& a, const Image& b, int found[2])
{
    int n = 0;
    for (int row = 0; row < ScreenRows && n < 2; ++row)
        for (int col = 0; col < ScreenCols && n < 2; ++col)
            if (!SameCellRgb(a, b, row, col)) found[n++] = row * ScreenCols + col;
    return n;
}
} // namespace

void StillScreen::Restart(const Image& frame, long long atMs)
{
    first_ = last_ = frame;
    frames_ = 1;
    moving_ = -1;
    firstAt_ = lastAt_ = atMs;
}

void StillScreen::Add(const Image& frame, long long atMs)
{
    if (frames_ == 0 || frame.width != first_.width || frame.height != first_.height) {
        Restart(frame, atMs);
        return;
    }
    int cells[2];
    int n = DifferingCells(frame, first_, cells);
    bool agrees = n == 0;
    if (n == 1 && moving_ < 0) {
        int row = cells[0] / ScreenCols, col = cells[0] % ScreenCols;
        if (IsCursorOver(frame, first_, row, col)) otherIsBare_ = false;
        else if (IsCursorOver(first_, frame, row, col)) otherIsBare_ = true;
        else return Restart(frame, atMs);
        moving_ = cells[0];
        other_ = frame;
        cursorLine_ = FirstDifferentLine(frame, first_, row, col);
        agrees = true;
    } else if (n == 1 && cells[0] == moving_) {
        agrees = SameCellRgb(frame, other_, moving_ / ScreenCols, moving_ % ScreenCols);
    }
    if (!agrees) return Restart(frame, atMs);
    last_ = frame;
    lastAt_ = atMs;
    ++frames_;
}

Image StillScreen::Bare() const
{
    Image result = last_;
    if (moving_ >= 0) CopyCell(&result, otherIsBare_ ? other_ : first_, moving_ / ScreenCols, moving_ % ScreenCols);
    return result;
}

bool StillScreen::Differs(const Image& frame) const
{
    if (frames_ == 0 || frame.width != first_.width || frame.height != first_.height) return true;
    int cells[2];
    int n = DifferingCells(frame, first_, cells);
    if (n == 0) return false;
    return n > 1 || cells[0] != moving_ ||
           !SameCellRgb(frame, other_, moving_ / ScreenCols, moving_ % ScreenCols);
}

} // namespace dosbox
