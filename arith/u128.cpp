// 128-bit additions, shifts and the 64x64 multiply.
#include "arith/u128.h"

bool Add128(U128& a, const U128& b)
{
    uint64_t lo = a.lo + b.lo;
    uint64_t carry = lo < a.lo;
    uint64_t hi = a.hi + b.hi + carry;
    // When b.hi is 2^64-1 and a carry comes in, hi wraps back to exactly a.hi, so equality then
    // also means overflow.
    bool out = hi < a.hi || (carry && hi == a.hi);
    a.hi = hi;
    a.lo = lo;
    return out;
}

void Sub128(U128& a, const U128& b)
{
    uint64_t borrow = a.lo < b.lo;
    a.lo -= b.lo;
    a.hi = a.hi - b.hi - borrow;
}

void ShiftLeft128(U128& a, int n)
{
    // Separate because shifting a 64-bit value by 64 is undefined; n = 0 is skipped below for the
    // same reason, as 64 - n would be 64.
    if (n >= 64) {
        a.hi = a.lo << (n - 64);
        a.lo = 0;
    } else if (n) {
        a.hi = (a.hi << n) | (a.lo >> (64 - n));
        a.lo <<= n;
    }
}

void ShiftRight128(U128& a, int n)
{
    if (n >= 64) {
        a.lo = a.hi >> (n - 64);
        a.hi = 0;
    } else if (n) {
        a.lo = (a.lo >> n) | (a.hi << (64 - n));
        a.hi >>= n;
    }
}

void ShiftRightSticky128(U128& a, int n)
{
    if (n == 0) return;
    U128 kept{0, 0}, back{0, 0};
    if (n < 128) {
        kept = a;
        ShiftRight128(kept, n);
        back = kept;
        ShiftLeft128(back, n);
    }
    // With a = 5 and n = 1, back is 4, so the result 2 becomes 3; from n = 128 up, any non-zero a
    // yields 1.
    bool lost = back.hi != a.hi || back.lo != a.lo;     // some bit went out
    a = kept;
    if (lost) a.lo |= 1;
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
    // At most 3 * (2^32 - 1), so it cannot overflow; its upper half carries into r.hi.
    uint64_t mid = (p00 >> 32) + uint32_t(p01) + uint32_t(p10);
    U128 r;
    r.lo = (mid << 32) | uint32_t(p00);
    r.hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
    return r;
}

int LeadingZeros64(uint64_t v)
{
    int n = 0;
    for (int step = 32; step; step >>= 1) {
        // v = 1 passes all six tests, giving 63; zero would too, so callers must exclude it.
        if (!(v >> (64 - step))) {
            n += step;
            v <<= step;
        }
    }
    return n;
}

int LeadingZeros128(const U128& a)
{
    if (a.hi) return LeadingZeros64(a.hi);
    return a.lo ? 64 + LeadingZeros64(a.lo) : 128;
}
