// Sine, cosine and arctangent, computed in the wide float and rounded once.
#include "arith/wide.h"

namespace {

// 2/pi to 320 bits (truncated), most significant word first: bit 0 of
// word 0 has the weight 2^-32 ... the table is 0.A2F9836E... in binary.
constexpr uint32_t kTwoOverPi[10] = {
    0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599,
    0x3C439041, 0xFE5163AB, 0xDEBBC561, 0xB7246E3A, 0x424DD2E0,
};

// The 384-bit product of a 64-bit significand and the table, as twelve
// 32-bit words, most significant first.
void MultiplyByTwoOverPi(uint64_t sig, uint32_t p[12])
{
    uint32_t s[2] = {uint32_t(sig >> 32), uint32_t(sig)};
    for (int i = 0; i < 12; ++i) p[i] = 0;
    for (int i = 1; i >= 0; --i) {
        uint64_t carry = 0;
        for (int j = 9; j >= 0; --j) {
            uint64_t t = uint64_t(s[i]) * kTwoOverPi[j] + p[i + j + 1] + carry;
            p[i + j + 1] = uint32_t(t);
            carry = t >> 32;
        }
        p[i] = uint32_t(carry);
    }
}

// 64 bits of the 384-bit product, from bit `pos` (counted from the top,
// 0 = most significant) on; bits past the end are zero.
uint64_t BitsAt(const uint32_t p[12], int pos)
{
    uint64_t r = 0;
    for (int i = 0; i < 64; i += 32) {
        int bit = pos + i;
        int w = bit >> 5, off = bit & 31;
        uint32_t hi = w < 12 ? p[w] : 0, lo = w + 1 < 12 ? p[w + 1] : 0;
        uint32_t word = off ? (hi << off) | (lo >> (32 - off)) : hi;
        r = (r << 32) | word;
    }
    return r;
}

bool BitAt(const uint32_t p[12], int pos)
{
    return (p[pos >> 5] >> (31 - (pos & 31))) & 1;
}

// |x| = (4k + quadrant) * pi/2 + r with |r| <= pi/4 (Payne and Hanek's
// reduction): x * 2/pi is formed with 320 bits of 2/pi, its whole part
// gives the quadrant, its fraction times pi/2 gives r, so that arguments up
// to 2^63 keep their last bits. x = sig * 2^(exp - 63), 0 <= exp < 63.
Wide ReduceQuarterTurns(const Unpacked& u, int& quadrant)
{
    uint32_t p[12];
    MultiplyByTwoOverPi(u.sig, p);
    // The product's value is P * 2^(exp - 383): bit 0 counted from the top
    // has the weight 2^exp; the binary point lies after the top exp + 1 bits.
    int point = u.exp + 1;
    uint64_t whole = point ? BitsAt(p, 0) >> (64 - point) : 0;
    quadrant = int(whole & 3);
    bool negative = BitAt(p, point);
    if (negative) {
        // A fraction of one half or more is taken from the next quadrant:
        // negating the whole product turns the fraction f into 1 - f.
        quadrant = (quadrant + 1) & 3;
        uint32_t carry = 1;
        for (int i = 11; i >= 0; --i) {
            p[i] = ~p[i] + carry;
            carry = carry && p[i] == 0;
        }
    }
    // The fraction starts with many zero bits when x lies close to a
    // multiple of pi/2: its first one bit leads the significand.
    int lead = point;
    while (lead < 192 && !BitAt(p, lead)) ++lead;
    if (lead == 192) return kWideZero;
    Wide f{{BitsAt(p, lead), BitsAt(p, lead + 64)}, point - lead - 1, negative};
    if (BitsAt(p, lead + 128)) f.m.lo |= 1;
    return MulW(f, kPiOver2W);
}

// Sine (cosine when `cosine`) of a finite argument at least pi/4 or of any
// argument for the cosine.
constexpr uint64_t kPiOver4Significand = 0xC90FDAA22168C234u;   // exponent -1

Extended SinCos(const Extended& a, bool cosine)
{
    Unpacked u = Unpack(a);
    Extended nan;
    if (NaNResult(u, a, nan)) return nan;
    switch (u.kind) {
    default: break;
    case Kind::Zero: return cosine ? FromInt32(1) : a;           // sin(-0) = -0
    case Kind::Infinite: return kDefaultNaN;
    }
    // Beyond 2^63 the x87 itself refuses (it leaves the operand and flags
    // C2); so do we, with the default NaN.
    if (u.exp >= 63) return kDefaultNaN;
    int quadrant = 0;
    Wide r;
    bool small = u.exp < -1 || (u.exp == -1 && u.sig <= kPiOver4Significand);
    if (small) {
        r = WideFromUnpacked(u);
        r.sign = false;
    } else {
        r = ReduceQuarterTurns(u, quadrant);
    }
    // sin(|x|) for quadrant 0..3 is sin r, cos r, -sin r, -cos r; cos(|x|)
    // is the sine one quadrant further on.
    if (cosine) quadrant = (quadrant + 1) & 3;
    Wide v = SinCosSeries(r, (quadrant & 1) != 0);
    if (quadrant & 2) v = NegW(v);
    if (!cosine && u.sign) v = NegW(v);
    return WideToExtended(v);
}

const Wide kTanPiOver8W{{0xD413CCCFE7799211u, 0}, -2, false};

}  // namespace

Extended Sin(const Extended& a) { return SinCos(a, false); }
Extended Cos(const Extended& a) { return SinCos(a, true); }

Extended Atan(const Extended& a)
{
    Unpacked u = Unpack(a);
    Extended nan;
    if (NaNResult(u, a, nan)) return nan;
    switch (u.kind) {
    default: break;
    case Kind::Zero: return a;
    case Kind::Infinite: {
        Wide v = kPiOver2W;
        v.sign = u.sign;
        return WideToExtended(v);
    }
    case Kind::Finite: break;
    }
    Wide y = WideFromUnpacked(u);
    y.sign = false;
    Wide one = WideFromUInt64(1);
    // atan(y) = pi/2 - atan(1/y) above 1, and pi/4 + atan((y-1)/(y+1))
    // above tan(pi/8); every sum here adds to at least pi/8, so nothing
    // cancels.
    bool inverted = CompareMagnitudeW(y, one) > 0;
    if (inverted) y = DivW(one, y);
    Wide v;
    if (CompareMagnitudeW(y, kTanPiOver8W) > 0)
        v = AddW(kPiOver4W, OddPowerSeries(DivW(SubW(y, one), AddW(y, one)), true));
    else
        v = OddPowerSeries(y, true);
    if (inverted) v = SubW(kPiOver2W, v);
    v.sign = u.sign;
    return WideToExtended(v);
}
