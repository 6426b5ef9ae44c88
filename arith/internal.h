// Shared pieces of the arithmetic's implementation: the unpacked form of an
// Extended, the one rounding step every operation ends in, and the special
// values. Not for use outside arith/.
#pragma once
#include <cstdint>
#include "arith/extended.h"
#include "arith/u128.h"

constexpr int32_t kBias = 16383;
constexpr uint16_t kMaxExponent = 0x7FFF;
constexpr uint64_t kIntegerBit = uint64_t(1) << 63;
constexpr uint64_t kQuietBit = uint64_t(1) << 62;

// What an encoding stands for. Unnormals (exponent non-zero, integer bit
// clear), pseudo-infinities and pseudo-NaNs are not produced by anything
// and count as invalid operands, as on every x87 since the 387.
enum class Kind : uint8_t { Zero, Finite, Infinite, NaN, Invalid };

// A finite non-zero value as sig * 2^(exp - 63) with bit 63 of sig set:
// `exp` is the exponent of the leading bit, unbiased, in a range wide enough
// for denormals to be normalised.
struct Unpacked {
    Kind kind;
    bool sign;
    int32_t exp;
    uint64_t sig;
};

Unpacked Unpack(const Extended& a);

// The x87's default NaN ("real indefinite"), the result of an invalid
// operation.
inline constexpr Extended kDefaultNaN{0xC000000000000000u, 0xFFFF};

inline Extended MakeInfinity(bool sign) { return Extended{kIntegerBit, uint16_t(kMaxExponent | (sign ? 0x8000 : 0))}; }
inline Extended MakeZero(bool sign) { return Extended{0, uint16_t(sign ? 0x8000 : 0)}; }
inline Extended Quieted(const Extended& a) { return Extended{a.significand | kQuietBit, a.signExponent}; }

// Rounds sig.extra * 2^(exp - 63) (sig with bit 63 set, extra the bits below
// it, any lower bit already ORed into extra's bit 0) to nearest even at
// 64 bits, with gradual underflow to denormals and overflow to infinity.
Extended RoundPack(bool sign, int32_t exp, uint64_t sig, uint64_t extra);

// The result of an operation on a NaN or an invalid encoding: true, with
// the default NaN for an invalid operand or the NaN operand quieted; of two
// NaNs a quiet one wins, then the larger significand, then the positive
// sign (the x87's rule).
bool NaNResult(const Unpacked& u, const Extended& a, Extended& out);
bool NaNResult(const Unpacked& ua, const Unpacked& ub, const Extended& a, const Extended& b,
               Extended& out);
