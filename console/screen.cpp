// The text screen: the video mode as the BIOS data area reports it, the
// current window and attribute, and the hardware cursor. Characters go
// straight into video memory (B800h, or B000h in monochrome mode 7); the
// cursor is read from the BIOS data area and moved through interrupt 10h,
// so the BIOS and the CRT controller agree on it.
#include "console/console.h"
#include "platform/platform.h"

namespace {
constexpr uint16_t Bda = 0x0040;
constexpr uint16_t BdaVideoMode = 0x49;
constexpr uint16_t BdaColumns = 0x4A;
constexpr uint16_t BdaPageStart = 0x4E;
constexpr uint16_t BdaCursorPos = 0x50;
constexpr uint16_t BdaActivePage = 0x62;
constexpr uint16_t BdaRowsMinusOne = 0x84;
} // namespace

TextAttr CurrentAttr = 0x07;
uint8_t VideoMode;
uint8_t ScreenColumns = 80;
uint8_t ScreenRows = 25;
bool IsTextMode = true;
uint8_t HerculesKind;
ConsoleWindow Window = {1, 1, 80, 25};

uint16_t VideoSegment() { return VideoMode == 7 ? 0xB000 : 0xB800; }

void RefreshVideoState()
{
    VideoMode = PeekByte(Bda, BdaVideoMode) & 0x7F;
    ScreenColumns = PeekByte(Bda, BdaColumns);
    // Only EGA and later BIOSes keep the row count; older ones leave 0.
    uint8_t lastRow = PeekByte(Bda, BdaRowsMinusOne);
    ScreenRows = lastRow ? uint8_t(lastRow + 1) : 25;
    IsTextMode = VideoMode <= 3 || VideoMode == 7;
    Window = {1, 1, ScreenColumns, ScreenRows};
}

static uint16_t CellOffset(uint8_t col, uint8_t row)
{
    return uint16_t(PeekWord(Bda, BdaPageStart) + ((row - 1) * ScreenColumns + (col - 1)) * 2);
}

static uint16_t CursorWord()
{
    return PeekWord(Bda, uint16_t(BdaCursorPos + 2 * PeekByte(Bda, BdaActivePage)));
}

uint8_t CursorColumnAbs() { return uint8_t((CursorWord() & 0xFF) + 1); }
uint8_t CursorRowAbs() { return uint8_t((CursorWord() >> 8) + 1); }

void MoveCursorAbs(uint8_t col, uint8_t row)
{
    if (col < 1 || col > ScreenColumns || row < 1 || row > ScreenRows) return;
    Regs r;
    InitRegs(r);
    r.ah = 0x02;
    r.bh = PeekByte(Bda, BdaActivePage);
    r.dh = uint8_t(row - 1);
    r.dl = uint8_t(col - 1);
    intcall(0x10, r, nullptr);
}

void InitConsole()
{
    RefreshVideoState();
    uint8_t attr = PeekByte(VideoSegment(), uint16_t(CellOffset(CursorColumnAbs(), CursorRowAbs()) + 1));
    CurrentAttr = attr & 0x7F;
}

void SetBright() { CurrentAttr |= 0x08; }
void SetDim() { CurrentAttr &= 0x77; }

// --- output at the cursor ---------------------------------------------------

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
    case '\a': return;   // the bell: sounded by the speaker services
    default: break;
    }
    PokeWord(VideoSegment(), CellOffset(c.col, c.row), uint16_t(CurrentAttr << 8 | uint8_t(ch)));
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

void ConsoleWriteLine() { ConsoleWrite(TextView{"\r\n", 2}); }
