// The text screen: the video mode as the BIOS data area reports it, and
// characters written straight into video memory (B800h, or B000h in the
// monochrome mode 7) on the active page, never through the BIOS.
#include "console/video.h"
#include "platform/platform.h"

using namespace video;

TextAttr CurrentAttr = 0x07;
uint8_t VideoMode;
uint8_t ScreenColumns = 80;
uint8_t ScreenRows = 25;
bool IsTextMode = true;
uint8_t HerculesKind;
ConsoleWindow Window = {1, 1, 80, 25};

uint16_t VideoSegment() { return VideoMode == 7 ? 0xB000 : 0xB800; }

namespace {
// A Hercules card toggles bit 7 of its status port 3BAh with the vertical
// retrace, which an IBM monochrome adapter leaves still; bits 4-6 then tell
// the Plus (001b) and the InColor (101b) apart. The loop samples the port
// for a few frames' worth of reads; it times nothing.
uint8_t DetectHercules()
{
    constexpr uint16_t StatusPort = 0x3BA;
    uint8_t first = InPort(StatusPort) & 0x80;
    for (uint16_t i = 0; i < 0x8000; ++i) {
        uint8_t status = InPort(StatusPort);
        if ((status & 0x80) != first) {
            switch (status & 0x70) {
            case 0x10: return 2;   // Hercules Plus
            case 0x50: return 3;   // Hercules InColor
            default: return 1;
            }
        }
    }
    return 0;
}
} // namespace

void RefreshVideoState()
{
    VideoMode = BDA_GET(VideoMode) & 0x7F;
    ScreenColumns = uint8_t(BDA_GET(Columns));
    // Only EGA and later BIOSes keep the row count; older ones leave 0.
    uint8_t lastRow = BDA_GET(RowsMinusOne);
    ScreenRows = lastRow ? uint8_t(lastRow + 1) : 25;
    IsTextMode = VideoMode <= 3 || VideoMode == 7;
    HerculesKind = VideoMode == 7 ? DetectHercules() : 0;
    Window = {1, 1, ScreenColumns, ScreenRows};
}

INIT_CODE void InitConsole()
{
    RefreshVideoState();
    uint8_t attr = PeekByte(VideoSegment(), uint16_t(CellOffset(CursorColumnAbs(), CursorRowAbs()) + 1));
    CurrentAttr = attr & 0x7F;
}

uint16_t video::CellOffset(uint8_t col, uint8_t row)
{
    return uint16_t(BDA_GET(PageStart) + ((row - 1) * ScreenColumns + (col - 1)) * 2);
}

uint8_t ScreenChar(uint8_t col, uint8_t row) { return PeekByte(VideoSegment(), CellOffset(col, row)); }

void video::PutCell(uint8_t col, uint8_t row, uint8_t ch, TextAttr attr)
{
    PokeWord(VideoSegment(), CellOffset(col, row), uint16_t(attr << 8 | ch));
}

// --- direct cell writes ------------------------------------------------------------

void PutText(TextView s, uint8_t row, uint8_t col, TextAttr attr)
{
    if (row < 1 || row > ScreenRows || col < 1) return;
    for (uint8_t i = 0; i < s.length && col + i <= ScreenColumns; ++i)
        PutCell(uint8_t(col + i), row, uint8_t(s.chars[i]), attr);
}

bool IsMonochrome() { return (VideoMode == 2 || VideoMode == 7) && HerculesKind != 3; }

namespace {
// The monochrome adapter knows normal, bright, reverse and blink: any
// background becomes reverse video, any foreground normal or bright.
TextAttr MonochromeOf(TextAttr a)
{
    TextAttr blink = a & 0x80;
    if (a & 0x70) return TextAttr(blink | 0x70);
    if ((a & 0x0F) == 0) return blink;
    return TextAttr(blink | ((a & 0x08) ? 0x0F : 0x07));
}
} // namespace

void PutTextInWindow(TextView s, uint8_t row, uint8_t col, TextAttr attr)
{
    if (IsMonochrome()) attr = MonochromeOf(attr);
    unsigned absRow = Window.top + row - 1u;
    if (row < 1 || col < 1 || absRow > Window.bottom) return;
    for (uint8_t i = 0; i < s.length; ++i) {
        unsigned absCol = Window.left + col - 1 + i;
        if (absCol > Window.right) break;
        PutCell(uint8_t(absCol), uint8_t(absRow), uint8_t(s.chars[i]), attr);
    }
}

// The marks nest: each one remembers the attribute it replaced, and the
// same mark again goes back to it.
void PutTextMarked(TextView s, uint8_t row, uint8_t col, const TextAttr attrs[4])
{
    if (row < 1 || row > ScreenRows || col < 1) return;
    uint8_t before[8];
    uint8_t depth = 0, current = 0;
    for (uint8_t i = 0; i < s.length && col <= ScreenColumns; ++i) {
        uint8_t ch = uint8_t(s.chars[i]);
        if (ch >= 1 && ch <= 3) {
            if (ch == current) {
                current = depth ? before[--depth] : 0;
            } else {
                if (depth < sizeof before) before[depth++] = current;
                current = ch;
            }
            continue;
        }
        PutCell(col++, row, ch, attrs[current]);
    }
}

// --- screen rectangles -------------------------------------------------------------

namespace {
bool RectOnScreen(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2)
{
    return x1 >= 1 && y1 >= 1 && x1 <= x2 && y1 <= y2 && x2 <= ScreenColumns && y2 <= ScreenRows;
}
} // namespace

bool SaveScreenRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, bool allocate, FarPtr& buf)
{
    if (allocate || !RectOnScreen(x1, y1, x2, y2)) return false;
    uint16_t rowBytes = uint16_t((x2 - x1 + 1) * 2);
    uint16_t off = buf.offset;
    for (uint8_t row = y1; row <= y2; ++row, off = uint16_t(off + rowBytes))
        FarMove(buf.segment, off, VideoSegment(), CellOffset(x1, row), rowBytes);
    return true;
}

void RestoreScreenRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, bool, FarPtr& buf)
{
    // Nothing was allocated, so there is nothing to give back on release.
    if (!RectOnScreen(x1, y1, x2, y2)) return;
    uint16_t rowBytes = uint16_t((x2 - x1 + 1) * 2);
    uint16_t off = buf.offset;
    for (uint8_t row = y1; row <= y2; ++row, off = uint16_t(off + rowBytes))
        FarMove(VideoSegment(), CellOffset(x1, row), buf.segment, off, rowBytes);
}
