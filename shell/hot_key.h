// The hot key that pops the menu up, and the /K switch that chooses another:
//
//   /K:RSHIFT+C   /K:ALT+C   /K:CTRL+ALT+Z   /K:lshift+rshift+7
//
// the shift keys LSHIFT, RSHIFT, CTRL and ALT (case-blind; Ctrl and Alt on
// either side of the keyboard, as the BIOS shift byte does not tell them
// apart) and one letter or digit, joined by '+'. The key is matched by its
// scan code and the exact state of the four shift keys, so a letter
// typed with other shifts held stays an ordinary key.
#pragma once
#include <cstdint>
#include "base/counted_string.h"
#include "resident/popup_table.h"

// Left Shift + C: scan code 2Eh (the key marked C), shift mask 02h.
constexpr HotKey DefaultHotKey = 0x022E;

// What is wrong with the text after "/K:", the first fault from the left.
enum class HotKeyFault : uint8_t {
    None,           // the key is good
    UnknownShift,   // a word before a '+' is none of the four shift keys
    ShiftTwice,     // a shift key named again
    NoKey,          // the last word is not one letter or digit (or is missing)
    NoShift,        // a letter or digit alone (it could never be typed again),
                    // or nothing before a '+'
};

struct HotKeyReading {
    HotKeyFault Fault;
    HotKey Key;       // the key, when Fault is None
    TextView Word;    // UnknownShift, ShiftTwice: the word as written
};

// The text after "/K:": one or more different shift keys and then one
// letter or digit, joined by '+'.
HotKeyReading ParseHotKey(TextView written);

// "LeftShift-C", "Ctrl-Alt-Z", "RightShift-7": the shift keys in the
// order Ctrl, Alt, LeftShift, RightShift, then the key's letter or digit.
// Empty for a word that names no key of the table.
ShortString<32> HotKeyName(HotKey key);

// The start-up line that announces the hot key, one blank at each end:
//   ' ORBISTRAND загружен, вызов: " LeftShift-C " '
// (45 characters for the default key).
ShortString<80> HotKeyLine(HotKey key);
