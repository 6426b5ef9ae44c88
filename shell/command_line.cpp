/*
 * Walks the command tail once, left to right, cutting it into arguments and folding each into one
 * CommandLine that starts out as a plain load. Values such as the tier or key are stored as they
 * are met, so a repeated switch overrides the earlier one. Help and unload are only noted, and
 * decided after the last argument.
 */
#include "shell/command_line.h"
#include "platform/platform.h"

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsSwitchMark(char c) { return c == '/' || c == '-'; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// One argument: from a switch mark or any other character up to the next
// blank or switch mark.
uint8_t ArgumentEnd(TextView tail, uint8_t at)
{
    // Starting one past `at` keeps the argument's own switch mark from ending it: "/u/m2" gives
    // "/u", then "/m2".
    uint8_t end = uint8_t(at + 1);
    while (end < tail.length && !IsBlank(tail.chars[end]) && !IsSwitchMark(tail.chars[end])) ++end;
    return end;
}
} // namespace

INIT_CODE CommandLine ParseCommandLine(TextView tail)
{
    CommandLine cl{StartAction::Load, 0, DefaultHotKey, GlyphChoice::ByCodePage, TextView{nullptr, 0},
                   HotKeyFault::None, TextView{nullptr, 0}};
    bool help = false, unload = false;
    for (uint8_t at = 0; at < tail.length;) {
        if (IsBlank(tail.chars[at])) {
            ++at;
            continue;
        }
        uint8_t end = ArgumentEnd(tail, at);
        TextView arg{tail.chars + at, uint8_t(end - at)};
        at = end;
        bool known = false;
        // A lone "/" or "-" has no name to read, so it stays unknown.
        if (IsSwitchMark(arg.chars[0]) && arg.length >= 2) {
            char name = Upper(arg.chars[1]);
            if (arg.length == 2 && name == '?') known = help = true;
            else if (arg.length == 2 && name == 'U') known = unload = true;
            else if (arg.length == 3 && name == 'M' && arg.chars[2] >= '1' && arg.chars[2] <= '4') {
                cl.MemoryTier = uint8_t(arg.chars[2] - '0');
                known = true;
            } else if (arg.length == 3 && name == 'F' && (arg.chars[2] | 1) == '1') {
                // /F1 Always (1), /F0 Never (2).
                cl.Glyphs = GlyphChoice(2 - (arg.chars[2] - '0'));
                known = true;
            } else if (arg.length >= 3 && name == 'K' && arg.chars[2] == ':') {
                HotKeyReading key = ParseHotKey(TextView{arg.chars + 3, uint8_t(arg.length - 3)});
                cl.Key = key.Key;
                // A faulty key returns below at once, so any other refusal still finds None here.
                cl.KeyFault = key.Fault;
                cl.KeyWord = key.Word;
                known = key.Fault == HotKeyFault::None;
            }
        }
        if (!known) {
            cl.Action = StartAction::Refuse;
            // Points into the caller's buffer, which must outlive the result.
            cl.Unknown = arg;
            return cl;
        }
    }
    if (help) cl.Action = StartAction::Help;
    else if (unload) cl.Action = StartAction::Unload;
    return cl;
}
