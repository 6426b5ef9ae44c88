// The wide float's arithmetic: truncating steps with a sticky bit.
#include "arith/wide.h"

// Shifts the significand up until its top bit is set.
static void Normalise(Wide& w)
{
    if (IsZero128(w.m)) {
        w = kWideZero;
        return;
    }
    int shift = LeadingZeros128(w.m);
    ShiftLeft128(w.m, shift);
    w.exp -= shift;
}

Wide WideFromUnpacked(const Unpacked& u)
{
    if (u.kind != Kind::Finite) return kWideZero;
    return Wide{{u.sig, 0}, u.exp, u.sign};
}

Wide WideFromUInt64(uint64_t v)
{
    Wide w{{0, v}, 127, false};
    Normalise(w);
    return w;
}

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
    // One bit of headroom for a carry: both halved, the smaller one's lost
    // bits kept as the sticky bit, then the result normalised again.
    Wide r{a.m, a.exp + 1, a.sign};
    ShiftRightSticky128(r.m, 1);
    U128 y = b.m;
    ShiftRightSticky128(y, d + 1 > 200 ? 200 : int(d + 1));
    if (a.sign == b.sign) Add128(r.m, y);
    else Sub128(r.m, y);
    Normalise(r);
    return r;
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
    U128 mid{0, hl.lo};
    Add128(mid, U128{0, lh.lo});
    Add128(mid, U128{0, ll.hi});
    U128 top = hh;
    Add128(top, U128{0, hl.hi});
    Add128(top, U128{0, lh.hi});
    Add128(top, U128{0, mid.hi});
    bool sticky = mid.lo != 0 || ll.lo != 0;
    int32_t exp = a.exp + b.exp + 1;
    if (!(top.hi & kIntegerBit)) {                 // product below 2: one bit up
        ShiftLeft128(top, 1);
        top.lo |= mid.lo >> 63;
        sticky = (mid.lo << 1) != 0 || ll.lo != 0;
        --exp;
    }
    if (sticky) top.lo |= 1;
    return Wide{top, exp, a.sign != b.sign};
}

// Restoring division, one quotient bit a step, from significands in
// [2^127, 2^128): the dividend is first doubled when it is the smaller, so
// the quotient lies in [1, 2) and its first bit is 1. Bit 128 of the
// remainder is kept in `remTop`.
Wide DivideW(const Wide& a, const Wide& b, int bits)
{
    if (IsZeroW(a)) return kWideZero;
    U128 rem = a.m, q{0, 0};
    int32_t exp = a.exp - b.exp;
    bool remTop = false;
    if (Less128(a.m, b.m)) {
        remTop = (rem.hi & kIntegerBit) != 0;
        ShiftLeft128(rem, 1);
        --exp;
    }
    for (int i = 0; i < bits; ++i) {
        ShiftLeft128(q, 1);
        if (remTop || !Less128(rem, b.m)) {
            Sub128(rem, b.m);
            q.lo |= 1;
        }
        remTop = (rem.hi & kIntegerBit) != 0;
        ShiftLeft128(rem, 1);
    }
    ShiftLeft128(q, 128 - bits);
    if (remTop || !IsZero128(rem)) q.lo |= 1;
    return Wide{q, exp, a.sign != b.sign};
}

Wide DivW(const Wide& a, const Wide& b) { return DivideW(a, b, 128); }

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
        ShiftLeft128(q, 16);
        q.lo |= cur / d;
        r = cur % d;
    }
    // The quotient lost at most 16 leading bits; one more digit refills them.
    uint32_t cur = r << 16;
    uint32_t next = cur / d;
    r = cur % d;
    int lz = LeadingZeros128(q);
    ShiftLeft128(q, lz);
    if (lz) q.lo |= next >> (16 - lz);
    uint32_t rest = lz ? (next << lz) & 0xFFFF : next;
    if (rest || r) q.lo |= 1;
    return Wide{q, a.exp - lz, a.sign};
}

const Wide kLn2W{{0xB17217F7D1CF79ABu, 0xC9E3B39803F2F6AFu}, -1, false};
const Wide kPiOver2W{{0xC90FDAA22168C234u, 0xC4C6628B80DC1CD1u}, 0, false};
const Wide kPiOver4W{{0xC90FDAA22168C234u, 0xC4C6628B80DC1CD1u}, -1, false};
