#include "shell/upcase.h"

// The upper-case form of 81h to A7h, by the letter positions of code page
// 437 (on a code page 866 screen these are Cyrillic letters, mapped all the
// same: the unload question accepts 98h as Y).
constexpr uint8_t UpCaseTable[0xA7 - 0x81 + 1] = {
    0x9A, 0x90, 0x41, 0x8E, 0x41, 0x8F, 0x80,   // 81h-87h: u e a a a a c
    0x45, 0x45, 0x45, 0x49, 0x49, 0x49,         // 88h-8Dh: e e e i i i
    0x8E, 0x8F, 0x90, 0x92, 0x92,               // 8Eh-92h: capitals, ae, AE
    0x4F, 0x99, 0x4F, 0x55, 0x55, 0x59,         // 93h-98h: o o o u u y
    0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,   // 99h-9Fh: O U, cent pound yen Pt f
    0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5,         // A0h-A5h: a i o u n N
    0x41, 0x4F,                                 // A6h-A7h: ordinal a, o
};

uint8_t UpCaseChar(uint8_t ch)
{
    if (ch >= 'a' && ch <= 'z') return uint8_t(ch - 0x20);
    if (ch >= 0x81 && ch <= 0xA7) return UpCaseTable[ch - 0x81];
    return ch;
}
