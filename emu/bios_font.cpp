// The VGA BIOS's character generator services, interrupt 10h function 11h,
// and its fonts: code page 437 at heights 16, 14 and 8, in the video ROM at
// C000h. A mode set loads the mode's font into map 0 of plane 2; 11h loads
// a font of the ROM or the caller's own into any map, chooses the maps the
// screen uses (03h) and tells where the ROM's fonts are (30h). The loads
// with 10h added (1110h, 1111h, 1112h, 1114h) also set the rows for the new
// height, as the BIOS reprograms the CRT controller: 400 scan lines (350 in
// the monochrome mode) over the height, into 0040:0084 and 0040:0085.
#include <algorithm>
#include <cstring>
#include "emu/bda.h"
#include "emu/machine.h"

extern "C" const uint8_t emu_font_8[], emu_font_14[], emu_font_16[];

namespace emu {

namespace {
constexpr uint16_t VideoRomSegment = 0xC000;
// Where the fonts lie in the video ROM.
constexpr uint16_t Font8At = 0x0000, Font14At = 0x0800, Font16At = 0x1600;
// The tables of 9-dot replacements (functions 1130h BH=05h and 07h): each
// entry a code and its glyph, ended by a code 00h. This ROM has none.
constexpr uint16_t Alternate14At = 0x2600, Alternate16At = 0x2610;

const uint8_t* RomFont(int height) { return height == 8 ? emu_font_8 : height == 14 ? emu_font_14 : emu_font_16; }
uint16_t RomFontAt(int height) { return height == 8 ? Font8At : height == 14 ? Font14At : Font16At; }
} // namespace

void Machine::CopyVideoRom()
{
    for (int height : {8, 14, 16})
        std::memcpy(memory_.data() + Linear(VideoRomSegment, RomFontAt(height)), RomFont(height), 256u * height);
    Write8(Linear(VideoRomSegment, Alternate14At), 0);
    Write8(Linear(VideoRomSegment, Alternate16At), 0);
}

void Machine::LoadFont(const uint8_t* glyphs, int first, int count, int height, int map)
{
    uint32_t base = FontMapOffset(map & 7);
    for (int i = 0; i < count && first + i < 256; ++i)
        for (int row = 0; row < height && row < int(FontSlot); ++row)
            SetPlane2(base + uint32_t(first + i) * FontSlot + uint32_t(row), glyphs[i * height + row]);
}

void Machine::LoadRomFont(int height, int map) { LoadFont(RomFont(height), 0, 256, height, map); }

// The rows that fit the mode's scan lines at this height.
void Machine::SetCharHeight(int height)
{
    if (height <= 0 || height > int(FontSlot)) return;
    bool ega = config_.adapter == Adapter::Ega;
    int scanLines = ega || (Bda8(bda::VideoMode) & 0x7F) == 7 ? 350 : 400;
    int rows = scanLines / height;
    SetBda8(bda::RowsMinusOne, uint8_t(rows - 1));
    SetBda16(bda::CharHeight, uint16_t(height));
    SetBda16(bda::PageSize, uint16_t((rows * Bda16(bda::ScreenColumns) * 2 + 0xFF) & ~0xFF));
}

void Machine::Int10Font(Regs& r)
{
    // A load goes through the registers on a real card: the BIOS leaves the
    // index registers at the last ones it wrote (DOSBox-X's sequencer index
    // at 04h, DOSBox's at 02h, QEMU's at 00h), so a program that loads a
    // font must save and restore them around the call.
    uint8_t load = r.al & 0xEF;   // 00h-04h and 10h-14h
    if (r.al <= 0x14 && load <= 0x04 && load != 0x03) {
        vga_.seqIndex = 0x04;
        vga_.gcIndex = 0x06;
    }
    // The EGA has no font of 16 lines: no 04h, 14h, nor its pointers.
    bool ega = config_.adapter == Adapter::Ega;
    if (ega && ((r.al & 0xEF) == 0x04 || (r.al == 0x30 && r.bh >= 0x06))) return;
    switch (r.al) {
    case 0x00: case 0x10: {   // the caller's font: ES:BP, CX glyphs from code DX, BH bytes each, into map BL
        std::vector<uint8_t> glyphs(size_t(r.cx) * r.bh);
        for (size_t i = 0; i < glyphs.size(); ++i) glyphs[i] = Read8(Linear(r.es, uint16_t(r.bp + i)));
        LoadFont(glyphs.data(), r.dx, r.cx, r.bh, r.bl);
        if (r.al == 0x10) SetCharHeight(r.bh);
        break;
    }
    case 0x01: case 0x11: LoadRomFont(14, r.bl); if (r.al == 0x11) SetCharHeight(14); break;
    case 0x02: case 0x12: LoadRomFont(8, r.bl); if (r.al == 0x12) SetCharHeight(8); break;
    case 0x04: case 0x14: LoadRomFont(16, r.bl); if (r.al == 0x14) SetCharHeight(16); break;
    case 0x03:   // the character map select register: maps A and B
        vga_.seq[3] = r.bl & 0x3F;
        break;
    case 0x30: { // font information: ES:BP a table, CX the height, DL the last row
        uint32_t vector = 0;
        switch (r.bh) {
        case 0x00: vector = Read32(0x1F * 4); break;
        case 0x01: vector = Read32(0x43 * 4); break;
        case 0x02: vector = uint32_t(VideoRomSegment) << 16 | Font14At; break;
        case 0x03: vector = uint32_t(VideoRomSegment) << 16 | Font8At; break;
        case 0x04: vector = uint32_t(VideoRomSegment) << 16 | uint16_t(Font8At + 128 * 8); break;
        case 0x05: vector = uint32_t(VideoRomSegment) << 16 | Alternate14At; break;
        case 0x06: vector = uint32_t(VideoRomSegment) << 16 | Font16At; break;
        case 0x07: vector = uint32_t(VideoRomSegment) << 16 | Alternate16At; break;
        default: return;
        }
        r.es = uint16_t(vector >> 16);
        r.bp = uint16_t(vector);
        r.cx = Bda16(bda::CharHeight);
        r.dl = Bda8(bda::RowsMinusOne);
        break;
    }
    default: break;
    }
}

} // namespace emu
