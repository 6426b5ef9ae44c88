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

static Wide TimesPowerOfTen(const Wide& w, int32_t p)
{
    return p >= 0 ? MulW(w, PowerOfTen(uint32_t(p))) : DivW(w, PowerOfTen(uint32_t(-p)));
}

Extended ScaleByPowerOfTen(const Extended& a, int32_t p)
{
    Unpacked u = Unpack(a);
    Extended nan;
    if (NaNResult(u, a, nan)) return nan;
    switch (u.kind) {
    default: break;
    case Kind::Zero:
    case Kind::Infinite: return a;
    }
    // Beyond 10^±10000 every finite Extended overflows or vanishes.
    if (p > 10000) p = 10000;
    if (p < -10000) p = -10000;
    return WideToExtended(TimesPowerOfTen(WideFromUnpacked(u), p));
}

// n / 10 in place, the remainder returned: long division in 16-bit digits,
// so each step is a native 32-bit divide (no 64-bit division routine).
static uint32_t DivideBy10(uint64_t& n)
{
    uint64_t q = 0;
    uint32_t r = 0;
    for (int shift = 48; shift >= 0; shift -= 16) {
        uint32_t cur = (r << 16) | (uint32_t(n >> shift) & 0xFFFF);
        q = (q << 16) | (cur / 10);
        r = cur % 10;
    }
    n = q;
    return r;
}

// |a| * 10^p as a whole number and the fraction below it (bit 63 one half,
// lower bits ORed into bit 0); all ones when it reaches 2^64.
static uint64_t ScaledWhole(const Unpacked& u, int32_t p, uint64_t& fraction)
{
    Wide w = TimesPowerOfTen(WideFromUnpacked(u), p);
    if (w.exp >= 64) return ~uint64_t(0);
    int32_t below = 127 - w.exp;             // bits of m below the binary point, >= 64
    uint64_t whole = 0;
    U128 rest = w.m;
    if (below >= 128) {
        ShiftRightSticky128(rest, below - 128);
    } else {
        U128 w2 = w.m;
        ShiftRight128(w2, int(below));
        whole = w2.lo;
        ShiftLeft128(rest, int(128 - below));
    }
    fraction = rest.hi | (rest.lo ? 1 : 0);
    return whole;
}

bool DecimalDigits(const Extended& a, int count, char* digits, int32_t& exponent)
{
    Unpacked u = Unpack(a);
    if (u.kind != Kind::Zero && u.kind != Kind::Finite) return false;
    if (count < 1) count = 1;
    if (count > 19) count = 19;
    uint64_t n = 0;
    exponent = 0;
    if (u.kind == Kind::Finite) {
        // 2^e <= |a| < 2^(e+1): 10^k <= |a| < 10^(k+1) for k near
        // e log10 2 (78913 / 2^18 is log10 2 to six places); a k one off is
        // put right by looking at the scaled value.
        int32_t k = (u.exp * 78913) >> 18;
        uint64_t low = 1;
        for (int i = 1; i < count; ++i) low *= 10;
        uint64_t fraction = 0;
        for (int tries = 0; tries < 3; ++tries) {
            n = ScaledWhole(u, count - 1 - k, fraction);
            if (n >= low * 10) ++k;
            else if (n < low) --k;
            else break;
        }
        if (fraction > kIntegerBit || (fraction == kIntegerBit && (n & 1))) {
            if (++n == low * 10) {                      // 9.99..95 carried to 10.00..0
                n = low;
                ++k;
            }
        }
        exponent = k;
    }
    for (int i = count - 1; i >= 0; --i) digits[i] = char('0' + DivideBy10(n));
    return true;
}
