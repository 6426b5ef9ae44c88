// A real-mode far pointer as DOS and the BIOS keep it in memory: the offset
// in the low word, the segment in the high word. Nil is 0000:0000.
#pragma once
#include <cstdint>
#include "platform/platform.h"

using FarPtr = uint32_t;

constexpr FarPtr MakeFar(uint16_t seg, uint16_t off) { return FarPtr(seg) << 16 | off; }
constexpr uint16_t FarSegment(FarPtr p) { return uint16_t(p >> 16); }
constexpr uint16_t FarOffset(FarPtr p) { return uint16_t(p); }
constexpr uint32_t FarLinear(FarPtr p) { return (uint32_t(FarSegment(p)) << 4) + FarOffset(p); }
// `n` bytes further in the same segment; the offset wraps as the CPU's does.
constexpr FarPtr FarAdvance(FarPtr p, uint16_t n) { return MakeFar(FarSegment(p), uint16_t(FarOffset(p) + n)); }

// The far address of an object or a function of our own segment, for the
// services and tables that take one.
inline FarPtr OwnFar(const void* p) { return MakeFar(OwnSegment(), NearOffset(p)); }
template <typename R, typename... A>
inline FarPtr OwnFar(R (*f)(A...))
{
    return OwnFar(reinterpret_cast<const void*>(f));
}

// Reading and writing through a far pointer.
inline uint8_t PeekByte(FarPtr at) { return PeekByte(FarSegment(at), FarOffset(at)); }
inline void PokeByte(FarPtr at, uint8_t v) { PokeByte(FarSegment(at), FarOffset(at), v); }
// A far pointer kept in far memory (offset word, then segment word).
inline FarPtr PeekFar(FarPtr at)
{
    FarPtr high = FarAdvance(at, 2);
    return MakeFar(PeekWord(FarSegment(high), FarOffset(high)), PeekWord(FarSegment(at), FarOffset(at)));
}
inline void PokeFar(FarPtr at, FarPtr p)
{
    FarPtr high = FarAdvance(at, 2);
    PokeWord(FarSegment(at), FarOffset(at), FarOffset(p));
    PokeWord(FarSegment(high), FarOffset(high), FarSegment(p));
}
