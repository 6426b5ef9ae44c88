// The start's command line, as DOS leaves it after the program's name.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "shell/command_line.h"

namespace {
CommandLine Parse(const char* tail)
{
    return ParseCommandLine(TextView{tail, uint8_t(std::strlen(tail))});
}

std::string Text(TextView t) { return std::string(t.chars, t.length); }

struct Case {
    const char* tail;
    StartAction action;
    uint8_t tier;
    const char* unknown;   // the argument named in the refusal
    HotKey key = DefaultHotKey;
    GlyphChoice glyphs = GlyphChoice::ByCodePage;
};

const Case Cases[] = {
    {"", StartAction::Load, 0, ""},
    {"   \t ", StartAction::Load, 0, ""},
    {" /?", StartAction::Help, 0, ""},
    {" -?", StartAction::Help, 0, ""},
    {" /u", StartAction::Unload, 0, ""},
    {" -U ", StartAction::Unload, 0, ""},
    {" /M1", StartAction::Load, 1, ""},
    {" -m4", StartAction::Load, 4, ""},
    {" /m2 /M3", StartAction::Load, 3, ""},            // the last one counts
    {" /u/m2", StartAction::Unload, 2, ""},            // no blank between switches
    {" /U /?", StartAction::Help, 0, ""},              // the help first
    {" /M0", StartAction::Refuse, 0, "/M0"},
    {" /M5", StartAction::Refuse, 0, "/M5"},
    {" /M", StartAction::Refuse, 0, "/M"},
    {" /M12", StartAction::Refuse, 0, "/M12"},
    {" /X", StartAction::Refuse, 0, "/X"},
    {" /", StartAction::Refuse, 0, "/"},
    {" -", StartAction::Refuse, 0, "-"},
    {" /UU", StartAction::Refuse, 0, "/UU"},
    {" /?x", StartAction::Refuse, 0, "/?x"},
    {" hello", StartAction::Refuse, 0, "hello"},
    {" /U file.txt", StartAction::Refuse, 0, "file.txt"},
    {" /? /x", StartAction::Refuse, 0, "/x"},          // an unknown argument wins over the help
    {" /Q/U", StartAction::Refuse, 0, "/Q"},
    {" \xA4", StartAction::Refuse, 0, "\xA4"},          // a Cyrillic letter (code page 866)
    // /K: shift keys and one letter or digit, joined by +
    {" /K:RSHIFT+C", StartAction::Load, 0, "", 0x012E},
    {" /k:alt+c", StartAction::Load, 0, "", 0x082E},
    {" -K:Ctrl+Alt+Z", StartAction::Load, 0, "", 0x0C2C},
    {" /K:LSHIFT+RSHIFT+7", StartAction::Load, 0, "", 0x0308},
    {" /K:ALT+0 /M3", StartAction::Load, 3, "", 0x080B},
    {" /K:LSHIFT+C", StartAction::Load, 0, "", DefaultHotKey},
    {" /K:ALT+Q/U", StartAction::Unload, 0, "", 0x0810},
    {" /K:CTRL+A /?", StartAction::Help, 0, "", 0x041E},
    {" /K:ALT+C /K:CTRL+M", StartAction::Load, 0, "", 0x0432},   // the last one counts
    {" /K:C", StartAction::Refuse, 0, "/K:C"},                    // no shift key: C would never be typed
    {" /K:", StartAction::Refuse, 0, "/K:"},
    {" /K", StartAction::Refuse, 0, "/K"},
    {" /KALT+C", StartAction::Refuse, 0, "/KALT+C"},
    {" /K:SHIFT+C", StartAction::Refuse, 0, "/K:SHIFT+C"},
    {" /K:ALT+ALT+C", StartAction::Refuse, 0, "/K:ALT+ALT+C"},    // a shift key named twice
    {" /K:ALT+CC", StartAction::Refuse, 0, "/K:ALT+CC"},
    {" /K:ALT+", StartAction::Refuse, 0, "/K:ALT+"},
    {" /K:ALT++", StartAction::Refuse, 0, "/K:ALT++"},
    {" /K:+C", StartAction::Refuse, 0, "/K:+C"},
    {" /K:ALT+F1", StartAction::Refuse, 0, "/K:ALT+F1"},
    {" /K:ALT+;", StartAction::Refuse, 0, "/K:ALT+;"},
    {" /K:C+ALT", StartAction::Refuse, 0, "/K:C+ALT"},            // the key comes last
    {" /K:ALT+\x91", StartAction::Refuse, 0, "/K:ALT+\x91"},      // Cyrillic С (code page 866)
    {" /K:ALT-C", StartAction::Refuse, 0, "/K:ALT"},              // - begins the next switch
    // /F1 and /F0: the pop-up's own glyphs always or never
    {" /F1", StartAction::Load, 0, "", DefaultHotKey, GlyphChoice::Always},
    {" -f0", StartAction::Load, 0, "", DefaultHotKey, GlyphChoice::Never},
    {" /F0/F1 /M2", StartAction::Load, 2, "", DefaultHotKey, GlyphChoice::Always},   // the last one counts
    {" /U /F0", StartAction::Unload, 0, "", DefaultHotKey, GlyphChoice::Never},
    {" /F", StartAction::Refuse, 0, "/F"},
    {" /F2", StartAction::Refuse, 0, "/F2"},
    {" /F3", StartAction::Refuse, 0, "/F3"},
    {" /F11", StartAction::Refuse, 0, "/F11"},
    {" /F:1", StartAction::Refuse, 0, "/F:1"},
};
} // namespace

