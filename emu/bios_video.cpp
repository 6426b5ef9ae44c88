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

// Modes 0-3 and 7 are text; 4 (CGA 320 x 200), 6 (640 x 200) and 12h/13h
// (VGA) are graphics modes, whose memory is not cells.
ModeInfo InfoOf(uint8_t mode)
{
    switch (mode) {
    case 0: case 1: case 4: case 5: return {40, 0xB800, 6, 7};
    case 7: return {80, 0xB000, 11, 12};
    case 0x12: return {80, 0xA000, 6, 7};
    case 0x13: return {40, 0xA000, 6, 7};
    default: return {80, 0xB800, 6, 7};
    }
}

bool IsText(uint8_t mode) { return mode <= 3 || mode == 7; }
} // namespace

uint16_t Machine::VideoSegment() const { return InfoOf(Bda8(bda::VideoMode) & 0x7F).segment; }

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
    pointer_.drawn = false;   // the new mode's screen is blank: nothing to write back
    ModeInfo m = InfoOf(mode);
    if (config_.HasFont()) VgaModeRegisters(mode);
    SetBda8(bda::VideoMode, mode);
    SetBda16(bda::ScreenColumns, m.columns);
    SetBda16(bda::PageSize, IsText(mode) ? uint16_t(m.columns == 80 ? 4096 : 2048) : uint16_t(0x4000));
    SetBda16(bda::PageStart, 0);
    for (int p = 0; p < 8; ++p) SetBda16(uint16_t(bda::CursorPos + 2 * p), 0);
    SetBda8(bda::CursorStartLine, m.cursorStart);
    SetBda8(bda::CursorEndLine, m.cursorEnd);
    SetBda8(bda::ActivePage, 0);
    SetBda16(bda::CrtcPort, mode == 7 ? 0x3B4 : 0x3D4);
    // Only EGA and later keep the row count and character height.
    bool ega = config_.HasFont();
    int height = mode == 7 || config_.adapter == Adapter::Ega ? 14 : 16;
    SetBda8(bda::RowsMinusOne, ega ? 24 : 0);
    SetBda16(bda::CharHeight, uint16_t(ega ? height : 0));
    if (!IsText(mode)) {
        for (uint32_t a = 0; a < 0x10000; ++a) Write8(Linear(m.segment, 0) + a, 0);
        return;
    }
    if (ega) LoadRomFont(height, 0);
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

// Teletype output at the cursor of the active page: CR, LF, BS and BEL act,
// the line wraps, the screen scrolls with the attribute found at the cursor.
void Machine::Teletype(uint8_t c)
{
    int columns = Bda16(bda::ScreenColumns);
    int rows = Bda8(bda::RowsMinusOne) ? Bda8(bda::RowsMinusOne) + 1 : 25;
    uint16_t field = uint16_t(bda::CursorPos + 2 * Bda8(bda::ActivePage));
    uint16_t pos = Bda16(field);
    int row = (pos >> 8) + 1, col = (pos & 0xFF) + 1;
    switch (c) {
    case 0x07: return;
    case 0x08: if (col > 1) --col; break;
    case 0x0D: col = 1; break;
    case 0x0A: ++row; break;
    default:
        Write8(CellAddress(row, col), c);
        if (++col > columns) {
            col = 1;
            ++row;
        }
        break;
    }
    if (row > rows) {
        uint8_t attr = AttrAt(rows, std::min(col, columns));
        ScrollWindow(1, true, 1, 1, rows, columns, attr);
        row = rows;
    }
    SetBda16(field, uint16_t((row - 1) << 8 | (col - 1)));
}

void Machine::Int10(Regs& r)
{
    int columns = Bda16(bda::ScreenColumns);
    int rows = Bda8(bda::RowsMinusOne) ? Bda8(bda::RowsMinusOne) + 1 : 25;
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
    case 0x0A: { // write character AL, CX times at the cursor, attributes kept
        uint16_t pos = Bda16(uint16_t(bda::CursorPos + 2 * page));
        int row = (pos >> 8) + 1, col = (pos & 0xFF) + 1;
        for (int i = 0; i < r.cx && row <= rows; ++i) {
            Write8(CellAddress(row, col), r.al);
            if (++col > columns) { col = 1; ++row; }
        }
        break;
    }
    case 0x0E:   // teletype output
        Teletype(r.al);
        break;
    case 0x11:   // EGA/VGA: the character generator (bios_font.cpp)
        if (config_.HasFont()) Int10Font(r);
        break;
    case 0x12:   // EGA/VGA: alternate select, BL 10h: the configuration
        if (config_.HasFont() && r.bl == 0x10) {
            r.bh = Bda8(bda::VideoMode) == 7 ? 1 : 0;
            r.bl = 3;   // 256 KiB
            r.cx = 0x0009;
        }
        break;
    case 0x1A:   // VGA display combination: BL 08h colour, 07h monochrome
        if (config_.adapter == Adapter::Vga && r.al == 0x00) {
            r.al = 0x1A;
            r.bl = Bda8(bda::VideoMode) == 7 ? 0x07 : 0x08;
            r.bh = 0;
        }
        break;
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
