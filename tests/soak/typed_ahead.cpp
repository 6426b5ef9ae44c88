/*
 * Draws random typed-ahead keys from the caller's generator and folds a sequence of key words into
 * one 16-bit check value.
 */
#include "tests/soak/typed_ahead.h"
#include "emu/scenario/keys.h"

namespace soak {

namespace {

const AheadKey PopupKeys[] = {
    {"c", 0x2E63, true},       {"d", 0x2064, true},      {"y", 0x1579, true},     {"n", 0x316E, true},
    {"Esc", 0x011B, false},    {"Enter", 0x1C0D, false}, {"F9", 0x4300, false},   {"F2", 0x3C00, false},
    {"RShift+c", 0x2E43, false}, {"Space", 0x3920, false},
};

// Leaves out c, d, y and n, which PopupKeys already holds, and q.
const char OtherChars[] = "abefghijklmoprstuvwxz0123456789";

// n must be at least 1: n - 1 wraps at zero.
size_t Pick(std::mt19937& rng, size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); }

} // namespace

AheadKey PickAheadKey(std::mt19937& rng)
{
    if (Pick(rng, 2)) return PopupKeys[Pick(rng, sizeof PopupKeys / sizeof *PopupKeys)];
    char c = OtherChars[Pick(rng, sizeof OtherChars - 1)];
    scenario::KeyChord k;
    scenario::KeyForChar(c, k);
    return AheadKey{std::string(1, c), uint16_t(k.scan << 8 | uint8_t(c)), true};
}

uint16_t KeyCheck(const std::vector<uint16_t>& words)
{
    uint16_t h = 0;
    // Order counts: words 1, 2 give 35, but 2, 1 give 67.
    for (uint16_t w : words) h = uint16_t(h * 33u + w);
    return h;
}

} // namespace soak
