// The eighteen named functions a formula may apply to a parenthesised group.
// Angles are in degrees; rad and grad convert between degrees and radians.
#pragma once
#include <cstdint>
#include "arith/extended.h"
#include "base/counted_string.h"

// True with code 0 and the result; false with the refusal's code (4 for a
// name not in the list). `result` is not used on refusal.
bool ApplyFunction(TextView name, const Real64& x, uint8_t& code, Real64& result);
