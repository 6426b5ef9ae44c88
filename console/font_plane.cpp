#include "console/font_plane.h"
#include "platform/bda.h"
#include "platform/platform.h"

namespace {
constexpr uint8_t SynchronousReset = 0x01, Running = 0x03;
constexpr uint8_t CharMapSelect = 0x03;
// The reset register's slots: written, never read.
constexpr uint8_t FirstReset = 0, SecondReset = 3;

// INT 10h AX=1A00h's display codes of a VGA, monochrome and colour, and of
// an EGA, colour and monochrome.
constexpr uint8_t VgaMonochrome = 0x07, VgaColour = 0x08;
constexpr uint8_t EgaColour = 0x04, EgaMonochrome = 0x05;

uint8_t ReadRegister(uint16_t port, uint8_t index)
{
    OutPort(port, index);
    return InPort(uint16_t(port + 1));
}

} // namespace

const uint8_t FontRegisterIndex[FontRegisterCount] = {0x00, 0x02, 0x04, 0x00, 0x04, 0x05, 0x06};

const uint8_t FontPlaneValues[FontRegisterCount] = {
    SynchronousReset,
    0x04,      // map mask: plane 2 alone
    0x07,      // memory mode: flat (no odd/even, no chain-4), 256 KB
    Running,
    0x02,      // read map: plane 2
    0x00,      // write mode 0, read mode 0, no odd/even
    0x04,      // 64 KB at A000h, no chaining, text
};

// A VGA BIOS answers AX=1A00h with AL = 1Ah and the active display in BL;
// an MCGA (0Ah-0Ch) has its font elsewhere, and an EGA behind a VGA BIOS
// is still an EGA. An EGA BIOS answers AH=12h BL=10h with its memory size
// in BL (0-3), where a BIOS without one leaves BL as it was; bit 3 of
// 0040:0087 set: another adapter (an MDA or CGA beside the EGA) has the
// display.
FontAdapter ActiveFontAdapter()
{
    Regs r;
    InitRegs(r);
    r.ax = 0x1A00;
    intcall(0x10, r, &r);
    uint8_t display = r.bl;
    if (r.al != 0x1A) {
        r.ax = 0x1200;
        r.bx = 0x0010;
        intcall(0x10, r, &r);
        if (r.bl == 0x10 || (BDA_GET(EgaControl) & 0x08)) return FontAdapter::None;
        display = EgaColour;
    }
    if (display == VgaMonochrome || display == VgaColour) return FontAdapter::Vga;
    return display == EgaColour || display == EgaMonochrome ? FontAdapter::Ega : FontAdapter::None;
}

FontRegisters TextRegisters;

void ReadFontRegisters()
{
    FontRegisters& s = TextRegisters;
    s.sequencerIndex = InPort(SequencerIndex);
    s.graphicsIndex = InPort(GraphicsIndex);
    for (uint8_t i = 0; i < FontRegisterCount; ++i)
        s.value[i] = ReadRegister(FontRegisterPort(i), FontRegisterIndex[i]);
    s.value[FirstReset] = SynchronousReset;
    s.value[SecondReset] = Running;
    s.charMapSelect = ReadRegister(SequencerIndex, CharMapSelect);
}

// The EGA's registers are write-only, so its text mode is put back as its
// BIOS sets every text mode: planes 0 and 1 (characters and attributes),
// odd/even addressing, character map 0 for both sets, the memory at B800h
// (B000h on the monochrome monitor). A program that changed them on an EGA
// cannot be asked what it set.
void SetEgaTextRegisters(bool monochrome)
{
    static const FontRegisters EgaText = {{SynchronousReset, 0x03, 0x03, Running, 0x00, 0x10, 0x0E}, 0x00, 0x00, 0x00};
    TextRegisters = EgaText;
    if (monochrome) TextRegisters.value[6] = 0x0A;
}

void WriteFontRegisters(const uint8_t values[FontRegisterCount])
{
    for (uint8_t i = 0; i < FontRegisterCount; ++i) {
        uint16_t port = FontRegisterPort(i);
        OutPort(port, FontRegisterIndex[i]);
        OutPort(uint16_t(port + 1), values[i]);
    }
}

void CloseFontPlane()
{
    WriteFontRegisters(TextRegisters.value);
    OutPort(SequencerIndex, TextRegisters.sequencerIndex);
    OutPort(GraphicsIndex, TextRegisters.graphicsIndex);
}
