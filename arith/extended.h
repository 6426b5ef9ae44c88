// The program's own floating point: the x87 extended format and the IEEE
// double, as plain integer structs, and their operations in software. The
// same bits come out on every machine; no x87 instruction is ever executed.
//
// (Interface agreed for the engine and the window; the implementation
// lives in arith/*.cpp.)
#pragma once
#include <cstdint>

// An IEEE 754 double, by its bit pattern: every value the program stores.
struct Real64 {
    uint64_t bits;
};

// The x87 80-bit extended format: a 64-bit significand with an explicit
// integer bit (bit 63), and sign (bit 15) with a 15-bit biased exponent
// (bias 16383) in signExponent.
struct Extended {
    uint64_t significand;
    uint16_t signExponent;
};

enum class Ordering : uint8_t { Less, Equal, Greater, Unordered };

// Arithmetic, IEEE semantics at 64-bit precision, round to nearest even.
Extended Add(Extended a, Extended b);
Extended Sub(Extended a, Extended b);
Extended Mul(Extended a, Extended b);
Extended Div(Extended a, Extended b);
Extended Sqrt(Extended a);
Extended Neg(Extended a);
Extended Abs(Extended a);
// +0 and -0 compare Equal; any NaN gives Unordered.
Ordering Compare(Extended a, Extended b);

bool IsNaN(Extended a);
bool IsInfinite(Extended a);
bool IsZero(Extended a);
bool SignBit(Extended a);

// Conversions. ToReal64 rounds correctly (overflow to infinity, gradual
// underflow); FromReal64 is exact.
Real64 ToReal64(Extended a);
Extended FromReal64(Real64 a);
Extended FromInt32(int32_t v);
Extended FromUInt64(uint64_t v);   // exact when it fits 64 bits: always
Extended FromInt64(int64_t v);     // exact
// To a 32-bit integer, truncating toward zero / rounding half to even.
// `ok` is false (result INT32_MIN, as the x87's integer indefinite) for a
// NaN, an infinity or a value outside the 32-bit range.
int32_t ToInt32Trunc(Extended a, bool& ok);
int32_t ToInt32Round(Extended a, bool& ok);

// a * 10^p in 80-bit precision (the scaling of a decimal literal).
Extended ScaleByPowerOfTen(Extended a, int32_t p);
// Whole part (truncated toward zero) and fractional part (a - whole, sign of a).
Extended WholePart(Extended a);
Extended FractionalPart(Extended a);
// The nearest whole number, a tie going to the even one (2.5 -> 2).
Extended NearestWhole(Extended a);

// Functions of an Extended argument, each within one unit in the last place
// of the 64-bit significand. Sin and Cos take radians.
Extended Ln(Extended a);
Extended Exp(Extended a);
Extended Sin(Extended a);
Extended Cos(Extended a);
Extended Atan(Extended a);
