// Unpacking an Extended and the rounding step that packs every result.
#include "arith/internal.h"

Unpacked Unpack(const Extended& a)
{
    Unpacked u;
    u.sign = (a.signExponent & 0x8000) != 0;
    uint16_t e = a.signExponent & kMaxExponent;
    u.sig = a.significand;
    u.exp = 0;
    if (e == kMaxExponent) {
        if (!(u.sig & kIntegerBit)) u.kind = Kind::Invalid;        // pseudo-NaN/infinity
        else u.kind = (u.sig << 1) ? Kind::NaN : Kind::Infinite;
        return u;
    }
    if (e != 0 && !(u.sig & kIntegerBit)) {                        // unnormal
        u.kind = Kind::Invalid;
        return u;
    }
    if (u.sig == 0) {
        u.kind = Kind::Zero;
        return u;
    }
    // A denormal (and a pseudo-denormal, integer bit set with exponent 0)
    // has the exponent of the smallest normal, 1 - bias.
    int32_t exp = (e ? int32_t(e) : 1) - kBias;
    int shift = LeadingZeros64(u.sig);
    u.sig <<= shift;
    u.exp = exp - shift;
    u.kind = Kind::Finite;
    return u;
}

static bool RoundUp(uint64_t sig, uint64_t extra)
{
    const uint64_t half = kIntegerBit;
    return extra > half || (extra == half && (sig & 1));
}

Extended RoundPack(bool sign, int32_t exp, uint64_t sig, uint64_t extra)
{
    uint16_t signBits = sign ? 0x8000 : 0;
    int32_t biased = exp + kBias;
    if (biased >= kMaxExponent) return MakeInfinity(sign);
    if (biased <= 0) {
        // Below the normal range: denormalise first, then round once at the
        // denormal's precision; a carry into bit 63 makes it the smallest normal.
        U128 v{sig, extra};
        ShiftRightSticky128(v, 1 - biased);
        sig = v.hi;
        if (RoundUp(sig, v.lo)) ++sig;
        uint16_t e = (sig & kIntegerBit) ? 1 : 0;
        return Extended{sig, uint16_t(signBits | e)};
    }
    if (RoundUp(sig, extra)) {
        ++sig;
        if (sig == 0) {                       // carried out of 64 bits
            sig = kIntegerBit;
            if (++biased >= kMaxExponent) return MakeInfinity(sign);
        }
    }
    return Extended{sig, uint16_t(signBits | biased)};
}

// Of two NaNs a quiet one beats a signalling one, then the larger
// significand, then the positive sign; the result is quiet.
static Extended PropagateNaN(const Extended& a, const Extended& b, bool aNaN, bool bNaN)
{
    if (!bNaN) return Quieted(a);
    if (!aNaN) return Quieted(b);
    bool aQuiet = (a.significand & kQuietBit) != 0;
    bool bQuiet = (b.significand & kQuietBit) != 0;
    if (aQuiet != bQuiet) return Quieted(aQuiet ? a : b);
    uint64_t sa = a.significand | kQuietBit, sb = b.significand | kQuietBit;
    if (sa != sb) return Quieted(sa > sb ? a : b);
    return Quieted((a.signExponent & 0x8000) ? b : a);
}

bool NaNResult(const Unpacked& u, const Extended& a, Extended& out)
{
    if (u.kind == Kind::Invalid) out = kDefaultNaN;
    else if (u.kind == Kind::NaN) out = Quieted(a);
    else return false;
    return true;
}

bool NaNResult(const Unpacked& ua, const Unpacked& ub, const Extended& a, const Extended& b, Extended& out)
{
    bool aNaN = ua.kind == Kind::NaN, bNaN = ub.kind == Kind::NaN;
    if (ua.kind == Kind::Invalid || ub.kind == Kind::Invalid) out = kDefaultNaN;
    else if (aNaN || bNaN) out = PropagateNaN(a, b, aNaN, bNaN);
    else return false;
    return true;
}
