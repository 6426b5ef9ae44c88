#include "shell/hot_key.h"
#include "platform/platform.h"

namespace {
// The shift bits of the BIOS shift byte (0040:0017) by name, in the order
// the key's name lists them.
struct ShiftKey {
    char word[7];    // as /K spells it
    char name[11];   // as the hot-key line shows it
    uint8_t mask;
};
INIT_DATA constexpr ShiftKey ShiftKeys[] = {
    {"CTRL", "Ctrl", 0x04},
    {"ALT", "Alt", 0x08},
    {"LSHIFT", "LeftShift", 0x02},
    {"RSHIFT", "RightShift", 0x01},
};

// Scan codes of set 1 (the keys of a US keyboard, as every PC keyboard
// places the Latin letters and the digits).
INIT_DATA constexpr uint8_t LetterScan[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,   // A-I
    0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,   // J-R
    0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,         // S-Z
};
INIT_DATA constexpr uint8_t DigitScan[10] = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};

INIT_CODE char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// The scan code of a letter or digit; 0 for any other character.
INIT_CODE uint8_t ScanOf(char c)
{
    c = Upper(c);
    if (c >= 'A' && c <= 'Z') return LetterScan[c - 'A'];
    if (c >= '0' && c <= '9') return DigitScan[c - '0'];
    return 0;
}

// The letter or digit of a scan code; 0 for any other key.
INIT_CODE char CharOf(uint8_t scan)
{
    for (uint8_t i = 0; i < 26; ++i)
        if (LetterScan[i] == scan) return char('A' + i);
    for (uint8_t i = 0; i < 10; ++i)
        if (DigitScan[i] == scan) return char('0' + i);
    return 0;
}

// The shift bit a word names, case-blind; 0 for none.
INIT_CODE uint8_t ShiftMaskOf(TextView word)
{
    for (const ShiftKey& s : ShiftKeys) {
        uint8_t i = 0;
        while (i < word.length && s.word[i] && Upper(word.chars[i]) == s.word[i]) ++i;
        if (i == word.length && !s.word[i]) return s.mask;
    }
    return 0;
}

INIT_CODE void AppendText(ShortString<80>& out, TextView text)
{
    for (uint8_t i = 0; i < text.length; ++i) out.Append(text.chars[i]);
}

INIT_DATA constexpr auto LineHead = MakeString(" ORBISTRAND загружен, вызов: \" ");
INIT_DATA constexpr auto LineTail = MakeString(" \" ");
} // namespace

INIT_CODE HotKeyReading ParseHotKey(TextView written)
{
    uint8_t mask = 0;
    uint8_t at = 0;
    for (;;) {
        uint8_t end = at;
        while (end < written.length && written.chars[end] != '+') ++end;
        TextView word{written.chars + at, uint8_t(end - at)};
        if (end == written.length) {   // the last word: the key itself
            uint8_t scan = word.length == 1 ? ScanOf(word.chars[0]) : 0;
            if (scan == 0) return {HotKeyFault::NoKey, 0, word};
            if (mask == 0) return {HotKeyFault::NoShift, 0, word};
            return {HotKeyFault::None, HotKey(mask << 8 | scan), word};
        }
        if (word.length == 0) return {HotKeyFault::NoShift, 0, word};   // "+C", "ALT++C"
        uint8_t bit = ShiftMaskOf(word);
        if (bit == 0) return {HotKeyFault::UnknownShift, 0, word};
        if (mask & bit) return {HotKeyFault::ShiftTwice, 0, word};
        mask = uint8_t(mask | bit);
        at = uint8_t(end + 1);
    }
}

INIT_CODE ShortString<32> HotKeyName(HotKey key)
{
    ShortString<32> out{};
    char c = CharOf(uint8_t(key));
    uint8_t mask = uint8_t(key >> 8);
    if (c == 0 || mask == 0 || mask > 0x0F) return out;
    for (const ShiftKey& s : ShiftKeys) {
        if (!(mask & s.mask)) continue;
        for (const char* n = s.name; *n; ++n) out.Append(*n);
        out.Append('-');
    }
    out.Append(c);
    return out;
}

INIT_CODE ShortString<80> HotKeyLine(HotKey key)
{
    ShortString<80> line{};
    AppendText(line, LineHead);
    AppendText(line, HotKeyName(key));
    AppendText(line, LineTail);
    return line;
}
