#include "engine/constants.h"

Extended LnMagnitudeLimit()
{
    return Stored(Ln(MagnitudeLimit));
}

bool Greater(Extended a, Extended b) { return Compare(a, b) == Ordering::Greater; }
bool Less(Extended a, Extended b) { return Compare(a, b) == Ordering::Less; }
bool Equal(Extended a, Extended b) { return Compare(a, b) == Ordering::Equal; }
Extended Stored(Extended a) { return FromReal64(ToReal64(a)); }
