// Natural logarithm and exponential, computed in the wide float and
// rounded once.
#include "arith/wide.h"

// Below sqrt(2) a significand stays in [1, sqrt 2); above, it is halved,
// so the logarithm's series argument is at most 0.1716.
constexpr uint64_t kSqrt2Significand = 0xB504F333F9DE6484u;

constexpr Wide kInverseLn2W{{0xB8AA3B295C17F0BBu, 0}, 0, false};   // 1/ln 2 to 64 bits

// ln(m) = 2 atanh(s), s = (m - 1) / (m + 1).
static Wide LnNearOne(const Wide& m)
{
    Wide one = WideFromUInt64(1);
    Wide s = DivW(SubW(m, one), AddW(m, one));
    if (IsZeroW(s)) return kWideZero;
    return ScaleW(OddPowerSeries(s, false), 1);
}

Extended Ln(const Extended& a)
{
    Unpacked u = Unpack(a);
    Extended nan;
    if (NaNResult(u, a, nan)) return nan;
    switch (u.kind) {
    default: break;
    case Kind::Zero: return MakeInfinity(true);                 // ln(+-0) = -inf
    case Kind::Infinite: return u.sign ? kDefaultNaN : a;
    }
    if (u.sign) return kDefaultNaN;
    int32_t e = u.exp;
    Wide m{{u.sig, 0}, 0, false};                                // in [1, 2)
    if (u.sig > kSqrt2Significand) {
        m.exp = -1;
        ++e;
    }
    Wide result = LnNearOne(m);
    if (e != 0) result = AddW(MulW(WideFromInt32(e), kLn2W), result);
    result.sign = result.sign && !IsZeroW(result);
    return WideToExtended(result);
}

// e^r for |r| <= 0.35: Taylor's series of e^(r/256), squared eight times.
static Wide ExpSmall(const Wide& r)
{
    Wide x = ScaleW(r, -8);
    Wide one = WideFromUInt64(1);
    Wide sum = one, term = one;
    for (uint32_t n = 1; n < 40; ++n) {
        term = DivSmallW(MulW(term, x), n);
        if (IsZeroW(term) || term.exp < -132) break;
        sum = AddW(sum, term);
    }
    for (int i = 0; i < 8; ++i) sum = MulW(sum, sum);
    return sum;
}

Extended Exp(const Extended& a)
{
    Unpacked u = Unpack(a);
    Extended nan;
    if (NaNResult(u, a, nan)) return nan;
    switch (u.kind) {
    default: break;
    case Kind::Zero: return FromInt32(1);
    case Kind::Infinite: return u.sign ? MakeZero(false) : a;
    }
    // e^11357 overflows the format; e^-11400 is below half the smallest
    // denormal.
    if (u.exp >= 14) return u.sign ? MakeZero(false) : MakeInfinity(false);
    // x = k ln 2 + r with k the nearest whole number to x / ln 2 (k needs
    // no more than 64 bits of 1/ln 2: an r a little past ln2/2 does no harm).
    Wide x = WideFromUnpacked(u);
    bool ok;
    int32_t k = ToInt32Round(WideToExtended(MulW(x, kInverseLn2W)), ok);
    Wide r = SubW(x, MulW(WideFromInt32(k), kLn2W));
    return WideToExtended(ScaleW(ExpSmall(r), k));
}
