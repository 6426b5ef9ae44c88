// The one-key prompt: a question on one screen line that waits for a key
// of a given set.
#pragma once
#include <cstdint>
#include "base/counted_string.h"
#include "console/console.h"

// Waits for a key and returns scan code * 256 + character.
using KeyReader = uint16_t (*)();
extern KeyReader KeyReaderHook;

// 256 members, one bit each. An ordinary key is tested as its upper-cased
// character, an extended key (character 0) as its scan code OR 80h.
struct KeySet {
    uint8_t bits[32];
    constexpr void Add(uint8_t k) { bits[k >> 3] = uint8_t(bits[k >> 3] | 1u << (k & 7)); }
    constexpr bool Has(uint8_t k) const { return bits[k >> 3] & (1u << (k & 7)); }
};

void InitPrompt();
void AskKey(TextView prompt, uint8_t row, uint8_t column, TextAttr attr, const KeySet& accepted, uint8_t& key);
bool AskYesNo(TextView question, uint8_t row, uint8_t column, TextAttr attr, char defaultAnswer);
