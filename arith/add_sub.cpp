// Addition and subtraction.
#include "arith/internal.h"

// Finite or zero operands with real signs: the exact sum rounded once.
static Extended AddUnpacked(Unpacked a, Unpacked b)
{
    if (a.kind == Kind::Zero && b.kind == Kind::Zero)
        return MakeZero(a.sign && b.sign);            // -0 only for -0 + -0
    if (b.kind == Kind::Zero) return RoundPack(a.sign, a.exp, a.sig, 0);
    if (a.kind == Kind::Zero) return RoundPack(b.sign, b.exp, b.sig, 0);

    // a is the operand of larger magnitude.
    if (a.exp < b.exp || (a.exp == b.exp && a.sig < b.sig)) {
        Unpacked t = a; a = b; b = t;
    }
    // 128-bit values: significand in the upper half, room for b's shifted bits.
    U128 x{a.sig, 0};
    int32_t d = a.exp - b.exp;
    U128 y = ShiftRightSticky128(U128{b.sig, 0}, d > 130 ? 130 : int(d));
    int32_t exp = a.exp;
    if (a.sign == b.sign) {
        U128 s = Add128(x, y);
        if (Less128(s, x)) {                          // carry out: one more bit
            s = ShiftRightSticky128(s, 1);
            s.hi |= kIntegerBit;
            ++exp;
        }
        return RoundPack(a.sign, exp, s.hi, s.lo);
    }
    U128 s = Sub128(x, y);
    if (IsZero128(s)) return MakeZero(false);         // x - x is +0 when rounding to nearest
    int shift = s.hi ? LeadingZeros64(s.hi) : 64 + LeadingZeros64(s.lo);
    // A shift of more than one happens only when d <= 1, where no bit was lost.
    s = ShiftLeft128(s, shift);
    return RoundPack(a.sign, exp - shift, s.hi, s.lo);
}

static Extended AddSigned(Extended a, Extended b, bool negateB)
{
    Unpacked ua = Unpack(a), ub = Unpack(b);
    if (negateB) ub.sign = !ub.sign;
    if (ua.kind == Kind::Invalid || ub.kind == Kind::Invalid) return kDefaultNaN;
    if (ua.kind == Kind::NaN || ub.kind == Kind::NaN) return PropagateNaN(a, b);
    if (ua.kind == Kind::Infinite) {
        if (ub.kind == Kind::Infinite && ua.sign != ub.sign) return kDefaultNaN;
        return MakeInfinity(ua.sign);
    }
    if (ub.kind == Kind::Infinite) return MakeInfinity(ub.sign);
    return AddUnpacked(ua, ub);
}

Extended Add(Extended a, Extended b) { return AddSigned(a, b, false); }
Extended Sub(Extended a, Extended b) { return AddSigned(a, b, true); }
