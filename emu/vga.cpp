// The VGA's sequencer and graphics controller, and plane 2, where the
// character generator keeps the font in text mode. The EGA has the same
// registers and planes, but its registers cannot be read: a program there
// writes the text-mode values back.
//
// In text mode the text cells (planes 0 and 1) stay where this machine has
// always kept them, in its memory at B800h (B000h monochrome); plane 2 is
// storage of its own. A program reaches the font the way it does on a VGA:
// sequencer 02h=04h, 04h=07h and graphics controller 04h=02h, 05h=00h,
// 06h=04h map plane 2 at A000h with odd/even off. Then plane 2 is copied
// into A000h-AFFFh, where the CPU reads and writes it at full speed, and
// copied back when the graphics controller maps B800h (or B000h) again.
// Meanwhile B000h-BFFFh are not decoded: what is stored there is lost, as
// on the card (a timer handler writing the screen then writes nothing).
#include <algorithm>
#include <cstring>
#include "emu/machine.h"

namespace emu {

namespace {
constexpr uint32_t TextWindowEnd = 0xC0000;   // A000h-BFFFh: the card's whole window
} // namespace

uint8_t Machine::Plane2(uint32_t offset) const
{
    offset &= VgaPlaneSize - 1;
    return fontWindowOpen_ ? memory_[FontWindowBase + offset] : plane2_[offset];
}

void Machine::SetPlane2(uint32_t offset, uint8_t v)
{
    offset &= VgaPlaneSize - 1;
    (fontWindowOpen_ ? memory_[FontWindowBase + offset] : plane2_[offset]) = v;
}

std::vector<uint8_t> Machine::Plane2Copy() const
{
    if (!fontWindowOpen_) return plane2_;
    return std::vector<uint8_t>(memory_.begin() + FontWindowBase, memory_.begin() + FontWindowBase + VgaPlaneSize);
}

// The values a VGA BIOS programs for each mode (those this machine reads).
void Machine::VgaModeRegisters(uint8_t mode)
{
    bool text = mode <= 3 || mode == 7;
    uint8_t seq[5] = {0x03, uint8_t(mode <= 1 ? 0x08 : 0x00), 0x03, 0x00, TextMemoryMode};
    uint8_t gc[9] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, uint8_t(mode == 7 ? 0x0A : 0x0E), 0x00, 0xFF};
    if (!text) {
        seq[2] = 0x0F;
        seq[4] = mode == 0x13 ? 0x0E : 0x06;
        gc[5] = mode == 0x13 ? 0x40 : mode == 0x12 ? 0x00 : 0x30;
        gc[6] = mode >= 0x0D ? 0x05 : mode == 6 ? 0x0D : 0x0F;
    }
    std::memcpy(vga_.seq, seq, sizeof seq);
    std::memcpy(vga_.gc, gc, sizeof gc);
    UpdateFontWindow();
}

uint8_t Machine::VgaIn(uint16_t port)
{
    switch (port) {
    case 0x3C4: return vga_.seqIndex;
    case 0x3C5: return vga_.seqIndex < 5 ? vga_.seq[vga_.seqIndex] : 0x00;
    case 0x3CE: return vga_.gcIndex;
    case 0x3CF: return vga_.gcIndex < 9 ? vga_.gc[vga_.gcIndex] : 0x00;
    default: return 0xFF;
    }
}

void Machine::VgaOut(uint16_t port, uint8_t v)
{
    switch (port) {
    // Every bit is kept as written, reserved ones too, as DOSBox keeps them.
    case 0x3C4: vga_.seqIndex = v; break;
    case 0x3C5:
        if (vga_.seqIndex < 5) vga_.seq[vga_.seqIndex] = v;
        break;
    case 0x3CE: vga_.gcIndex = v; break;
    case 0x3CF:
        if (vga_.gcIndex < 9) vga_.gc[vga_.gcIndex] = v;
        break;
    default: return;
    }
    UpdateFontWindow();
}

// Plane 2 is in the window while the graphics controller maps A000h in
// alphanumeric mode and the sequencer addresses the planes sequentially.
// The read map select and the map mask are kept and read back, but the
// window always holds plane 2: in text mode that is the one plane a
// program maps there, for the font.
void Machine::UpdateFontWindow()
{
    uint8_t misc = vga_.gc[6];
    bool open = config_.HasFont() && !(misc & 0x01) && (misc & 0x0C) <= 0x04 && (vga_.seq[4] & 0x04);
    if (open == fontWindowOpen_) return;
    uint8_t* window = memory_.data() + FontWindowBase;
    if (open) {
        ++fontStats_.opens;
        fontOpenedAt_ = clock_;
        underWindow_.assign(window, memory_.data() + TextWindowEnd);
        std::memcpy(window, plane2_.data(), VgaPlaneSize);
    } else {
        std::memcpy(plane2_.data(), window, VgaPlaneSize);
        std::memcpy(window, underWindow_.data(), underWindow_.size());
        uint64_t stretch = clock_ - fontOpenedAt_;
        fontStats_.clocksOpen += stretch;
        fontStats_.longestClocks = std::max(fontStats_.longestClocks, stretch);
    }
    fontWindowOpen_ = open;
    // Code translated from the window's old contents must not run again.
    Dos& dos = dos_;
    if (dos.codeWritten) dos.codeWritten(dos.codeWrittenCtx, FontWindowBase, TextWindowEnd - FontWindowBase);
}

} // namespace emu
