// The wide float's arithmetic: truncating steps with a sticky bit.
#include "arith/wide.h"

static int LeadingZeros128(U128 m)
{
    return m.hi ? LeadingZeros64(m.hi) : 64 + LeadingZeros64(m.lo);
}

static Wide Normalised(bool sign, int32_t exp, U128 m)
{
    if (IsZero128(m)) return kWideZero;
    int shift = LeadingZeros128(m);
    return Wide{ShiftLeft128(m, shift), exp - shift, sign};
}

Wide WideFromUnpacked(const Unpacked& u)
{
    if (u.kind != Kind::Finite) return kWideZero;
    return Wide{{u.sig, 0}, u.exp, u.sign};
}

Wide WideFromUInt64(uint64_t v) { return Normalised(false, 127, U128{0, v}); }

Wide WideFromInt32(int32_t v)
{
    Wide w = WideFromUInt64(v < 0 ? 0 - uint64_t(int64_t(v)) : uint64_t(v));
    w.sign = v < 0;
    return w;
}

Extended WideToExtended(const Wide& a)
{
    if (IsZeroW(a)) return MakeZero(a.sign);
    return RoundPack(a.sign, a.exp, a.m.hi, a.m.lo);
}

int CompareMagnitudeW(const Wide& a, const Wide& b)
{
    if (IsZeroW(a) || IsZeroW(b)) return IsZeroW(a) ? (IsZeroW(b) ? 0 : -1) : 1;
    if (a.exp != b.exp) return a.exp < b.exp ? -1 : 1;
    if (Less128(a.m, b.m)) return -1;
    return Less128(b.m, a.m) ? 1 : 0;
}

Wide AddW(const Wide& a0, const Wide& b0)
{
    if (IsZeroW(b0)) return a0;
    if (IsZeroW(a0)) return b0;
    bool swap = CompareMagnitudeW(a0, b0) < 0;
    const Wide& a = swap ? b0 : a0;
    const Wide& b = swap ? a0 : b0;
    int32_t d = a.exp - b.exp;
    // One guard bit below the 128: the shifted operand keeps it, then the
    // result's own normalisation folds it back in with the sticky bit.
    U128 x = ShiftRightSticky128(a.m, 1);
    U128 y = ShiftRightSticky128(b.m, d + 1 > 200 ? 200 : int(d + 1));
    if (a.sign == b.sign) return Normalised(a.sign, a.exp + 1, Add128(x, y));
    return Normalised(a.sign, a.exp + 1, Sub128(x, y));
}

Wide SubW(const Wide& a, Wide b) { return AddW(a, NegW(b)); }

Wide MulW(const Wide& a, const Wide& b)
{
    if (IsZeroW(a) || IsZeroW(b)) return kWideZero;
    // Top 128 of the 256-bit product; the lowest partial product only feeds
    // carries and the sticky bit.
    U128 hh = Mul64x64(a.m.hi, b.m.hi);
    U128 hl = Mul64x64(a.m.hi, b.m.lo);
    U128 lh = Mul64x64(a.m.lo, b.m.hi);
    U128 ll = Mul64x64(a.m.lo, b.m.lo);
    U128 mid = Add128(U128{0, hl.lo}, U128{0, lh.lo});
    mid = Add128(mid, U128{0, ll.hi});
    U128 top = Add128(hh, U128{0, hl.hi});
    top = Add128(top, U128{0, lh.hi});
    top = Add128(top, U128{0, mid.hi});
    bool sticky = mid.lo != 0 || ll.lo != 0;
    int32_t exp = a.exp + b.exp + 1;
    if (!(top.hi & kIntegerBit)) {                 // product below 2: one bit up
        top = ShiftLeft128(top, 1);
        top.lo |= mid.lo >> 63;
        sticky = (mid.lo << 1) != 0 || ll.lo != 0;
        --exp;
    }
    if (sticky) top.lo |= 1;
    return Wide{top, exp, a.sign != b.sign};
}

// Restoring division, one quotient bit a step: 129 bits of quotient from
// significands in [2^127, 2^128), the remainder's sticky bit last.
Wide DivW(const Wide& a, const Wide& b)
{
    if (IsZeroW(a)) return kWideZero;
    U128 rem = a.m, q{0, 0};
    bool remTop = false;                           // bit 128 of the remainder
    for (int i = 0; i < 129; ++i) {
        bool fits = remTop || !Less128(rem, b.m);
        q = ShiftLeft128(q, 1);
        if (fits) {
            rem = Sub128(rem, b.m);
            q.lo |= 1;
        }
        remTop = (rem.hi & kIntegerBit) != 0;
        rem = ShiftLeft128(rem, 1);
    }
    // q holds quotient bits of weights 2^0 .. 2^-128, less its top bit
    // when that was shifted out: the quotient lies in (1/2, 2).
    bool sticky = remTop || !IsZero128(rem);
    int32_t exp = a.exp - b.exp;
    U128 m;
    bool first = !Less128(a.m, b.m);               // quotient >= 1
    if (first) {
        // Bit 2^0 went out of q on the last shift; q is bits 2^-1 .. 2^-128.
        m = ShiftRight128(q, 1);
        sticky = sticky || (q.lo & 1);
        m.hi |= kIntegerBit;
    } else {
        m = q;                                     // bits 2^-1 .. 2^-128, top set
        --exp;
    }
    if (sticky) m.lo |= 1;
    return Wide{m, exp, a.sign != b.sign};
}

Wide ScaleW(Wide a, int32_t n)
{
    if (!IsZeroW(a)) a.exp += n;
    return a;
}

Wide DivSmallW(const Wide& a, uint32_t d)
{
    if (IsZeroW(a)) return kWideZero;
    U128 q{0, 0};
    uint32_t r = 0;
    for (int i = 7; i >= 0; --i) {              // the eight 16-bit digits, top first
        uint64_t word = i >= 4 ? a.m.hi : a.m.lo;
        uint32_t digit = uint32_t(word >> (16 * (i & 3))) & 0xFFFF;
        uint32_t cur = (r << 16) | digit;
        q = ShiftLeft128(q, 16);
        q.lo |= cur / d;
        r = cur % d;
    }
    // The quotient lost at most 16 leading bits; one more digit refills them.
    uint32_t cur = r << 16;
    uint32_t next = cur / d;
    r = cur % d;
    int lz = LeadingZeros128(q);
    U128 m = ShiftLeft128(q, lz);
    if (lz) m.lo |= next >> (16 - lz);
    uint32_t rest = lz ? (next << lz) & 0xFFFF : next;
    if (rest || r) m.lo |= 1;
    return Wide{m, a.exp - lz, a.sign};
}

const Wide kLn2W{{0xB17217F7D1CF79ABu, 0xC9E3B39803F2F6AFu}, -1, false};
const Wide kPiOver2W{{0xC90FDAA22168C234u, 0xC4C6628B80DC1CD1u}, 0, false};
const Wide kPiOver4W{{0xC90FDAA22168C234u, 0xC4C6628B80DC1CD1u}, -1, false};
