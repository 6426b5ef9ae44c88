// What the driver reads of the guest PC: the text screen's video memory
// (characters and attributes, from B8000h) and the BIOS data area
// (0040:0000, 256 bytes), with the few BIOS fields the scenarios need by
// name: cursor position and shape, screen size, the tick count and the
// keyboard buffer's tail.
#pragma once
#include <cstdint>
#include <vector>

#include "emu/scenario/screen_text.h"

namespace freedos {

// Offsets in the BIOS data area (segment 40h).
namespace bda {
constexpr uint16_t KeyBufferTail = 0x1C;    // word: where INT 9 stores the next key
constexpr uint16_t ScreenColumns = 0x4A;    // word
constexpr uint16_t PageStart = 0x4E;        // word: offset of the active page in video memory
constexpr uint16_t CursorPos = 0x50;        // 8 words, one per page: column, row
constexpr uint16_t CursorEndLine = 0x60;    // byte
constexpr uint16_t CursorStartLine = 0x61;  // byte; bit 5 hides the cursor
constexpr uint16_t ActivePage = 0x62;       // byte
constexpr uint16_t TickCount = 0x6C;        // dword, 18.2 a second since midnight
constexpr uint16_t RowsMinusOne = 0x84;     // byte (EGA and later)
constexpr uint16_t CharHeight = 0x85;       // word: scan lines a character (EGA and later)
} // namespace bda

constexpr uint32_t BdaAddress = 0x400;
constexpr uint32_t BdaSize = 0x100;
constexpr uint32_t ColourTextAddress = 0xB8000;
constexpr int TextColumns = 80;
constexpr int MaxTextRows = 50;           // the VGA's 8-line font

struct GuestScreen {
    std::vector<uint8_t> bda;     // BdaSize bytes
    std::vector<uint8_t> video;   // the active page: 80 x Rows() cells of character and attribute
    // The reads and writes QEMU has done on the guest's disks so far: a
    // program being loaded changes nothing on the screen for a while, but
    // this count.
    uint64_t diskOperations = 0;

    uint8_t Bda8(uint16_t off) const { return bda[off]; }
    uint16_t Bda16(uint16_t off) const { return uint16_t(bda[off] | bda[off + 1u] << 8); }
    uint32_t Ticks() const { return uint32_t(Bda16(bda::TickCount)) | uint32_t(Bda16(bda::TickCount + 2)) << 16; }
    uint16_t KeyTail() const { return Bda16(bda::KeyBufferTail); }
    // The text rows the BIOS set up (25, 28, 43 or 50 on a VGA), 25 when
    // its field is out of range.
    int Rows() const;

    // The screen as the scenarios read it: cells, cursor and whether it
    // shows (hidden when the start line has bit 5 set or lies below the
    // end line, as the emulated PC reads it).
    scenario::ScreenImage Image() const;
    // The same picture: cells, cursor position and shape (the tick count
    // and the rest of the BIOS data area aside).
    bool SameView(const GuestScreen& o) const;
    // The same picture and no disk operation in between: nothing happened
    // that the driver could see.
    bool Still(const GuestScreen& o) const { return SameView(o) && diskOperations == o.diskOperations; }
};

} // namespace freedos
