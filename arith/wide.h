// A wider float for the inside of the functions and the decimal scaling:
// a 128-bit significand, so that a chain of steps, each off by at most
// about 2^-127 of its result, still leaves the one final rounding to 64
// bits correct but in the rarest near-halfway cases. Not for use outside
// arith/.
#pragma once
#include <cstdint>
#include "arith/internal.h"

// value = m * 2^(exp - 127), m with bit 127 set, or zero (m = 0). Bit 0 of
// m is sticky: a step that drops non-zero bits sets it.
struct Wide {
    U128 m;
    int32_t exp;
    bool sign;
};

inline constexpr Wide kWideZero{{0, 0}, 0, false};

inline bool IsZeroW(const Wide& a) { return IsZero128(a.m); }
inline Wide NegW(Wide a) { a.sign = !a.sign; return a; }

Wide WideFromUnpacked(const Unpacked& u);           // finite or zero
Wide WideFromUInt64(uint64_t v);
Wide WideFromInt32(int32_t v);
Extended WideToExtended(const Wide& a);              // the one rounding

Wide AddW(const Wide& a, const Wide& b);
Wide SubW(const Wide& a, Wide b);
Wide MulW(const Wide& a, const Wide& b);
Wide DivW(const Wide& a, const Wide& b);             // b non-zero
// The first `bits` (1 to 128) bits of a / b and the sticky bit; 66 of them
// round an Extended quotient correctly.
Wide DivideW(const Wide& a, const Wide& b, int bits);
Wide ScaleW(Wide a, int32_t powerOfTwo);             // a * 2^n, exact

// a compared with b by magnitude: -1, 0, 1.
int CompareMagnitudeW(const Wide& a, const Wide& b);

// a / d for a small divisor 1 <= d <= 65535 (the series' denominators):
// long division in 16-bit digits, so every step is a native 32-bit divide.
Wide DivSmallW(const Wide& a, uint32_t d);

// Constants to 128 bits (truncated).
extern const Wide kLn2W;       // ln 2
extern const Wide kPiOver2W;   // pi / 2
extern const Wide kPiOver4W;   // pi / 4

// Series of the functions (series.cpp).
Wide OddPowerSeries(const Wide& t, bool alternating);   // atanh t, or atan t
Wide SinCosSeries(const Wide& r, bool cosine);          // |r| <= pi/4
