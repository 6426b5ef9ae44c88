/*
 * Turns key names such as "Alt+F5" and single printable characters into a KeyChord: scan code,
 * extended flag and modifiers held. A name is first tried whole as a base key, then split at a '+'
 * into modifiers and a base key. Base keys come from a table of names or, for a single character,
 * from a table of the US layout. Both tables are constant and no state is kept between calls.
 */
#include "emu/scenario/keys.h"
#include <cctype>
#include <cstring>
#include <strings.h>

namespace scenario {

namespace {
// `extended` tells apart keys that share a scan code: Home and KP7 are both 47h, and only Home has
// it set.
struct NamedKey {
    const char* name;
    uint8_t scan;
    bool extended;
};

// Searched from the top without regard to case, so one key may have several names. Modifier names
// are absent, which is why "Ctrl" alone does not parse as a key.
constexpr NamedKey Named[] = {
    {"Esc", 0x01, false},       {"Escape", 0x01, false},   {"Backspace", 0x0E, false},
    {"Tab", 0x0F, false},       {"Enter", 0x1C, false},    {"Return", 0x1C, false},
    {"Space", 0x39, false},     {"CapsLock", 0x3A, false}, {"NumLock", 0x45, false},
    {"ScrollLock", 0x46, false},
    {"F1", 0x3B, false},  {"F2", 0x3C, false},  {"F3", 0x3D, false},  {"F4", 0x3E, false},
    {"F5", 0x3F, false},  {"F6", 0x40, false},  {"F7", 0x41, false},  {"F8", 0x42, false},
    {"F9", 0x43, false},  {"F10", 0x44, false}, {"F11", 0x57, false}, {"F12", 0x58, false},
    // the grey cursor block
    {"Home", 0x47, true}, {"Up", 0x48, true},   {"PgUp", 0x49, true}, {"Left", 0x4B, true},
    {"Right", 0x4D, true}, {"End", 0x4F, true}, {"Down", 0x50, true}, {"PgDn", 0x51, true},
    {"Ins", 0x52, true},  {"Insert", 0x52, true}, {"Del", 0x53, true}, {"Delete", 0x53, true},
    // the numeric keypad
    {"KP7", 0x47, false}, {"KP8", 0x48, false}, {"KP9", 0x49, false}, {"KP-", 0x4A, false},
    {"KP4", 0x4B, false}, {"KP5", 0x4C, false}, {"KP6", 0x4D, false}, {"KP+", 0x4E, false},
    {"KP1", 0x4F, false}, {"KP2", 0x50, false}, {"KP3", 0x51, false}, {"KP0", 0x52, false},
    {"KP.", 0x53, false}, {"KP*", 0x37, false}, {"KP/", 0x35, true},  {"KPEnter", 0x1C, true},
};

// `shift` says that the character needs Shift on its key: '1' and '!' are both scan code 02h.
struct CharKey {
    uint8_t scan;
    bool shift;
};

// Printable ASCII 20h to 7Eh on the US layout.
constexpr CharKey CharKeys[95] = {
    {0x39, false}, {0x02, true},  {0x28, true},  {0x04, true},  {0x05, true},  {0x06, true},   //  !"#$%
    {0x08, true},  {0x28, false}, {0x0A, true},  {0x0B, true},  {0x09, true},  {0x0D, true},   // &'()*+
    {0x33, false}, {0x0C, false}, {0x34, false}, {0x35, false},                                // ,-./
    {0x0B, false}, {0x02, false}, {0x03, false}, {0x04, false}, {0x05, false}, {0x06, false},  // 012345
    {0x07, false}, {0x08, false}, {0x09, false}, {0x0A, false},                                // 6789
    {0x27, true},  {0x27, false}, {0x33, true},  {0x0D, false}, {0x34, true},  {0x35, true},   // :;<=>?
    {0x03, true},                                                                              // @
    {0x1E, true}, {0x30, true}, {0x2E, true}, {0x20, true}, {0x12, true}, {0x21, true},        // A-F
    {0x22, true}, {0x23, true}, {0x17, true}, {0x24, true}, {0x25, true}, {0x26, true},        // G-L
    {0x32, true}, {0x31, true}, {0x18, true}, {0x19, true}, {0x10, true}, {0x13, true},        // M-R
    {0x1F, true}, {0x14, true}, {0x16, true}, {0x2F, true}, {0x11, true}, {0x2D, true},        // S-X
    {0x15, true}, {0x2C, true},                                                                // YZ
    {0x1A, false}, {0x2B, false}, {0x1B, false}, {0x07, true}, {0x0C, true}, {0x29, false},    // [\]^_`
    {0x1E, false}, {0x30, false}, {0x2E, false}, {0x20, false}, {0x12, false}, {0x21, false},  // a-f
    {0x22, false}, {0x23, false}, {0x17, false}, {0x24, false}, {0x25, false}, {0x26, false},  // g-l
    {0x32, false}, {0x31, false}, {0x18, false}, {0x19, false}, {0x10, false}, {0x13, false},  // m-r
    {0x1F, false}, {0x14, false}, {0x16, false}, {0x2F, false}, {0x11, false}, {0x2D, false},  // s-x
    {0x15, false}, {0x2C, false},                                                              // yz
    {0x1A, true},  {0x2B, true},  {0x1B, true},  {0x29, true},                                 // {|}~
};

// An empty string matches nothing here, so "+F5" fails for want of a modifier before its '+'.
bool ParseModifier(const std::string& s, uint8_t& mod)
{
    if (!strcasecmp(s.c_str(), "Shift") || !strcasecmp(s.c_str(), "LShift")) mod = ModLeftShift;
    else if (!strcasecmp(s.c_str(), "RShift")) mod = ModRightShift;
    else if (!strcasecmp(s.c_str(), "Ctrl")) mod = ModCtrl;
    else if (!strcasecmp(s.c_str(), "Alt")) mod = ModAlt;
    else return false;
    return true;
}

// Sets the scan code and extended flag but does not clear the modifiers already in `out`.
bool ParseBaseKey(const std::string& s, KeyChord& out)
{
    for (const NamedKey& k : Named)
        if (!strcasecmp(s.c_str(), k.name)) {
            out.scan = k.scan;
            out.extended = k.extended;
            return true;
        }
    // Case counts for a single character, unlike for names: "d" is the bare key, "D" the same key
    // with left Shift.
    if (s.size() == 1) return KeyForChar(s[0], out);
    return false;
}
} // namespace

bool KeyForChar(char c, KeyChord& out)
{
    // Keeps the index below inside the 95 entries: 7Eh - 20h = 94 is the last. Where char is
    // signed, bytes from 80h up are negative and fail the first test.
    if (c < 0x20 || c > 0x7E) return false;
    // For '+', 2Bh - 20h = 11 picks scan code 0Dh with Shift.
    const CharKey& k = CharKeys[c - 0x20];
    out.scan = k.scan;
    out.extended = false;
    // Added to the modifiers, not assigned, so any that the caller has set survive.
    if (k.shift) out.modifiers |= ModLeftShift;
    return true;
}

// Every part between the '+' signs must be a modifier. A repeated one does no harm, since the bits
// are ORed together; on false `held` may contain the parts read so far.
static bool ParseModifiers(const std::string& s, uint8_t& held)
{
    held = 0;
    size_t start = 0;
    for (;;) {
        size_t end = s.find('+', start);
        uint8_t m;
        if (!ParseModifier(s.substr(start, end == std::string::npos ? std::string::npos : end - start), m))
            return false;
        held |= m;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

// Modifiers joined by '+', then the key: the split is the '+' after which
// a key name stands and before which only modifiers do ("Shift++",
// "Ctrl+KP+", "Alt+F5").
bool ParseKeyName(const std::string& name, KeyChord& out)
{
    out = KeyChord{};
    if (name.empty()) return false;
    // The whole name goes first so that "+" and "KP+" are found as keys before any '+' is taken
    // for a separator.
    if (ParseBaseKey(name, out)) return true;
    // The first position looked at is the last but one, so a final '+' is never the separator and
    // the key part is never empty. "Shift++" splits at position 5 into "Shift" and "+"; "Ctrl+KP+"
    // splits at 4 into "Ctrl" and "KP+".
    for (size_t p = name.size() - 1; p-- > 0;) {
        if (name[p] != '+') continue;
        uint8_t held;
        KeyChord key;
        if (ParseBaseKey(name.substr(p + 1), key) && ParseModifiers(name.substr(0, p), held)) {
            out = key;
            // The key may bring its own Shift, which must be kept: "Ctrl+A" ends with both Ctrl
            // and left Shift, "Ctrl+a" with Ctrl alone.
            out.modifiers |= held;
            return true;
        }
    }
    out = KeyChord{};
    return false;
}

} // namespace scenario
