// Conversions between Extended, Real64 and the integers.
#include "arith/internal.h"

namespace {

constexpr uint64_t kDoubleSign = uint64_t(1) << 63;
constexpr uint64_t kDoubleExpMask = uint64_t(0x7FF) << 52;
constexpr uint64_t kDoubleFracMask = (uint64_t(1) << 52) - 1;
constexpr uint64_t kDoubleQuiet = uint64_t(1) << 51;
constexpr uint64_t kDoubleDefaultNaN = 0xFFF8000000000000u;

bool RoundUp(uint64_t kept, uint64_t rest)
{
    return rest > kIntegerBit || (rest == kIntegerBit && (kept & 1));
}

Extended FromMagnitude(bool sign, uint64_t m)
{
    if (m == 0) return MakeZero(false);
    int shift = LeadingZeros64(m);
    return Extended{m << shift, uint16_t((sign ? 0x8000 : 0) | (kBias + 63 - shift))};
}

}  // namespace

Real64 ToReal64(const Extended& a)
{
    Unpacked u = Unpack(a);
    uint64_t sign = u.sign ? kDoubleSign : 0;
    switch (u.kind) {
    case Kind::Invalid: return Real64{kDoubleDefaultNaN};
    case Kind::NaN:     // the payload's upper bits, quieted
        return Real64{sign | kDoubleExpMask | kDoubleQuiet | ((a.significand << 1) >> 12)};
    case Kind::Infinite: return Real64{sign | kDoubleExpMask};
    case Kind::Zero: return Real64{sign};
    case Kind::Finite: break;
    }
    int32_t biased = u.exp + 1023;
    if (biased >= 0x7FF) return Real64{sign | kDoubleExpMask};
    // Keep 53 bits for a normal result, fewer for a denormal one (12 - biased
    // bits dropped); a rounding carry runs on into the exponent field, which
    // turns the largest denormal into the smallest normal and the largest
    // normal into infinity, as it must.
    int drop = biased >= 1 ? 11 : 12 - biased;
    U128 v{u.sig, 0};
    ShiftRightSticky128(v, drop > 80 ? 80 : drop);
    uint64_t kept = v.hi;
    if (RoundUp(kept, v.lo)) ++kept;
    uint64_t field = biased >= 1 ? uint64_t(biased - 1) << 52 : 0;
    return Real64{sign | (field + kept)};
}

Extended FromReal64(const Real64& a)
{
    bool sign = (a.bits & kDoubleSign) != 0;
    uint16_t signBits = sign ? 0x8000 : 0;
    uint32_t e = uint32_t(a.bits >> 52) & 0x7FF;
    uint64_t frac = a.bits & kDoubleFracMask;
    if (e == 0x7FF) {
        if (frac == 0) return MakeInfinity(sign);
        // Loading a signalling NaN quiets it.
        return Extended{kIntegerBit | kQuietBit | (frac << 11), uint16_t(signBits | kMaxExponent)};
    }
    if (e == 0) {
        if (frac == 0) return MakeZero(sign);
        int shift = LeadingZeros64(frac);                 // a denormal double: normalise
        int32_t exp = (63 - shift) - 1074;
        return Extended{frac << shift, uint16_t(signBits | (exp + kBias))};
    }
    return Extended{kIntegerBit | (frac << 11), uint16_t(signBits | (int32_t(e) - 1023 + kBias))};
}

Extended FromInt32(int32_t v)
{
    return FromMagnitude(v < 0, v < 0 ? 0 - uint64_t(int64_t(v)) : uint64_t(v));
}

Extended FromUInt64(uint64_t v) { return FromMagnitude(false, v); }

Extended FromInt64(int64_t v)
{
    return FromMagnitude(v < 0, v < 0 ? 0 - uint64_t(v) : uint64_t(v));
}

// Whole numbers in Extended, truncated or rounded half to even.
static Extended RoundToWhole(const Extended& a, bool nearest)
{
    Unpacked u = Unpack(a);
    Extended nan;
    if (NaNResult(u, a, nan)) return nan;
    switch (u.kind) {
    default: break;
    case Kind::Zero:
    case Kind::Infinite: return a;
    }
    if (u.exp >= 63) return a;                            // no fraction bits
    if (u.exp < 0) {
        // Below 1: only a value above one half (or exactly half: to even, 0)
        // rounds to 1.
        bool one = nearest && u.exp == -1 && u.sig != kIntegerBit;
        return one ? RoundPack(u.sign, 0, kIntegerBit, 0) : MakeZero(u.sign);
    }
    uint64_t unit = uint64_t(1) << (63 - u.exp);
    uint64_t fraction = u.sig & (unit - 1);
    uint64_t whole = u.sig - fraction;
    int32_t exp = u.exp;
    if (nearest) {
        uint64_t half = unit >> 1;
        if (fraction > half || (fraction == half && (whole & unit))) {
            whole += unit;
            if (whole == 0) {                            // carried to the next power of two
                whole = kIntegerBit;
                ++exp;
            }
        }
    }
    return RoundPack(u.sign, exp, whole, 0);
}

// The whole number first, then its 32-bit value when it has one.
static int32_t ToInt32(const Extended& a, bool nearest, bool& ok)
{
    Unpacked u = Unpack(RoundToWhole(a, nearest));
    ok = u.kind == Kind::Zero;
    if (ok) return 0;
    if (u.kind != Kind::Finite || u.exp > 31) return INT32_MIN;   // the x87's integer indefinite
    uint64_t whole = u.sig >> (63 - u.exp);
    uint64_t limit = u.sign ? uint64_t(1) << 31 : (uint64_t(1) << 31) - 1;
    if (whole > limit) return INT32_MIN;
    ok = true;
    return u.sign ? int32_t(0 - whole) : int32_t(whole);
}

int32_t ToInt32Trunc(const Extended& a, bool& ok) { return ToInt32(a, false, ok); }
int32_t ToInt32Round(const Extended& a, bool& ok) { return ToInt32(a, true, ok); }

Extended WholePart(const Extended& a) { return RoundToWhole(a, false); }
Extended NearestWhole(const Extended& a) { return RoundToWhole(a, true); }

Extended FractionalPart(const Extended& a)
{
    Unpacked u = Unpack(a);
    if (u.kind == Kind::Infinite) return kDefaultNaN;   // no fraction of an infinity
    Extended f = Sub(a, WholePart(a));                  // exact
    if (IsZero(f)) return MakeZero(u.sign);
    return f;
}
