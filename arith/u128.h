// 128-bit unsigned integers on two 64-bit halves. The 16-bit build has
// 64-bit integers (GCC builds them from 32-bit registers) but no __int128,
// so the arithmetic's wide steps are written out here once for both builds.
// Products go through 32x32->64 multiplies, which are one `mul` on a 386.
#pragma once
#include <cstdint>

struct U128 {
    uint64_t hi;
    uint64_t lo;
};

inline U128 MakeU128(uint64_t hi, uint64_t lo) { return U128{hi, lo}; }

inline bool IsZero128(U128 a) { return (a.hi | a.lo) == 0; }

inline U128 Add128(U128 a, U128 b)
{
    U128 r;
    r.lo = a.lo + b.lo;
    r.hi = a.hi + b.hi + (r.lo < a.lo);
    return r;
}

inline U128 Sub128(U128 a, U128 b)
{
    U128 r;
    r.lo = a.lo - b.lo;
    r.hi = a.hi - b.hi - (a.lo < b.lo);
    return r;
}

inline bool Less128(U128 a, U128 b) { return a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo; }

// Shifts by any count from 0 to 127.
U128 ShiftLeft128(U128 a, int n);
U128 ShiftRight128(U128 a, int n);
// Right shift that ORs every bit shifted out into bit 0 (the sticky bit of
// rounding); any count >= 0.
U128 ShiftRightSticky128(U128 a, int n);

// Full 64x64 -> 128-bit product.
U128 Mul64x64(uint64_t a, uint64_t b);

// Leading zero bits of a non-zero 64-bit value.
int LeadingZeros64(uint64_t v);
