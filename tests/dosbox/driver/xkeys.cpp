/*
 * Modifier prefixes are peeled off the front of a scenario key name one by one and gathered in
 * lower case, then the remaining key is looked up in two tables and, failing that, by rules for
 * letters, digits and function keys. The result joins both parts, and the caller's string is
 * written only on success.
 */
#include "tests/dosbox/driver/xkeys.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace dosbox {
namespace {

struct NamedKey {
    const char* scenario;
    const char* x;
};

// Keys by name; letters, digits and F1-F12 are their own X names.
constexpr NamedKey Named[] = {
    {"Enter", "Return"},     {"Esc", "Escape"},      {"Backspace", "BackSpace"},
    {"Tab", "Tab"},          {"Space", "space"},     {"Up", "Up"},
    {"Down", "Down"},        {"Left", "Left"},       {"Right", "Right"},
    {"PgUp", "Prior"},       {"PgDn", "Next"},       {"Home", "Home"},
    {"End", "End"},          {"Ins", "Insert"},      {"Del", "Delete"},
};

// Punctuation typed as a key of its own.
constexpr NamedKey Punctuation[] = {
    {"+", "plus"},      {"-", "minus"},      {"*", "asterisk"},   {"/", "slash"},
    {"^", "asciicircum"}, {"(", "parenleft"}, {")", "parenright"}, {".", "period"},
    {",", "comma"},     {"=", "equal"},      {";", "semicolon"},  {":", "colon"},
    {"'", "apostrophe"}, {"\"", "quotedbl"}, {"[", "bracketleft"}, {"]", "bracketright"},
    {"\\", "backslash"}, {"<", "less"},      {">", "greater"},    {"?", "question"},
    {"!", "exclam"},    {"_", "underscore"}, {"`", "grave"},      {"~", "asciitilde"},
};

bool BaseKey(const std::string& name, std::string* x)
{
    for (auto& k : Named)
        if (name == k.scenario) { *x = k.x; return true; }
    for (auto& k : Punctuation)
        if (name == k.scenario) { *x = k.x; return true; }
    // Must come before the isalnum test, which accepts capitals too and would pass "D" on without
    // its shift; here it becomes "shift+d".
    if (name.size() == 1 && isupper(static_cast<unsigned char>(name[0]))) {
        *x = std::string("shift+") + char(tolower(static_cast<unsigned char>(name[0])));
        return true;
    }
    if (name.size() == 1 && isalnum(static_cast<unsigned char>(name[0]))) {
        *x = name;
        return true;
    }
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
        int n = atoi(name.c_str() + 1);
        // The round trip through to_string refuses what atoi lets through: "F05" and "F5x" both
        // give 5, but "5" differs from "05" and "5x".
        if (n >= 1 && n <= 12 && std::to_string(n) == name.substr(1)) {
            *x = name;
            return true;
        }
    }
    return false;
}
} // namespace

bool XKeyName(const std::string& scenarioName, std::string* xName)
{
    std::string rest = scenarioName, mods;
    // A lone "+" is the plus key; "Shift++" would be Shift with it.
    size_t plus;
    // "Alt+F5" splits at 3 into "Alt" and "F5"; "Shift++" leaves "+", whose single character ends
    // the loop. "Ctrl+" leaves an empty rest, which BaseKey refuses.
    while (rest.size() > 1 && (plus = rest.find('+')) != std::string::npos && plus > 0) {
        std::string mod = rest.substr(0, plus);
        if (mod == "Shift") mods += "shift+";
        else if (mod == "Ctrl") mods += "ctrl+";
        else if (mod == "Alt") mods += "alt+";
        else return false;
        rest = rest.substr(plus + 1);
    }
    std::string base;
    if (!BaseKey(rest, &base)) return false;
    *xName = mods + base;
    return true;
}

} // namespace dosbox
