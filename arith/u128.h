// 128-bit unsigned integers on two 64-bit halves. The 16-bit build has
// 64-bit integers (GCC builds them from 32-bit registers) but no __int128,
// so the arithmetic's wide steps are written out here once for both builds.
// The operations work in place on references: in real-mode code every copy
// of a 16-byte value costs, so none is made. Products go through 32x32->64
// multiplies, which are one `mul` on a 386.
#pragma once
#include <cstdint>

struct U128 {
    uint64_t hi;
    uint64_t lo;
};

inline bool IsZero128(const U128& a) { return (a.hi | a.lo) == 0; }
inline bool Less128(const U128& a, const U128& b) { return a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo; }

// a += b and a -= b, modulo 2^128; Add128 returns the carry out.
bool Add128(U128& a, const U128& b);
void Sub128(U128& a, const U128& b);

// Shifts by any count from 0 to 127.
void ShiftLeft128(U128& a, int n);
void ShiftRight128(U128& a, int n);
// Right shift that ORs every bit shifted out into bit 0 (the sticky bit of
// rounding); any count >= 0.
void ShiftRightSticky128(U128& a, int n);

// Full 64x64 -> 128-bit product.
U128 Mul64x64(uint64_t a, uint64_t b);

// Leading zero bits of a non-zero 64-bit value, and of a 128-bit one (128
// for zero).
int LeadingZeros64(uint64_t v);
int LeadingZeros128(const U128& a);
