// Classification, sign operations and comparison.
#include "arith/internal.h"

bool IsNaN(const Extended& a)
{
    Kind k = Unpack(a).kind;
    // An invalid encoding counts as a NaN here, matching the arithmetic, which answers such an
    // operand with the default NaN.
    return k == Kind::NaN || k == Kind::Invalid;
}

bool IsInfinite(const Extended& a) { return Unpack(a).kind == Kind::Infinite; }
bool IsZero(const Extended& a) { return Unpack(a).kind == Kind::Zero; }
// Reads the raw bit without unpacking, so -0 and a NaN with its sign set give true.
bool SignBit(const Extended& a) { return (a.signExponent & 0x8000) != 0; }

// Only the sign bit changes, NaNs included (as fchs and fabs do).
Extended Neg(const Extended& a) { return Extended{a.significand, uint16_t(a.signExponent ^ 0x8000)}; }

Extended Abs(const Extended& a) { return Extended{a.significand, uint16_t(a.signExponent & kMaxExponent)}; }

Ordering Compare(const Extended& a, const Extended& b)
{
    Unpacked ua = Unpack(a), ub = Unpack(b);
    auto unordered = [](Kind k) { return k == Kind::NaN || k == Kind::Invalid; };
    if (unordered(ua.kind) || unordered(ub.kind)) return Ordering::Unordered;
    // Must precede the sign test, which would otherwise order -0 below +0.
    if (ua.kind == Kind::Zero && ub.kind == Kind::Zero) return Ordering::Equal;
    if (ua.sign != ub.sign) return ua.sign ? Ordering::Less : Ordering::Greater;
    // Same sign: order the magnitudes, zero < finite < infinite.
    int ka = ua.kind == Kind::Zero ? 0 : ua.kind == Kind::Finite ? 1 : 2;
    int kb = ub.kind == Kind::Zero ? 0 : ub.kind == Kind::Finite ? 1 : 2;
    int order = 0;
    // Two infinities of one sign leave order at 0 and so compare Equal.
    if (ka != kb) order = ka < kb ? -1 : 1;
    else if (ka == 1) {
        // Unpack normalises denormals too, so the larger exponent always means the larger
        // magnitude.
        if (ua.exp != ub.exp) order = ua.exp < ub.exp ? -1 : 1;
        else if (ua.sig != ub.sig) order = ua.sig < ub.sig ? -1 : 1;
    }
    // Below zero the larger magnitude is the lesser value: -3 against -2 gives 1, flipped to -1,
    // hence Less.
    if (ua.sign) order = -order;
    return order < 0 ? Ordering::Less : order > 0 ? Ordering::Greater : Ordering::Equal;
}
