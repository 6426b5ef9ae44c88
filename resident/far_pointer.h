// A real-mode far pointer as DOS and the BIOS keep it in memory: the offset
// in the low word, the segment in the high word. Nil is 0000:0000.
#pragma once
#include <cstdint>

using FarPtr = uint32_t;

constexpr FarPtr MakeFar(uint16_t seg, uint16_t off) { return FarPtr(seg) << 16 | off; }
constexpr uint16_t FarSegment(FarPtr p) { return uint16_t(p >> 16); }
constexpr uint16_t FarOffset(FarPtr p) { return uint16_t(p); }
constexpr uint32_t FarLinear(FarPtr p) { return (uint32_t(FarSegment(p)) << 4) + FarOffset(p); }
