#include "engine/constants.h"

Extended LnMagnitudeLimit()
{
    return Stored(Ln(MagnitudeLimit));
}
