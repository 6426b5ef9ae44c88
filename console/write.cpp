// Text output at the cursor, in the current window and attribute, as a
// terminal would: CR, LF, BS and BEL act, LF on the bottom row scrolls the
// window, text wraps at the window's right edge.
#include "console/video.h"
#include "platform/platform.h"

using namespace video;

namespace {
// The cursor while a text is written; the hardware cursor is moved once at
// the end of each write.
struct WriteCursor {
    uint8_t col, row;
};

void ScrollWindowUp()
{
    uint16_t seg = VideoSegment();
    uint16_t width = uint16_t((Window.right - Window.left + 1) * 2);
    for (uint8_t row = Window.top; row < Window.bottom; ++row)
        FarMove(seg, CellOffset(Window.left, row), seg, CellOffset(Window.left, uint8_t(row + 1)), width);
    uint16_t last = CellOffset(Window.left, Window.bottom);
    for (uint16_t i = 0; i < width; i += 2) PokeWord(seg, uint16_t(last + i), uint16_t(CurrentAttr << 8 | ' '));
}

void LineFeed(WriteCursor& c)
{
    if (c.row < Window.bottom)
        ++c.row;
    else
        ScrollWindowUp();
}

void Put(WriteCursor& c, char ch)
{
    switch (ch) {
    case '\r': c.col = Window.left; return;
    case '\n': LineFeed(c); return;
    case '\b': if (c.col > Window.left) --c.col; return;
    case '\a':   // the bell, as the BIOS sounds it: 896 Hz (divisor 1331), half a second
        Beep(896, 500);
        return;
    default: break;
    }
    PutCell(c.col, c.row, uint8_t(ch), CurrentAttr);
    if (++c.col > Window.right) {
        c.col = Window.left;
        LineFeed(c);
    }
}

WriteCursor StartWrite()
{
    WriteCursor c{CursorColumnAbs(), CursorRowAbs()};
    if (c.col < Window.left || c.col > Window.right) c.col = Window.left;
    if (c.row < Window.top || c.row > Window.bottom) c.row = Window.top;
    return c;
}
} // namespace

void ConsoleWrite(char ch)
{
    WriteCursor c = StartWrite();
    Put(c, ch);
    MoveCursorAbs(c.col, c.row);
}

void ConsoleWrite(TextView s)
{
    WriteCursor c = StartWrite();
    for (uint8_t i = 0; i < s.length; ++i) Put(c, s.chars[i]);
    MoveCursorAbs(c.col, c.row);
}

void ConsoleWriteLine() { ConsoleWrite(LiteralText("\r\n")); }

void FormatInt(int32_t value, NumberText& out)
{
    char text[11];   // "-2147483648"
    uint8_t start = sizeof text;
    uint32_t magnitude = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
    do {
        text[--start] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0) text[--start] = '-';
    out.Assign(TextView{text + start, uint8_t(sizeof text - start)});
}

void ConsoleWrite(int32_t value, uint8_t width)
{
    NumberText text{};
    FormatInt(value, text);
    for (; width > text.length; --width) ConsoleWrite(' ');
    ConsoleWrite(text.View());
}
