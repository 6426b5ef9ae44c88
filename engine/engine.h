// The expression engine's entry points used outside the engine, with its
// error codes (engine/errors.h) and its bound on every magnitude.
#pragma once
#include <cstdint>
#include "arith/extended.h"
#include "base/counted_string.h"
#include "engine/errors.h"

// 1E38, the largest magnitude of a result, an argument, a sum or a typed
// number: the 80-bit value nearest to 10^38.
inline constexpr Extended MagnitudeLimit{0x96769950B50D88F4ull, 0x407D};

// A formula line to a value. Code 0 on success, 1 to 15 otherwise; the
// callers judge by the code.
bool EvaluateFormula(TextView formula, Real64& value, uint8_t& code);

// 'a' <= c < 'a' + VisibleVariableCount.
bool IsVariableLetter(char c);

// Plain-number test used by the formula editor.
bool CheckNumberText(TextView text, uint8_t& code);

// The message of error code 1..15, code page 866, with its two trailing blanks.
TextView ErrorMessage(uint8_t code);
