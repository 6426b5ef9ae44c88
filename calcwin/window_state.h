// The window's working state between keys: after Alt+F5 the redraw puts
// the marker back on the remembered row instead of the first one.
#pragma once
#include <cstdint>

namespace calc {
extern bool RestorePosition;
extern uint8_t RememberedColumn, RememberedRow;   // inner coordinates
} // namespace calc
