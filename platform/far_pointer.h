// A real-mode far pointer as DOS and the BIOS keep it in memory: the offset
// word first, the segment word after it. The interrupt vectors, the BIOS's
// and DOS's tables, the module records other programs read and the
// assembly's indirect far jumps and calls (ljmp *, lcall *) all take this
// layout, and a FarPtr passed on the stack lies exactly as such a double
// word does. Nil is 0000:0000.
//
// Reading and writing far memory goes through FarLoad and FarStore, typed by
// what lies there (a byte, a word or a far pointer); a field of a structure
// that lives in far memory through FAR_GET and FAR_SET, which take the
// structure's own declaration for the field's offset and type, as SeaBIOS's
// GET_FARVAR does. The BIOS data area, the PSP and DOS's memory-block header
// are such structures (bda.h, psp.h, memory_block.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include "platform/platform.h"

struct FarPtr {
    uint16_t offset;
    uint16_t segment;

    // Left uninitialised as a plain double word is; FarPtr{} is nil, and so
    // is a FarPtr of static storage that nothing set.
    FarPtr() = default;
    constexpr FarPtr(uint16_t seg, uint16_t off) : offset(off), segment(seg) {}

    // Compared as the one double word it is: GCC then keeps a far pointer in
    // one register instead of two halves that each call must pack again.
    constexpr uint32_t DoubleWord() const { return __builtin_bit_cast(uint32_t, *this); }
    constexpr bool IsNil() const { return DoubleWord() == 0; }
    // The linear address, segment * 16 + offset (past 1 MiB from FFFF:0010 on).
    constexpr uint32_t Linear() const { return (uint32_t(segment) << 4) + offset; }
    // `n` bytes further in the same segment; the offset wraps as the CPU's does.
    constexpr FarPtr Advance(uint16_t n) const { return FarPtr(segment, uint16_t(offset + n)); }

    friend constexpr bool operator==(FarPtr a, FarPtr b) { return a.DoubleWord() == b.DoubleWord(); }
    friend constexpr bool operator!=(FarPtr a, FarPtr b) { return !(a == b); }
};
static_assert(sizeof(FarPtr) == 4, "a far pointer is one double word");
static_assert(offsetof(FarPtr, offset) == 0 && offsetof(FarPtr, segment) == 2,
              "the offset word comes first, as the CPU's indirect far jump and the vector table take it");

// Where the interrupt vector table at 0000:0000 keeps vector `n`, a far
// pointer (read it as one: FarLoad<FarPtr>(VectorSlot(n))).
constexpr FarPtr VectorSlot(uint8_t n) { return FarPtr(0, uint16_t(n * 4)); }

// The far address of an object or a function of our own segment, for the
// services and tables that take one.
inline FarPtr OwnFar(const void* p) { return FarPtr(OwnSegment(), NearOffset(p)); }
template <typename R, typename... A>
inline FarPtr OwnFar(R (*f)(A...))
{
    return OwnFar(reinterpret_cast<const void*>(f));
}

// Reading and writing through a far pointer, by the type of what lies there:
// at `base`, or `offset` bytes further in its segment (a field of a
// structure there, which the FAR_ macros below name). Only the types below
// have a form; another one (an int the caller left unsized) fails to compile.
template <typename T> T FarLoad(FarPtr base, uint16_t offset = 0) = delete;
template <typename T> void FarStore(FarPtr base, uint16_t offset, T v) = delete;
template <typename T> inline void FarStore(FarPtr at, T v) { FarStore<T>(at, 0, v); }

template <> inline uint8_t FarLoad<uint8_t>(FarPtr base, uint16_t offset)
{
    return PeekByte(base.segment, uint16_t(base.offset + offset));
}
template <> inline uint16_t FarLoad<uint16_t>(FarPtr base, uint16_t offset)
{
    return PeekWord(base.segment, uint16_t(base.offset + offset));
}
template <> inline void FarStore<uint8_t>(FarPtr base, uint16_t offset, uint8_t v)
{
    PokeByte(base.segment, uint16_t(base.offset + offset), v);
}
template <> inline void FarStore<uint16_t>(FarPtr base, uint16_t offset, uint16_t v)
{
    PokeWord(base.segment, uint16_t(base.offset + offset), v);
}
// A far pointer kept in far memory: two words, offset then segment, each
// where the CPU would find it (the segment word's offset wraps too). One
// copy of each, called: inlined, the two word accesses cost more than a
// call, and the pointer passed as it is, with the field's offset beside it,
// costs less than one advanced at every call.
template <> inline __attribute__((noinline)) FarPtr FarLoad<FarPtr>(FarPtr base, uint16_t offset)
{
    FarPtr at = base.Advance(offset), high = at.Advance(2);
    return FarPtr(PeekWord(high.segment, high.offset), PeekWord(at.segment, at.offset));
}
template <> inline __attribute__((noinline)) void FarStore<FarPtr>(FarPtr base, uint16_t offset, FarPtr p)
{
    FarPtr at = base.Advance(offset), high = at.Advance(2);
    PokeWord(at.segment, at.offset, p.offset);
    PokeWord(high.segment, high.offset, p.segment);
}

// The type a field of a structure is declared with, or an element of an
// array field (decltype names an element as a reference).
template <typename T> struct FarFieldTypeOf { using Type = T; };
template <typename T> struct FarFieldTypeOf<T&> { using Type = T; };
template <typename T> using FarFieldType = typename FarFieldTypeOf<T>::Type;

// A field of a structure of type S that starts at the far address `base`:
// its address, its value, a new value for it. The value goes through
// FarStore with the field's own type, so a wider value is cut as an
// assignment to the field would cut it. The _AT forms take element `i` of
// an array field, `i` known only at run time (CursorPos, page).
#define FAR_FIELD(base, S, field) ((base).Advance(uint16_t(offsetof(S, field))))
#define FAR_GET(base, S, field) FarLoad<FarFieldType<decltype(S::field)>>(base, uint16_t(offsetof(S, field)))
#define FAR_SET(base, S, field, value)                                                 \
    FarStore<FarFieldType<decltype(S::field)>>(base, uint16_t(offsetof(S, field)), \
                                               FarFieldType<decltype(S::field)>(value))
#define FAR_FIELD_AT(base, S, array, i) ((base).Advance(uint16_t(offsetof(S, array) + (i) * sizeof(S::array[0]))))
#define FAR_GET_AT(base, S, array, i) \
    FarLoad<FarFieldType<decltype(S::array[0])>>(base, uint16_t(offsetof(S, array) + (i) * sizeof(S::array[0])))
