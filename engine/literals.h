// Number literals: what a number written in a formula may look like, which
// literals are refused and with which code, and the decimal conversion.
// Positions in texts are 1-based, as the formula editor counts them.
#pragma once
#include <cstdint>
#include "arith/extended.h"
#include "base/counted_string.h"

// The characters from position `from` to position `to`, both included, when
// 1 <= from <= to <= length; otherwise the empty text.
CountedString SubText(TextView text, unsigned from, unsigned to);
// The same cut as a view into `text`, for the engine's own scans.
TextView SubView(TextView text, unsigned from, unsigned to);

// Drops every enclosing pair "(" ... ")" ("(((7)))" is "7").
TextView StripEnclosingParens(TextView text);

// The form test alone: the position of the last small "e" (0 when none, and
// when there is more than one) and how many there are.
bool IsNumberSyntax(TextView text, uint8_t& ePos, uint8_t& eCount, uint8_t& code);

// True when `text` is a number literal within range (code 0); otherwise
// code 4, 7, 13 or 15.
bool CheckNumberText(TextView text, uint8_t& code);

// A literal accepted by CheckNumberText to its value; `position` is where the
// conversion stopped (0 when all of it converted) and code stays 0. A refused
// literal leaves value and position alone and code holds the refusal.
void ReadNumber(TextView text, Real64& value, int16_t& position, uint8_t& code);

// The decimal exponent written in a literal, clamped to -50..50.
int32_t ExponentOf(TextView text, uint8_t& ePos, bool& valid);

// Decimal text to a value: blanks, a sign, digits with an optional point, an
// optional "e"/"E" exponent. On a malformed text the result is 0 and
// `position` is the 1-based position of the offending character; 0 when the
// whole text converted.
Real64 TextToReal(TextView text, int16_t& position);
