// Multiplication and division. The wide float holds the exact product of
// two 64-bit significands, and 66 quotient bits with the remainder's
// sticky bit: one rounding of either gives the IEEE result.
#include "arith/wide.h"

// For the special operands a divisor of zero acts as an infinite factor
// and an infinite divisor as a zero one: x/0 and x*inf are infinite, 0/0
// and inf/inf are invalid as 0*inf is, x/inf is zero.
static Extended MulDiv(const Extended& a, const Extended& b, bool divide)
{
    Unpacked ua = Unpack(a), ub = Unpack(b);
    bool sign = ua.sign != ub.sign;
    Extended nan;
    if (NaNResult(ua, ub, a, b, nan)) return nan;
    Kind kb = ub.kind;
    if (divide && kb == Kind::Zero) kb = Kind::Infinite;
    else if (divide && kb == Kind::Infinite) kb = Kind::Zero;
    if (ua.kind == Kind::Infinite || kb == Kind::Infinite) {
        if (ua.kind == Kind::Zero || kb == Kind::Zero) return kDefaultNaN;
        return MakeInfinity(sign);
    }
    if (ua.kind == Kind::Zero || kb == Kind::Zero) return MakeZero(sign);
    Wide x = WideFromUnpacked(ua), y = WideFromUnpacked(ub);
    return WideToExtended(divide ? DivideW(x, y, 66) : MulW(x, y));
}

Extended Mul(const Extended& a, const Extended& b) { return MulDiv(a, b, false); }
Extended Div(const Extended& a, const Extended& b) { return MulDiv(a, b, true); }
