// Powers of ten: the scaling of decimal literals and the decimal digits of
// a value.
#include "arith/wide.h"

// 10^n in the wide float by binary powering. Up to 10^55 every step is
// exact (5^55 < 2^128); beyond, each of the at most 2 * 15 products is off
// by less than 2^-127 of itself.
static Wide PowerOfTen(uint32_t n)
{
    Wide result = WideFromUInt64(1), base = WideFromUInt64(10);
    for (;;) {
        if (n & 1) result = MulW(result, base);
        n >>= 1;
        if (!n) break;
        base = MulW(base, base);
    }
    return result;
}

Extended ScaleByPowerOfTen(Extended a, int32_t p)
{
    Unpacked u = Unpack(a);
    switch (u.kind) {
    case Kind::Invalid: return kDefaultNaN;
    case Kind::NaN: return PropagateNaN(a);
    case Kind::Zero:
    case Kind::Infinite: return a;
    case Kind::Finite: break;
    }
    // Beyond 10^±10000 every finite Extended overflows or vanishes.
    if (p > 10000) p = 10000;
    if (p < -10000) p = -10000;
    Wide w = WideFromUnpacked(u);
    Wide scaled = p >= 0 ? MulW(w, PowerOfTen(uint32_t(p))) : DivW(w, PowerOfTen(uint32_t(-p)));
    return WideToExtended(scaled);
}
