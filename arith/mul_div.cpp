// Multiplication and division. The wide float holds the exact product of
// two 64-bit significands, and 128 quotient bits with the remainder's
// sticky bit: one rounding of either gives the IEEE result.
#include "arith/wide.h"

Extended Mul(Extended a, Extended b)
{
    Unpacked ua = Unpack(a), ub = Unpack(b);
    bool sign = ua.sign != ub.sign;
    Extended nan;
    if (NaNResult(ua, ub, a, b, nan)) return nan;
    if (ua.kind == Kind::Infinite || ub.kind == Kind::Infinite) {
        if (ua.kind == Kind::Zero || ub.kind == Kind::Zero) return kDefaultNaN;   // 0 * inf
        return MakeInfinity(sign);
    }
    if (ua.kind == Kind::Zero || ub.kind == Kind::Zero) return MakeZero(sign);
    return WideToExtended(MulW(WideFromUnpacked(ua), WideFromUnpacked(ub)));
}

Extended Div(Extended a, Extended b)
{
    Unpacked ua = Unpack(a), ub = Unpack(b);
    bool sign = ua.sign != ub.sign;
    Extended nan;
    if (NaNResult(ua, ub, a, b, nan)) return nan;
    if (ua.kind == Kind::Infinite) {
        if (ub.kind == Kind::Infinite) return kDefaultNaN;         // inf / inf
        return MakeInfinity(sign);
    }
    if (ub.kind == Kind::Infinite) return MakeZero(sign);
    if (ub.kind == Kind::Zero) {
        if (ua.kind == Kind::Zero) return kDefaultNaN;             // 0 / 0
        return MakeInfinity(sign);                                 // x / 0, the masked zero divide
    }
    if (ua.kind == Kind::Zero) return MakeZero(sign);
    return WideToExtended(DivideW(WideFromUnpacked(ua), WideFromUnpacked(ub), 66));
}
