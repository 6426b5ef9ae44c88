// Key codes: characters as ReadKeyChar (and the low byte of ReadKeyCode)
// gives them, and the scan codes that follow the 0 of an extended key.
#pragma once
#include <cstdint>

namespace key {
constexpr char Backspace = 0x08;
constexpr char Enter = 0x0D;
constexpr char Esc = 0x1B;

enum : uint8_t {
    F2 = 0x3C,
    F3 = 0x3D,
    F4 = 0x3E,
    F9 = 0x43,
    F10 = 0x44,
    Home = 0x47,
    Up = 0x48,
    PgUp = 0x49,
    Left = 0x4B,
    Right = 0x4D,
    End = 0x4F,
    Down = 0x50,
    PgDn = 0x51,
    Ins = 0x52,
    Del = 0x53,
    AltF5 = 0x6C,
};
} // namespace key
