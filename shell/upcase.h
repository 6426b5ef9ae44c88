// Upper-casing of key characters: Latin letters, and the accented letters
// of the PC's original character set at 81h to A7h.
#pragma once
#include <cstdint>

extern const uint8_t UpCaseTable[0xA7 - 0x81 + 1];

uint8_t UpCaseChar(uint8_t ch);
