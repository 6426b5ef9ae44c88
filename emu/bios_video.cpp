// BIOS interrupt 10h: the text modes 0, 1 (40 x 25), 2, 3 (80 x 25, colour
// at B800h) and 7 (80 x 25, monochrome at B000h); cursor position and shape
// kept in the BIOS data area as a real BIOS keeps them.
#include <algorithm>
#include "emu/bda.h"
#include "emu/machine.h"

namespace emu {

namespace {
struct ModeInfo {
    uint8_t columns;
    uint16_t segment;
    uint8_t cursorStart, cursorEnd;
};

ModeInfo InfoOf(uint8_t mode)
{
    switch (mode) {
    case 0: case 1: return {40, 0xB800, 6, 7};
    case 7: return {80, 0xB000, 11, 12};
    default: return {80, 0xB800, 6, 7};
    }
}
} // namespace

uint16_t Machine::VideoSegment() const { return Bda8(bda::VideoMode) == 7 ? 0xB000 : 0xB800; }

uint32_t Machine::CellAddress(int row, int col) const
{
    int columns = Bda16(bda::ScreenColumns);
    return Linear(VideoSegment(), Bda16(bda::PageStart)) + uint32_t(((row - 1) * columns + (col - 1)) * 2);
}

uint8_t Machine::CharAt(int row, int col) const { return Read8(CellAddress(row, col)); }
uint8_t Machine::AttrAt(int row, int col) const { return Read8(CellAddress(row, col) + 1); }

void Machine::SetCell(int row, int col, uint8_t ch, uint8_t attr)
{
    Write8(CellAddress(row, col), ch);
    Write8(CellAddress(row, col) + 1, attr);
}

void Machine::SetVideoMode(uint8_t mode)
{
    ModeInfo m = InfoOf(mode);
    SetBda8(bda::VideoMode, mode);
    SetBda16(bda::ScreenColumns, m.columns);
    SetBda16(bda::PageSize, uint16_t(m.columns * 25 * 2 == 4000 ? 4096 : 2048));
    SetBda16(bda::PageStart, 0);
    for (int p = 0; p < 8; ++p) SetBda16(uint16_t(bda::CursorPos + 2 * p), 0);
    SetBda8(bda::CursorStartLine, m.cursorStart);
    SetBda8(bda::CursorEndLine, m.cursorEnd);
    SetBda8(bda::ActivePage, 0);
    SetBda16(bda::CrtcPort, mode == 7 ? 0x3B4 : 0x3D4);
    SetBda8(bda::RowsMinusOne, 24);
    SetBda16(bda::CharHeight, mode == 7 ? 14 : 16);
    for (uint32_t a = 0; a < 0x8000; a += 2) {
        Write8(Linear(m.segment, 0) + a, ' ');
        Write8(Linear(m.segment, 0) + a + 1, 0x07);
    }
}

void Machine::ScrollWindow(int lines, bool up, int top, int left, int bottom, int right, uint8_t attr)
{
    int height = bottom - top + 1;
    if (lines == 0 || lines > height) lines = height;
    for (int i = 0; i < height; ++i) {
        int row = up ? top + i : bottom - i;
        int from = up ? row + lines : row - lines;
        bool inside = up ? from <= bottom : from >= top;
        for (int col = left; col <= right; ++col) {
            if (inside)
                SetCell(row, col, CharAt(from, col), AttrAt(from, col));
            else
                SetCell(row, col, ' ', attr);
        }
    }
}

void Machine::Int10(Regs& r)
{
    int columns = Bda16(bda::ScreenColumns);
    int rows = Bda8(bda::RowsMinusOne) + 1;
    uint8_t page = Bda8(bda::ActivePage);
    uint16_t cursorField = uint16_t(bda::CursorPos + 2 * (r.bh & 7));
    switch (r.ah) {
    case 0x00:   // set video mode
        SetVideoMode(r.al & 0x7F);
        break;
    case 0x01:   // set cursor shape: CH start line, CL end line
        SetBda8(bda::CursorStartLine, r.ch);
        SetBda8(bda::CursorEndLine, r.cl);
        break;
    case 0x02:   // set cursor position of page BH: DH row, DL column
        SetBda16(cursorField, uint16_t(r.dh << 8 | r.dl));
        break;
    case 0x03: { // get cursor position and shape
        uint16_t pos = Bda16(cursorField);
        r.dh = uint8_t(pos >> 8);
        r.dl = uint8_t(pos);
        r.ch = Bda8(bda::CursorStartLine);
        r.cl = Bda8(bda::CursorEndLine);
        break;
    }
    case 0x06:   // scroll window up / down: AL lines (0 = clear), BH fill attribute
    case 0x07:
        ScrollWindow(r.al, r.ah == 0x06, r.ch + 1, r.cl + 1, std::min(r.dh + 1, rows),
                     std::min(r.dl + 1, columns), r.bh);
        break;
    case 0x08: { // read character and attribute at the cursor
        uint16_t pos = Bda16(uint16_t(bda::CursorPos + 2 * page));
        r.al = CharAt((pos >> 8) + 1, (pos & 0xFF) + 1);
        r.ah = AttrAt((pos >> 8) + 1, (pos & 0xFF) + 1);
        break;
    }
    case 0x09: { // write character AL, attribute BL, CX times at the cursor
        uint16_t pos = Bda16(uint16_t(bda::CursorPos + 2 * page));
        int row = (pos >> 8) + 1, col = (pos & 0xFF) + 1;
        for (int i = 0; i < r.cx && row <= rows; ++i) {
            SetCell(row, col, r.al, r.bl);
            if (++col > columns) { col = 1; ++row; }
        }
        break;
    }
    case 0x0F:   // get video mode: AL mode, AH columns, BH page
        r.al = Bda8(bda::VideoMode);
        r.ah = uint8_t(columns);
        r.bh = page;
        break;
    default:
        break;
    }
}

} // namespace emu
