// The current window and attribute, and framed boxes.
#include "console/video.h"

using namespace video;

// The corners are inclusive, 1-based screen positions; a rectangle that fails the check leaves
// both the window and the cursor as they were.
void SetWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2)
{
    if (x1 < 1 || y1 < 1 || x1 > x2 || y1 > y2 || x2 > ScreenColumns || y2 > ScreenRows) return;
    Window = {x1, y1, x2, y2};
    MoveCursorAbs(x1, y1);
}

namespace {
void BlankRow(uint8_t row, uint8_t from, uint8_t to)
{
    // The counter is wider than the bounds, because an 8-bit one would wrap and never pass a `to`
    // of 255.
    for (unsigned col = from; col <= to; ++col) PutCell(uint8_t(col), row, ' ', CurrentAttr);
}
} // namespace

void ClearWindow()
{
    for (uint8_t row = Window.top; row <= Window.bottom; ++row) BlankRow(row, Window.left, Window.right);
    MoveCursorAbs(Window.left, Window.top);
}

void ClearToLineEnd()
{
    uint8_t col = CursorColumnAbs(), row = CursorRowAbs();
    // A cursor right of the window needs no test: BlankRow then starts past its end and writes
    // nothing.
    if (row < Window.top || row > Window.bottom || col < Window.left) return;
    BlankRow(row, col, Window.right);
}

void SetForeground(uint8_t c)
{
    // Blink is set anew each time: with attribute 17h, c = 30 gives 10h | 0Eh | 80h = 9Eh, and a
    // later c = 7 gives 17h again.
    CurrentAttr = TextAttr((CurrentAttr & 0x70) | (c & 0x0F) | (c > 15 ? 0x80 : 0));
}

void SetBackground(uint8_t c) { CurrentAttr = TextAttr((CurrentAttr & 0x8F) | (c & 7) << 4); }

void SetBright() { CurrentAttr |= 0x08; }
// Clears blink (80h) along with bright (08h), so 9Eh becomes 16h.
void SetDim() { CurrentAttr &= 0x77; }

namespace {
// Code page 866 box pieces: double horizontal, single vertical lines.
constexpr char FramePieces[] = "╒╕╘╛═│";
// These values index FramePieces, so both must keep the same order.
enum : uint8_t { TopLeft, TopRight, BottomLeft, BottomRight, Horizontal, Vertical };
uint8_t Piece(uint8_t which) { return uint8_t(FramePieces[which]); }
} // namespace

void DrawFramedBox(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, TextAttr frameAttr, TextAttr titleAttr,
                   TextView title)
{
    // A box needs at least two columns and two rows; its interior is left untouched.
    if (x1 >= x2 || y1 >= y2 || x2 > ScreenColumns || y2 > ScreenRows) return;
    for (unsigned col = x1 + 1u; col < x2; ++col) {
        PutCell(uint8_t(col), y1, Piece(Horizontal), frameAttr);
        PutCell(uint8_t(col), y2, Piece(Horizontal), frameAttr);
    }
    for (unsigned row = y1 + 1u; row < y2; ++row) {
        PutCell(x1, uint8_t(row), Piece(Vertical), frameAttr);
        PutCell(x2, uint8_t(row), Piece(Vertical), frameAttr);
    }
    PutCell(x1, y1, Piece(TopLeft), frameAttr);
    PutCell(x2, y1, Piece(TopRight), frameAttr);
    PutCell(x1, y2, Piece(BottomLeft), frameAttr);
    PutCell(x2, y2, Piece(BottomRight), frameAttr);
    uint8_t room = uint8_t(x2 - x1 - 1);
    if (title.length > room) title.length = room;
    // Drawn last, over the top edge: for columns 10 to 20, a 4-character title starts at 10 + (11
    // - 4) / 2 = 13, and one cut to 9 fills 11 to 19, sparing the corners.
    PutText(title, y1, uint8_t(x1 + (x2 - x1 + 1 - title.length) / 2), titleAttr);
}
