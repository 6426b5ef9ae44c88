// The mouse driver of interrupt 33h: a two-button mouse that records each
// call, with a text pointer drawn as the common drivers draw theirs. The
// driver writes into video memory behind the program's back: it keeps the
// cell under the pointer as it found it, shows the pointer by inverting the
// cell's colours (screen mask 77FFh, cursor mask 7700h: the character
// stays, blink and intensity are cleared), and on a move or a hide writes
// the kept cell back, whatever has been written there since.
#include "emu/bda.h"
#include "emu/machine.h"

namespace emu {

namespace {
bool TextMode(uint8_t mode) { return mode <= 3 || mode == 7; }
uint16_t Clamp(uint16_t v, uint16_t lo, uint16_t hi) { return v < lo ? lo : v > hi ? hi : v; }
} // namespace

void Machine::ResetPointer()
{
    ErasePointer();
    pointer_ = MousePointer{};
    pointer_.x = uint16_t((pointer_.maxX + 1) / 2);
    pointer_.y = uint16_t((pointer_.maxY + 1) / 2);
}

void Machine::ErasePointer()
{
    if (!pointer_.drawn) return;
    pointer_.drawn = false;
    SetCell(pointer_.drawnRow, pointer_.drawnCol, pointer_.savedChar, pointer_.savedAttr);
}

void Machine::DrawPointer()
{
    ErasePointer();
    if (pointer_.counter != 0 || !TextMode(Bda8(bda::VideoMode) & 0x7F)) return;
    uint16_t columns = Bda16(bda::ScreenColumns);
    int row = pointer_.y / 8 + 1, col = pointer_.x / (columns >= 80 ? 8 : 16) + 1;
    uint8_t lastRow = Bda8(bda::RowsMinusOne);
    if (row > (lastRow ? lastRow + 1 : 25) || col > columns) return;
    pointer_.drawn = true;
    pointer_.drawnRow = row;
    pointer_.drawnCol = col;
    pointer_.savedChar = CharAt(row, col);
    pointer_.savedAttr = AttrAt(row, col);
    SetCell(row, col, pointer_.savedChar, uint8_t((pointer_.savedAttr & 0x77) ^ 0x77));
}

void Machine::MoveMouse(int row, int col)
{
    uint16_t w = Bda16(bda::ScreenColumns) >= 80 ? 8 : 16;
    pointer_.x = Clamp(uint16_t((col - 1) * w), pointer_.minX, pointer_.maxX);
    pointer_.y = Clamp(uint16_t((row - 1) * 8), pointer_.minY, pointer_.maxY);
    DrawPointer();
}

void Machine::Int33(Regs& r)
{
    mouseCalls_.push_back({r.ax, r.bx, r.cx, r.dx});
    MousePointer& p = pointer_;
    switch (r.ax) {
    case 0x0000:   // reset: AX FFFFh installed, BX buttons; the pointer hidden, in the middle
        ResetPointer();
        r.ax = 0xFFFF;
        r.bx = 2;
        break;
    case 0x0001:   // show: the counter up to 0
        if (p.counter < 0) ++p.counter;
        DrawPointer();
        break;
    case 0x0002:   // hide
        --p.counter;
        ErasePointer();
        break;
    case 0x0003:   // position and buttons
        r.bx = 0;
        r.cx = p.x;
        r.dx = p.y;
        break;
    case 0x0004:   // set the position
        p.x = Clamp(r.cx, p.minX, p.maxX);
        p.y = Clamp(r.dx, p.minY, p.maxY);
        DrawPointer();
        break;
    case 0x0007:   // horizontal range, either limit first
    case 0x0008: { // vertical range
        uint16_t lo = r.cx < r.dx ? r.cx : r.dx, hi = r.cx < r.dx ? r.dx : r.cx;
        (r.ax == 0x0007 ? p.minX : p.minY) = lo;
        (r.ax == 0x0007 ? p.maxX : p.maxY) = hi;
        p.x = Clamp(p.x, p.minX, p.maxX);
        p.y = Clamp(p.y, p.minY, p.maxY);
        DrawPointer();
        break;
    }
    default:
        break;
    }
}

} // namespace emu
