// Multiplication and division.
#include "arith/internal.h"

Extended Mul(Extended a, Extended b)
{
    Unpacked ua = Unpack(a), ub = Unpack(b);
    bool sign = ua.sign != ub.sign;
    if (ua.kind == Kind::Invalid || ub.kind == Kind::Invalid) return kDefaultNaN;
    if (ua.kind == Kind::NaN || ub.kind == Kind::NaN) return PropagateNaN(a, b);
    if (ua.kind == Kind::Infinite || ub.kind == Kind::Infinite) {
        if (ua.kind == Kind::Zero || ub.kind == Kind::Zero) return kDefaultNaN;   // 0 * inf
        return MakeInfinity(sign);
    }
    if (ua.kind == Kind::Zero || ub.kind == Kind::Zero) return MakeZero(sign);

    // Two significands in [1, 2) give a product in [1, 4).
    U128 p = Mul64x64(ua.sig, ub.sig);
    int32_t exp = ua.exp + ub.exp;
    if (p.hi & kIntegerBit) ++exp;
    else p = ShiftLeft128(p, 1);
    return RoundPack(sign, exp, p.hi, p.lo);
}

// n / d for significands with bit 63 set, by shift and subtract, one
// quotient bit a step. The quotient lies in (1/2, 2); 66 bits of it and the
// remainder's sticky bit decide the rounding.
static Extended DivideSignificands(bool sign, int32_t exp, uint64_t n, uint64_t d)
{
    U128 rem{0, n}, div{0, d}, q{0, 0};
    for (int i = 0; i < 66; ++i) {              // quotient weights 2^0 .. 2^-65
        q = ShiftLeft128(q, 1);
        if (!Less128(rem, div)) {
            rem = Sub128(rem, div);
            q.lo |= 1;
        }
        rem = ShiftLeft128(rem, 1);             // below 2d: 65 bits at most
    }
    uint64_t sticky = IsZero128(rem) ? 0 : 1;
    if (q.hi & 2)                               // quotient in [1, 2)
        return RoundPack(sign, exp, (q.hi << 62) | (q.lo >> 2), (q.lo << 62) | sticky);
    return RoundPack(sign, exp - 1, (q.hi << 63) | (q.lo >> 1), (q.lo << 63) | sticky);
}

Extended Div(Extended a, Extended b)
{
    Unpacked ua = Unpack(a), ub = Unpack(b);
    bool sign = ua.sign != ub.sign;
    if (ua.kind == Kind::Invalid || ub.kind == Kind::Invalid) return kDefaultNaN;
    if (ua.kind == Kind::NaN || ub.kind == Kind::NaN) return PropagateNaN(a, b);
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
    return DivideSignificands(sign, ua.exp - ub.exp, ua.sig, ub.sig);
}
