// The BIOS data area at 0040:0000, the fields this machine keeps, by offset.
#pragma once
#include <cstdint>

namespace emu::bda {
constexpr uint16_t Segment = 0x0040;

constexpr uint16_t Equipment = 0x10;       // word: installed hardware
constexpr uint16_t MemorySizeKb = 0x13;    // word: conventional memory in KiB
constexpr uint16_t ShiftState = 0x17;      // byte: shift and lock keys
constexpr uint16_t ShiftState2 = 0x18;     // byte: left Ctrl/Alt, keys held
constexpr uint16_t KeyBufferHead = 0x1A;   // word: offset in segment 40h
constexpr uint16_t KeyBufferTail = 0x1C;   // word
constexpr uint16_t KeyBuffer = 0x1E;       // 16 words
constexpr uint16_t VideoMode = 0x49;       // byte
constexpr uint16_t ScreenColumns = 0x4A;   // word
constexpr uint16_t PageSize = 0x4C;        // word: bytes of one page
constexpr uint16_t PageStart = 0x4E;       // word: offset of the active page
constexpr uint16_t CursorPos = 0x50;       // 8 words: column low, row high
constexpr uint16_t CursorEndLine = 0x60;   // byte
constexpr uint16_t CursorStartLine = 0x61; // byte
constexpr uint16_t ActivePage = 0x62;      // byte
constexpr uint16_t CrtcPort = 0x63;        // word: 3D4h colour, 3B4h mono
constexpr uint16_t TickCount = 0x6C;       // dword
constexpr uint16_t Midnight = 0x70;        // byte
constexpr uint16_t KeyBufferStart = 0x80;  // word
constexpr uint16_t KeyBufferEnd = 0x82;    // word
constexpr uint16_t RowsMinusOne = 0x84;    // byte (EGA and later)
constexpr uint16_t CharHeight = 0x85;      // word
constexpr uint16_t KeyboardFlags3 = 0x96;  // byte: bit 4 = enhanced keyboard
constexpr uint16_t InterApp = 0xF0;        // 16 bytes for programs to share
} // namespace emu::bda
