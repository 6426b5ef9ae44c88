// Unpacking an Extended and the rounding step that packs every result.
#include "arith/internal.h"

Unpacked Unpack(Extended a)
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
        U128 v = ShiftRightSticky128(U128{sig, extra}, 1 - biased);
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

Extended PropagateNaN(Extended a)
{
    return Quieted(a);
}

Extended PropagateNaN(Extended a, Extended b)
{
    Unpacked ua = Unpack(a), ub = Unpack(b);
    bool aNaN = ua.kind == Kind::NaN, bNaN = ub.kind == Kind::NaN;
    if (aNaN && !bNaN) return Quieted(a);
    if (bNaN && !aNaN) return Quieted(b);
    // Both NaNs: a quiet one beats a signalling one, else the larger
    // significand, else the positive sign.
    bool aQuiet = (a.significand & kQuietBit) != 0;
    bool bQuiet = (b.significand & kQuietBit) != 0;
    if (aQuiet != bQuiet) return aQuiet ? a : Quieted(b);
    uint64_t sa = a.significand | kQuietBit, sb = b.significand | kQuietBit;
    if (sa != sb) return Quieted(sa > sb ? a : b);
    return Quieted(ua.sign ? b : a);
}
