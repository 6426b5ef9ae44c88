// The expression engine's entry points used outside the engine.
// (Agreed interface; the engine's own files implement it.)
#pragma once
#include <cstdint>
#include "arith/extended.h"
#include "base/counted_string.h"

// A formula line to a value. Code 0 on success, 1 to 15 otherwise; the
// callers judge by the code.
bool EvaluateFormula(TextView formula, Real64& value, uint8_t& code);

// 'a' <= c < 'a' + VisibleVariableCount.
bool IsVariableLetter(char c);

// Plain-number test used by the formula editor.
bool CheckNumberText(TextView text, uint8_t& code);

// The message of error code 1..15, code page 866, with its two trailing blanks.
TextView ErrorMessage(uint8_t code);
