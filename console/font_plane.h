// Inside the console: the character generator of an EGA or VGA. In the text
// modes the glyphs lie in plane 2 of video memory, 32 bytes a character,
// 256 characters a map, up to eight maps; the CPU reaches them only after
// the sequencer and the graphics controller are set to show plane 2 alone,
// flat, at A000h. Between OpenFontPlane and CloseFontPlane the text at
// B800h (B000h) is out of reach: the caller keeps interrupts off.
#pragma once
#include <cstdint>

enum class FontAdapter : uint8_t {
    None,   // MDA, Hercules, CGA, MCGA: no loadable font here
    Ega,    // its registers cannot be read back
    Vga,
};

// The adapter of the active display (INT 10h AH=12h BL=10h, AX=1A00h).
FontAdapter ActiveFontAdapter();

constexpr uint16_t SequencerIndex = 0x3C4;
constexpr uint16_t GraphicsIndex = 0x3CE;

// The registers the plane's access writes, in the order they go out: the
// sequencer held in synchronous reset (00h = 01h) while its map mask (02h)
// and memory mode (04h) change, then running again (00h = 03h), then the
// graphics controller's read map (04h), mode (05h) and miscellaneous (06h)
// registers. The reset always ends at 03h, the value of a running
// sequencer, whatever a read gave (DOSBox reads 00h, and 00h written would
// stop a real sequencer). The index ports come last, as they were.
constexpr uint8_t FontRegisterCount = 7;
// The register of each slot: the first four the sequencer's (index port
// 3C4h), the others the graphics controller's (3CEh); each data port is
// the one after its index port.
extern const uint8_t FontRegisterIndex[FontRegisterCount];
constexpr uint8_t FirstGraphicsSlot = 4;
constexpr uint16_t FontRegisterPort(uint8_t slot) { return slot < FirstGraphicsSlot ? SequencerIndex : GraphicsIndex; }

// Values for the slots: plane 2 alone and flat at A000h.
extern const uint8_t FontPlaneValues[FontRegisterCount];

// The text mode's values for the slots, and what else the access changes
// or needs.
struct FontRegisters {
    uint8_t value[FontRegisterCount];
    uint8_t sequencerIndex;   // 3C4h
    uint8_t graphicsIndex;    // 3CEh
    uint8_t charMapSelect;    // sequencer 03h: the maps of the two character sets
};

// The text mode's registers, for CloseFontPlane. VGA: read as they are.
// EGA: the text-mode values its BIOS sets (its registers are write-only),
// for colour or monochrome.
extern FontRegisters TextRegisters;
void ReadFontRegisters();
void SetEgaTextRegisters(bool monochrome);

// The offset in plane 2 of a character map (0-7): the maps lie 16 KB apart,
// 4 to 7 halfway between 0 to 3 (VGA; an EGA has 0 to 3).
constexpr uint16_t CharacterMapOffset(uint8_t map)
{
    return uint16_t((map & 3) * 0x4000 + (map >> 2) * 0x2000);
}
// The maps of a character map select value: A serves attributes with bit 3
// set (bits 5, 3, 2), B those without (bits 4, 1, 0). Equal maps: 256
// characters; different ones: the 512-character set-up.
constexpr uint8_t CharacterMapA(uint8_t select) { return uint8_t(((select >> 3) & 4) | ((select >> 2) & 3)); }
constexpr uint8_t CharacterMapB(uint8_t select) { return uint8_t(((select >> 2) & 4) | (select & 3)); }

// The slots written with `values`.
void WriteFontRegisters(const uint8_t values[FontRegisterCount]);
inline void OpenFontPlane() { WriteFontRegisters(FontPlaneValues); }
// TextRegisters back, the index ports last.
void CloseFontPlane();
