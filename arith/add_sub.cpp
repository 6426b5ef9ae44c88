// Addition and subtraction. The exact sum of two 64-bit significands fits
// the wide float (the smaller operand's lost bits are kept as a sticky
// bit far below the rounding place), so one rounding gives the IEEE result.
#include "arith/wide.h"

static Extended AddSigned(const Extended& a, const Extended& b, bool negateB)
{
    Unpacked ua = Unpack(a), ub = Unpack(b);
    if (negateB) ub.sign = !ub.sign;
    Extended nan;
    if (NaNResult(ua, ub, a, b, nan)) return nan;
    if (ua.kind == Kind::Infinite) {
        if (ub.kind == Kind::Infinite && ua.sign != ub.sign) return kDefaultNaN;
        return MakeInfinity(ua.sign);
    }
    if (ub.kind == Kind::Infinite) return MakeInfinity(ub.sign);
    if (ua.kind == Kind::Zero && ub.kind == Kind::Zero)
        return MakeZero(ua.sign && ub.sign);          // -0 only for -0 + -0
    // x - x is +0 when rounding to nearest: AddW gives an unsigned zero.
    return WideToExtended(AddW(WideFromUnpacked(ua), WideFromUnpacked(ub)));
}

Extended Add(const Extended& a, const Extended& b) { return AddSigned(a, b, false); }
Extended Sub(const Extended& a, const Extended& b) { return AddSigned(a, b, true); }
