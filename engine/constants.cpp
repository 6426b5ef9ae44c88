#include "engine/constants.h"

// The logarithm is a pure function of the constant: it is worked out on the
// first use and kept, since each evaluation of it costs tens of thousands of
// instructions in software.
Extended LnMagnitudeLimit()
{
    static bool known;
    static Extended limit;
    if (!known) {
        limit = Stored(Ln(MagnitudeLimit));
        known = true;
    }
    return limit;
}

Extended Stored(const Extended& a) { return FromReal64(ToReal64(a)); }

bool Greater(const Extended& a, const Extended& b) { return Compare(a, b) == Ordering::Greater; }
bool Less(const Extended& a, const Extended& b) { return Compare(a, b) == Ordering::Less; }
bool Equal(const Extended& a, const Extended& b) { return Compare(a, b) == Ordering::Equal; }

// The power of two below |a| (a nonzero: every finite value is normal in the
// 80-bit format): 2^e <= |a| < 2^(e+1).
static int32_t BinaryExponent(const Extended& a)
{
    return static_cast<int32_t>(a.signExponent & 0x7FFF) - 16383;
}

// Two logarithms cost about 120000 instructions on a 386. Far below the
// bound the answer is known without them: ln(2^126) = 87.34 is well under
// LnMagnitudeLimit (87.498), more than any rounding of the logarithms could
// cover, and a product of |a| < 2^(ea+1) and |b| < 2^(eb+1), or a quotient
// with |b| >= 2^eb, stays below 2^126 in the cases let through here.
bool LogarithmsAbove(const Extended& a, const Extended& b, bool quotient)
{
    int32_t ea = BinaryExponent(a), eb = BinaryExponent(b);
    if (quotient ? ea - eb <= 125 : ea + eb <= 124) return false;
    Extended la = Ln(Abs(a)), lb = Ln(Abs(b));
    return Greater(quotient ? Sub(la, lb) : Add(la, lb), LnMagnitudeLimit());
}
