// /K:'s key, read and named: what is wrong with a written key, and the hot
// key's name as the start-up line and the help show it.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "shell/hot_key.h"

namespace {
template <unsigned N>
std::string Text(const ShortString<N>& s) { return std::string(s.chars, s.length); }

// Code page 866, as the .COM writes it (the host build compiles the
// literals with -fexec-charset=CP866 too).
const char DefaultLine[] = " ORBISTRAND загружен, вызов: \" LeftShift-C \" ";
} // namespace

TEST(HotKey, Names)
{
    const struct {
        HotKey key;
        const char* name;
    } cases[] = {
        {0x022E, "LeftShift-C"},
        {0x012E, "RightShift-C"},
        {0x082E, "Alt-C"},
        {0x0C2C, "Ctrl-Alt-Z"},
        {0x0F0B, "Ctrl-Alt-LeftShift-RightShift-0"},
        {0x0302, "LeftShift-RightShift-1"},
        {0x041E, "Ctrl-A"},
        {0x0419, "Ctrl-P"},
        {0x0832, "Alt-M"},
        {0x002E, ""},   // no shift key
        {0x103B, ""},   // a mask beyond the four shift keys
        {0x083B, ""},   // F1: not a letter or digit
    };
    for (const auto& c : cases) EXPECT_EQ(Text(HotKeyName(c.key)), c.name) << std::hex << c.key;
}

// Each outcome of reading the text after /K:, with the word a message names.
TEST(HotKey, Reading)
{
    const struct {
        const char* written;
        HotKeyFault fault;
        const char* word;   // as written, for the faults that name one
        HotKey key;         // when the key is good
    } cases[] = {
        {"RSHIFT+C", HotKeyFault::None, "", 0x012E},
        {"lshift+c", HotKeyFault::None, "", DefaultHotKey},
        {"Ctrl+Alt+Z", HotKeyFault::None, "", 0x0C2C},
        {"CTRL+ALT+LSHIFT+RSHIFT+0", HotKeyFault::None, "", 0x0F0B},
        // a letter or digit alone, or nothing where a shift key goes
        {"C", HotKeyFault::NoShift, "", 0},
        {"c", HotKeyFault::NoShift, "", 0},
        {"7", HotKeyFault::NoShift, "", 0},
        {"+C", HotKeyFault::NoShift, "", 0},
        {"ALT++C", HotKeyFault::NoShift, "", 0},
        // a word before a + that is no shift key
        {"FOO+C", HotKeyFault::UnknownShift, "FOO", 0},
        {"SHIFT+C", HotKeyFault::UnknownShift, "SHIFT", 0},
        {"ALT+LSHIFTX+C", HotKeyFault::UnknownShift, "LSHIFTX", 0},
        {"LSHIF+C", HotKeyFault::UnknownShift, "LSHIF", 0},
        {"C+ALT", HotKeyFault::UnknownShift, "C", 0},
        {"ALT+F1+C", HotKeyFault::UnknownShift, "F1", 0},
        // the first fault from the left is the one told
        {"FOO+ALT+ALT+C", HotKeyFault::UnknownShift, "FOO", 0},
        {"ALT+ALT+FOO+C", HotKeyFault::ShiftTwice, "ALT", 0},
        // a shift key named again, in any case
        {"LSHIFT+LSHIFT+C", HotKeyFault::ShiftTwice, "LSHIFT", 0},
        {"ctrl+alt+Ctrl+z", HotKeyFault::ShiftTwice, "Ctrl", 0},
        // the last word: one letter or digit, or nothing to bind
        {"LSHIFT+", HotKeyFault::NoKey, "", 0},
        {"", HotKeyFault::NoKey, "", 0},
        {"ALT", HotKeyFault::NoKey, "ALT", 0},
        {"ALT+CC", HotKeyFault::NoKey, "CC", 0},
        {"ALT+F1", HotKeyFault::NoKey, "F1", 0},
        {"ALT+;", HotKeyFault::NoKey, ";", 0},
        {"F1", HotKeyFault::NoKey, "F1", 0},
        {"ALT+\x91", HotKeyFault::NoKey, "\x91", 0},   // Cyrillic С (code page 866)
    };
    for (const auto& c : cases) {
        HotKeyReading r = ParseHotKey(TextView{c.written, uint8_t(std::strlen(c.written))});
        EXPECT_EQ(int(r.Fault), int(c.fault)) << c.written;
        if (c.fault == HotKeyFault::None) {
            EXPECT_EQ(r.Key, c.key) << c.written;
        }
        if (c.fault == HotKeyFault::UnknownShift || c.fault == HotKeyFault::ShiftTwice) {
            EXPECT_EQ(std::string(r.Word.chars, r.Word.length), c.word) << c.written;
        }
    }
}

// Every letter and digit goes through /K and back to its own character.
TEST(HotKey, EveryLetterAndDigitRoundTrips)
{
    for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
        std::string written = std::string("RSHIFT+") + c;
        HotKeyReading r = ParseHotKey(TextView{written.data(), uint8_t(written.size())});
        ASSERT_EQ(int(r.Fault), int(HotKeyFault::None)) << written;
        HotKey key = r.Key;
        EXPECT_EQ(key >> 8, 0x01) << written;
        EXPECT_EQ(Text(HotKeyName(key)), std::string("RightShift-") + c) << written;
    }
    // QWERTY's rows: a few scan codes checked against the keyboard.
    EXPECT_EQ(ParseHotKey(TextView{"ALT+Q", 5}).Key, 0x0810);
    EXPECT_EQ(ParseHotKey(TextView{"ALT+a", 5}).Key, 0x081E);
    EXPECT_EQ(ParseHotKey(TextView{"ALT+Z", 5}).Key, 0x082C);
    EXPECT_EQ(ParseHotKey(TextView{"ALT+1", 5}).Key, 0x0802);
}

TEST(HotKey, StartUpLine)
{
    EXPECT_EQ(Text(HotKeyLine(DefaultHotKey)), DefaultLine);
    EXPECT_EQ(HotKeyLine(DefaultHotKey).length, 45);
    EXPECT_EQ(Text(HotKeyLine(0x0C2C)), " ORBISTRAND загружен, вызов: \" Ctrl-Alt-Z \" ");
}