TEST(CommandLine, SwitchesAndRefusals)
{
    for (const Case& c : Cases) {
        CommandLine cl = Parse(c.tail);
        EXPECT_EQ(int(cl.Action), int(c.action)) << '"' << c.tail << '"';
        if (c.action == StartAction::Refuse)
            EXPECT_EQ(Text(cl.Unknown), c.unknown) << '"' << c.tail << '"';
        else {
            EXPECT_EQ(cl.MemoryTier, c.tier) << '"' << c.tail << '"';
            EXPECT_EQ(cl.Key, c.key) << '"' << c.tail << '"';
            EXPECT_EQ(int(cl.Glyphs), int(c.glyphs)) << '"' << c.tail << '"';
        }
    }
}

// DOS keeps up to 126 characters after the name; the parser reads exactly
// the length it is given, never the CR behind it.
TEST(CommandLine, ReadsOnlyTheGivenLength)
{
    const char tail[] = " /U /X";
    CommandLine cl = ParseCommandLine(TextView{tail, 3});
    EXPECT_EQ(int(cl.Action), int(StartAction::Unload));
    std::string longest(126, ' ');
    longest.back() = 'z';
    cl = ParseCommandLine(TextView{longest.data(), uint8_t(longest.size())});
    EXPECT_EQ(int(cl.Action), int(StartAction::Refuse));
    EXPECT_EQ(Text(cl.Unknown), "z");
}

// A refused /K: switch carries what is wrong with its key and the word at
// fault, for the message; any other refusal carries no key fault, and a
// good /K: before it does not leave one behind.
TEST(CommandLine, KeyFaultOfARefusal)
{
    const struct {
        const char* tail;
        const char* unknown;
        HotKeyFault fault;
        const char* word;
    } cases[] = {
        {" /k:c", "/k:c", HotKeyFault::NoShift, "c"},
        {" /K:FOO+C /U", "/K:FOO+C", HotKeyFault::UnknownShift, "FOO"},
        {" /M2 /K:LSHIFT+LSHIFT+C", "/K:LSHIFT+LSHIFT+C", HotKeyFault::ShiftTwice, "LSHIFT"},
        {" /K:LSHIFT+", "/K:LSHIFT+", HotKeyFault::NoKey, ""},
        {" /K:", "/K:", HotKeyFault::NoKey, ""},
        {" /K:ALT-C", "/K:ALT", HotKeyFault::NoKey, "ALT"},
        {" /K:ALT+C /X", "/X", HotKeyFault::None, ""},
        {" /K", "/K", HotKeyFault::None, ""},
        {" /KALT+C", "/KALT+C", HotKeyFault::None, ""},
        {" hello", "hello", HotKeyFault::None, ""},
    };
    for (const auto& c : cases) {
        CommandLine cl = Parse(c.tail);
        EXPECT_EQ(int(cl.Action), int(StartAction::Refuse)) << '"' << c.tail << '"';
        EXPECT_EQ(Text(cl.Unknown), c.unknown) << '"' << c.tail << '"';
        EXPECT_EQ(int(cl.KeyFault), int(c.fault)) << '"' << c.tail << '"';
        if (c.fault != HotKeyFault::None) {
            EXPECT_EQ(Text(cl.KeyWord), c.word) << '"' << c.tail << '"';
        }
    }
}
