// Blocks libunicorn translates, counted (see cpu_translations.cpp).
#pragma once
#include <cstdint>

namespace emu::translations {

// Whether this build counts them (libunicorn 2.0.1).
bool Counted();

// Blocks translated on this thread so far, and the bytes of libunicorn's
// code buffer they took.
uint64_t Count();
uint64_t Bytes();

} // namespace emu::translations
