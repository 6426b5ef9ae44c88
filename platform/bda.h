// The BIOS data area at 0040:0000: the fields this program reads or writes,
// at their offsets (the static_asserts hold them there), the rest reserved.
// The C++ code reads and writes one field with BDA_GET and BDA_SET; the
// assembly takes the numbers the build writes from this declaration into
// the generated platform/asm_offsets.h (platform/dos/asm_offsets.cpp).
#pragma once
#include <cstddef>
#include <cstdint>
#include "platform/far_pointer.h"

constexpr uint16_t BdaSegment = 0x0040;

#pragma pack(push, 1)
struct BiosDataArea {
    uint8_t reserved00[0x17];
    uint8_t ShiftState;          // 17h: bits 0-3 Right Shift, Left Shift, Ctrl, Alt; 7 Insert
    uint8_t reserved18[2];
    uint16_t KeyHead;            // 1Ah: offset of the next key to read
    uint16_t KeyTail;            // 1Ch: offset where the next key goes
    uint16_t KeyRing[16];        // 1Eh: the PC's own 16-key ring, to 3Dh
    uint8_t reserved3e[0x49 - 0x3E];
    uint8_t VideoMode;           // 49h
    uint16_t Columns;            // 4Ah
    uint16_t PageSize;           // 4Ch: bytes of one page
    uint16_t PageStart;          // 4Eh: offset of the active page in video memory
    uint16_t CursorPos[8];       // 50h: one a page, column low, row high
    uint16_t CursorShape;        // 60h: last scan line low, first scan line high
    uint8_t ActivePage;          // 62h
    uint16_t CrtcPort;           // 63h: the CRT controller's index port, 3B4h monochrome, 3D4h colour
    uint8_t reserved65[0x80 - 0x65];
    uint16_t KeyRingStart;       // 80h: the key ring's first offset (AT and later)
    uint16_t KeyRingLimit;       // 82h: the offset just past its end
    uint8_t RowsMinusOne;        // 84h: EGA and later; 0 before
    uint16_t CharHeight;         // 85h: scan lines of a character, EGA and later
    uint8_t EgaControl;          // 87h: EGA and later; bit 3 set: the EGA is not the active display
    uint8_t reserved88[0x96 - 0x88];
    uint8_t KeyboardFlags3;      // 96h: BdaEnhancedKeyboard
    uint8_t reserved97[0xF0 - 0x97];
    uint8_t IntraApp[16];        // F0h: for programs to share; a far pointer in its first double word
};
#pragma pack(pop)
static_assert(sizeof(BiosDataArea) == 0x100, "the BIOS data area is 256 bytes");
static_assert(offsetof(BiosDataArea, ShiftState) == 0x17 && offsetof(BiosDataArea, KeyHead) == 0x1A &&
                  offsetof(BiosDataArea, KeyTail) == 0x1C && offsetof(BiosDataArea, KeyRing) == 0x1E &&
                  offsetof(BiosDataArea, VideoMode) == 0x49 && offsetof(BiosDataArea, Columns) == 0x4A &&
                  offsetof(BiosDataArea, PageStart) == 0x4E && offsetof(BiosDataArea, CursorPos) == 0x50 &&
                  offsetof(BiosDataArea, CursorShape) == 0x60 && offsetof(BiosDataArea, ActivePage) == 0x62 &&
                  offsetof(BiosDataArea, KeyRingStart) == 0x80 && offsetof(BiosDataArea, KeyRingLimit) == 0x82 &&
                  offsetof(BiosDataArea, RowsMinusOne) == 0x84 &&
                  offsetof(BiosDataArea, CrtcPort) == 0x63 && offsetof(BiosDataArea, CharHeight) == 0x85 &&
                  offsetof(BiosDataArea, EgaControl) == 0x87 && offsetof(BiosDataArea, KeyboardFlags3) == 0x96 &&
                  offsetof(BiosDataArea, IntraApp) == 0xF0,
              "the BIOS keeps each field at its offset");

// KeyboardFlags3: a 101/102-key keyboard.
constexpr uint8_t BdaEnhancedKeyboard = 0x10;

// One field: BDA_GET(ActivePage), BDA_SET(ShiftState, v), BDA_GET_AT(CursorPos, page);
// BDA_FIELD is its far address.
#define BDA_FIELD(field) FAR_FIELD(FarPtr(BdaSegment, 0), BiosDataArea, field)
#define BDA_GET(field) FAR_GET(FarPtr(BdaSegment, 0), BiosDataArea, field)
#define BDA_SET(field, value) FAR_SET(FarPtr(BdaSegment, 0), BiosDataArea, field, value)
#define BDA_GET_AT(array, i) FAR_GET_AT(FarPtr(BdaSegment, 0), BiosDataArea, array, i)
