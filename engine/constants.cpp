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

Extended Stored(Extended a) { return FromReal64(ToReal64(a)); }

bool Greater(Extended a, Extended b) { return Compare(a, b) == Ordering::Greater; }
bool Less(Extended a, Extended b) { return Compare(a, b) == Ordering::Less; }
bool Equal(Extended a, Extended b) { return Compare(a, b) == Ordering::Equal; }

bool LogarithmsAbove(Extended a, Extended b, bool quotient)
{
    Extended la = Ln(Abs(a)), lb = Ln(Abs(b));
    return Greater(quotient ? Sub(la, lb) : Add(la, lb), LnMagnitudeLimit());
}
