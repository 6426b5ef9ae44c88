// The hardware cursor. Its position is read from the BIOS data area and
// set through interrupt 10h, so the BIOS and the CRT controller agree on it;
// its shape is the pair of scan lines the BIOS programs into the CRTC.
#include "console/video.h"
#include "platform/platform.h"

using namespace video;

namespace {
bool shapeKept;
uint16_t keptShape;

uint16_t CursorWord()
{
    return BDA_GET_AT(CursorPos, BDA_GET(ActivePage));
}

// Interrupt 10h function 01h: CH first scan line, CL last; bit 5 of CH
// turns the cursor off.
void SetCursorShape(uint16_t shape)
{
    Regs r;
    InitRegs(r);
    r.ah = 0x01;
    r.cx = shape;
    intcall(0x10, r, nullptr);
    keptShape = shape;
    shapeKept = true;
}

bool InWindow(unsigned col, unsigned row)
{
    return col >= Window.left && col <= Window.right && row >= Window.top && row <= Window.bottom;
}
} // namespace

void video::ForgetCursorShape() { shapeKept = false; }

void video::KeepCursorShape()
{
    if (shapeKept && BDA_GET(CursorShape) != keptShape) SetCursorShape(keptShape);
}

uint8_t CursorColumnAbs() { return uint8_t((CursorWord() & 0xFF) + 1); }
uint8_t CursorRowAbs() { return uint8_t((CursorWord() >> 8) + 1); }
uint8_t CursorColumn() { return uint8_t(CursorColumnAbs() - Window.left + 1); }
uint8_t CursorRow() { return uint8_t(CursorRowAbs() - Window.top + 1); }

void MoveCursorAbs(uint8_t col, uint8_t row)
{
    if (col < 1 || col > ScreenColumns || row < 1 || row > ScreenRows) return;
    Regs r;
    InitRegs(r);
    r.ah = 0x02;
    r.bh = BDA_GET(ActivePage);
    r.dh = uint8_t(row - 1);
    r.dl = uint8_t(col - 1);
    intcall(0x10, r, nullptr);
}

void MoveCursor(uint8_t col, uint8_t row)
{
    unsigned absCol = Window.left + col - 1u, absRow = Window.top + row - 1u;
    if (col < 1 || row < 1 || !InWindow(absCol, absRow)) return;
    MoveCursorAbs(uint8_t(absCol), uint8_t(absRow));
}

void SetCursorNormal()
{
    if (ScreenRows > 25)
        SetCursorShape(0x0507);   // 8-line cells of the 43- and 50-row modes
    else if (VideoMode == 7)
        SetCursorShape(0x0B0C);   // 14-line monochrome cells
    else
        SetCursorShape(0x0607);
}

void SetCursorHidden() { SetCursorShape(0x2000); }

void SaveCursor(uint16_t& pos, uint16_t& shape)
{
    Regs r;
    InitRegs(r);
    r.ah = 0x03;
    r.bh = BDA_GET(ActivePage);
    intcall(0x10, r, &r);
    pos = uint16_t((r.dh + 1) << 8 | (r.dl + 1));
    shape = r.cx;
}

void RestoreCursor(uint16_t pos, uint16_t shape)
{
    MoveCursorAbs(uint8_t(pos), uint8_t(pos >> 8));
    SetCursorShape(shape);
}
