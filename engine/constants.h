// The engine's constants in the 80-bit format, by their bit patterns: the
// same bits in every build, whatever a compiler or an FPU would round.
#pragma once
#include <cstdint>
#include "arith/extended.h"
#include "engine/engine.h"   // MagnitudeLimit, 1E38

// pi, pi/2 and 180/pi are the arithmetic's ExtendedPi, ExtendedHalfPi and
// ExtendedDegreesPerRadian.

// Below this exponent e^t is taken as 0.
constexpr int32_t UnderflowExponent = -1419;
// The largest whole exponent of a power, and the bound of the functions that
// work on a 32-bit whole part of their argument.
constexpr int32_t LargestWhole = 2147483647;
// The largest argument of sqr: the double 1E19.
inline constexpr Real64 SqrBound{0x43E158E460913D00ull};

// ln(MagnitudeLimit), stored as a double: the bound of the overflow tests
// made by logarithms. Computed from MagnitudeLimit (once: the same bits
// every time).
Extended LnMagnitudeLimit();

// Comparisons of 80-bit values, out of line: the inline operators of the
// arithmetic copy both operands once more at every use.
bool Greater(const Extended& a, const Extended& b);
bool Less(const Extended& a, const Extended& b);
bool Equal(const Extended& a, const Extended& b);
// The overflow test by logarithms of a product or a quotient of nonzero a
// and b: ln|a| + ln|b| (ln|a| - ln|b|) above LnMagnitudeLimit.
bool LogarithmsAbove(const Extended& a, const Extended& b, bool quotient);

inline Extended Int(int32_t v) { return FromInt32(v); }
// A value rounded to a double where the engine stores it, and read back.
Extended Stored(const Extended& a);
