// The program's own floating point: the x87 extended format and the IEEE
// double, as plain integer structs, and their operations in software. The
// same bits come out on every machine; no x87 instruction is ever executed.
// The engine, the console and the window use it; arith/*.cpp implement it.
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

// Arithmetic, IEEE semantics at 64-bit precision, round to nearest even,
// with the x87's answers to special operands: an invalid operation
// (inf - inf, 0 * inf, 0/0, inf/inf, the root of a negative number, and any
// unnormal, pseudo-NaN or pseudo-infinity operand) gives the default NaN
// (sign set, significand C000000000000000h); a NaN operand comes back
// quieted (of two, the quiet one, then the larger significand); x/0 is a
// signed infinity; x - x is +0; sqrt(-0) is -0. Results below the normal
// range are denormals, above it infinities.
Extended Add(const Extended& a, const Extended& b);
Extended Sub(const Extended& a, const Extended& b);
Extended Mul(const Extended& a, const Extended& b);
Extended Div(const Extended& a, const Extended& b);
Extended Sqrt(const Extended& a);
Extended Neg(const Extended& a);
Extended Abs(const Extended& a);
// +0 and -0 compare Equal; any NaN gives Unordered.
Ordering Compare(const Extended& a, const Extended& b);

bool IsNaN(const Extended& a);
bool IsInfinite(const Extended& a);
bool IsZero(const Extended& a);
bool SignBit(const Extended& a);

// Conversions. ToReal64 rounds correctly (overflow to infinity, gradual
// underflow); FromReal64 is exact.
Real64 ToReal64(const Extended& a);
Extended FromReal64(const Real64& a);
Extended FromInt32(int32_t v);
Extended FromUInt64(uint64_t v);   // exact when it fits 64 bits: always
Extended FromInt64(int64_t v);     // exact
// To a 32-bit integer, truncating toward zero / rounding half to even.
// `ok` is false (result INT32_MIN, as the x87's integer indefinite) for a
// NaN, an infinity or a value outside the 32-bit range.
int32_t ToInt32Trunc(const Extended& a, bool& ok);
int32_t ToInt32Round(const Extended& a, bool& ok);

// a * 10^p in 80-bit precision (the scaling of a decimal literal): 10^|p|
// is formed by binary powering with a 128-bit significand (exact up to
// 10^55), a is multiplied or divided by it there and the result rounded
// once, so the error is at most half an ulp plus 2^-120 of the result:
// correctly rounded but for the rarest near-ties (none found in tests).
// Zero, infinity and NaN pass through; |p| beyond 10000 acts as 10000.
Extended ScaleByPowerOfTen(const Extended& a, int32_t p);
// Whole part (truncated toward zero) and fractional part (a - whole, sign of a;
// a zero fraction keeps the sign of a; the fraction of an infinity is the
// default NaN).
Extended WholePart(const Extended& a);
Extended FractionalPart(const Extended& a);
// The nearest whole number, a tie going to the even one (2.5 -> 2).
Extended NearestWhole(const Extended& a);

// Functions of an const Extended& argument, each within one unit in the last place
// of the 64-bit significand (in tests always the correctly rounded value:
// they compute with a 128-bit significand and round once). Sin and Cos take
// radians, reduced modulo pi/2 with 320 bits of 2/pi, exact for every
// argument below 2^63.
// Special operands: Ln(+-0) = -inf, Ln(x < 0) = default NaN, Ln(+inf) =
// +inf, Ln(1) = +0; Exp(+-0) = 1, Exp(+inf) = +inf, Exp(-inf) = +0, Exp
// overflows to +inf above about 11356.5 and gives denormals, then +0, below
// -11355; Sin(+-0) = +-0, Cos(+-0) = 1, Sin and Cos of an infinity or of
// |x| >= 2^63 (where the x87 gives up too) are the default NaN; Atan(+-0) =
// +-0, Atan(+-inf) = +-pi/2. A NaN argument comes back quieted.
Extended Ln(const Extended& a);
Extended Exp(const Extended& a);
Extended Sin(const Extended& a);
Extended Cos(const Extended& a);
Extended Atan(const Extended& a);

// The first `count` (1 to 19) significant decimal digits of |a|, rounded
// to nearest (a tie to the even digit), as the characters '0' to '9' in
// digits[0 .. count-1]; |a| is about d.ddd * 10^exponent. Zero gives all
// '0' and exponent 0. False (nothing written) for a NaN or an infinity.
bool DecimalDigits(const Extended& a, int count, char* digits, int32_t& exponent);

// Constants, each the nearest Extended to its exact value (inline: one copy
// in the program, not one in every file that uses them).
inline constexpr Extended ExtendedPi{0xC90FDAA22168C235u, 0x4000};                 // 3.14159265358979323851
inline constexpr Extended ExtendedHalfPi{0xC90FDAA22168C235u, 0x3FFF};             // 1.57079632679489661926
inline constexpr Extended ExtendedDegreesPerRadian{0xE52EE0D31E0FBDC3u, 0x4004};   // 180/pi = 57.2957795130823208768

// Operators over the functions above. The comparisons follow IEEE: with a
// NaN every one is false except !=.
inline Extended operator+(const Extended& a, const Extended& b) { return Add(a, b); }
inline Extended operator-(const Extended& a, const Extended& b) { return Sub(a, b); }
inline Extended operator*(const Extended& a, const Extended& b) { return Mul(a, b); }
inline Extended operator/(const Extended& a, const Extended& b) { return Div(a, b); }
inline Extended operator-(const Extended& a) { return Neg(a); }
inline bool operator==(const Extended& a, const Extended& b) { return Compare(a, b) == Ordering::Equal; }
inline bool operator!=(const Extended& a, const Extended& b) { return Compare(a, b) != Ordering::Equal; }
inline bool operator<(const Extended& a, const Extended& b) { return Compare(a, b) == Ordering::Less; }
inline bool operator>(const Extended& a, const Extended& b) { return Compare(a, b) == Ordering::Greater; }
inline bool operator<=(const Extended& a, const Extended& b)
{
    Ordering o = Compare(a, b);
    return o == Ordering::Less || o == Ordering::Equal;
}
inline bool operator>=(const Extended& a, const Extended& b)
{
    Ordering o = Compare(a, b);
    return o == Ordering::Greater || o == Ordering::Equal;
}
