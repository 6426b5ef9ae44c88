// 128-bit shifts and the 64x64 multiply.
#include "arith/u128.h"

U128 ShiftLeft128(U128 a, int n)
{
    if (n == 0) return a;
    if (n >= 64) return U128{a.lo << (n - 64), 0};
    return U128{(a.hi << n) | (a.lo >> (64 - n)), a.lo << n};
}

U128 ShiftRight128(U128 a, int n)
{
    if (n == 0) return a;
    if (n >= 64) return U128{0, a.hi >> (n - 64)};
    return U128{a.hi >> n, (a.lo >> n) | (a.hi << (64 - n))};
}

U128 ShiftRightSticky128(U128 a, int n)
{
    if (n == 0) return a;
    if (n >= 128) return U128{0, IsZero128(a) ? 0u : 1u};
    U128 r = ShiftRight128(a, n);
    U128 back = ShiftLeft128(r, n);
    if (back.hi != a.hi || back.lo != a.lo) r.lo |= 1;
    return r;
}

// Four 32x32 partial products, summed with their carries.
U128 Mul64x64(uint64_t a, uint64_t b)
{
    uint64_t a0 = uint32_t(a), a1 = a >> 32;
    uint64_t b0 = uint32_t(b), b1 = b >> 32;
    uint64_t p00 = a0 * b0;
    uint64_t p01 = a0 * b1;
    uint64_t p10 = a1 * b0;
    uint64_t p11 = a1 * b1;
    uint64_t mid = (p00 >> 32) + uint32_t(p01) + uint32_t(p10);
    U128 r;
    r.lo = (mid << 32) | uint32_t(p00);
    r.hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
    return r;
}

int LeadingZeros64(uint64_t v)
{
    int n = 0;
    if (!(v >> 32)) { n += 32; v <<= 32; }
    if (!(v >> 48)) { n += 16; v <<= 16; }
    if (!(v >> 56)) { n += 8; v <<= 8; }
    if (!(v >> 60)) { n += 4; v <<= 4; }
    if (!(v >> 62)) { n += 2; v <<= 2; }
    if (!(v >> 63)) { n += 1; }
    return n;
}
