// The keys the soak types ahead for SOAKCHK while it is busy, before a hot
// key: each by its scenario name and the key word the BIOS keeps for it
// (scan code high, character low). Half of them are the pop-up's own keys
// (c and d of the menu, Esc, Enter, F9, y and n, a capital C with Right
// Shift): typed ahead they are the program's and open nothing. Never "q",
// which ends SOAKCHK, nor Left Shift + C, the hot key itself.
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace soak {

struct AheadKey {
    std::string name;   // "x", "Esc", "RShift+c"
    uint16_t word;
    bool printable;     // a plain character, for a scenario's type step
};

// A random key to type ahead.
AheadKey PickAheadKey(std::mt19937& rng);

// SOAKCHK's check word of the keys it took, in order (soakchk.cpp).
uint16_t KeyCheck(const std::vector<uint16_t>& words);

} // namespace soak
