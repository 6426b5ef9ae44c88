// The hot key's name, as the start-up line and the help show it.
#include <gtest/gtest.h>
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

// Every letter and digit goes through /K and back to its own character.
TEST(HotKey, EveryLetterAndDigitRoundTrips)
{
    for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
        std::string written = std::string("RSHIFT+") + c;
        HotKey key = 0;
        ASSERT_TRUE(ParseHotKey(TextView{written.data(), uint8_t(written.size())}, key)) << written;
        EXPECT_EQ(key >> 8, 0x01) << written;
        EXPECT_EQ(Text(HotKeyName(key)), std::string("RightShift-") + c) << written;
    }
    // QWERTY's rows: a few scan codes checked against the keyboard.
    HotKey q = 0, a = 0, z = 0, one = 0;
    ParseHotKey(TextView{"ALT+Q", 5}, q);
    ParseHotKey(TextView{"ALT+a", 5}, a);
    ParseHotKey(TextView{"ALT+Z", 5}, z);
    ParseHotKey(TextView{"ALT+1", 5}, one);
    EXPECT_EQ(q, 0x0810);
    EXPECT_EQ(a, 0x081E);
    EXPECT_EQ(z, 0x082C);
    EXPECT_EQ(one, 0x0802);
}

TEST(HotKey, StartUpLine)
{
    EXPECT_EQ(Text(HotKeyLine(DefaultHotKey)), DefaultLine);
    EXPECT_EQ(HotKeyLine(DefaultHotKey).length, 45);
    EXPECT_EQ(Text(HotKeyLine(0x0C2C)), " ORBISTRAND загружен, вызов: \" Ctrl-Alt-Z \" ");
}
