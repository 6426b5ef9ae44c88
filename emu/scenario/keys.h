// Key names of the scenarios ("Enter", "Alt+F5", "Shift+D", "d") and the
// keys that type a character, as scan codes of set 1 on a US 101-key
// keyboard. The cursor block (Up, Home, Del, ...) is the grey one, sent
// with the E0h prefix as such a keyboard sends it.
#pragma once
#include <cstdint>
#include <string>

namespace scenario {

enum Modifier : uint8_t {
    ModLeftShift = 0x01,
    ModRightShift = 0x02,
    ModCtrl = 0x04,
    ModAlt = 0x08,
};

// Scan codes of the modifier keys.
constexpr uint8_t ScanLeftShift = 0x2A, ScanRightShift = 0x36, ScanCtrl = 0x1D, ScanAlt = 0x38;
constexpr uint8_t ScanC = 0x2E;

struct KeyChord {
    uint8_t scan = 0;
    bool extended = false;   // E0h prefix
    uint8_t modifiers = 0;   // Modifier bits held around the key
};

// "Alt+F5", "Ctrl+Shift+Left", "Enter", "d", "D" (= Shift+d), "+", "Space".
// False for a name it does not know.
bool ParseKeyName(const std::string& name, KeyChord& out);

// The key that types `c` (printable ASCII) with Shift where needed.
bool KeyForChar(char c, KeyChord& out);

} // namespace scenario
