// Square root.
#include "arith/internal.h"

// Integer square root of a 128-bit n, one root bit a step: root and
// remainder n - root^2 (at most 2 * root, so 65 bits).
static uint64_t IntegerSqrt(U128 n, U128& remainder)
{
    U128 rem{0, 0}, root{0, 0};
    for (int i = 0; i < 64; ++i) {
        // Bring down the next two bits of n.
        ShiftLeft128(rem, 2);
        rem.lo |= n.hi >> 62;
        ShiftLeft128(n, 2);
        // Trial: (4 * root + 1) against the remainder.
        U128 trial = root;
        ShiftLeft128(trial, 2);
        trial.lo |= 1;
        ShiftLeft128(root, 1);
        if (!Less128(rem, trial)) {
            Sub128(rem, trial);
            root.lo |= 1;
        }
    }
    remainder = rem;
    return root.lo;
}

Extended Sqrt(const Extended& a)
{
    Unpacked u = Unpack(a);
    Extended nan;
    if (NaNResult(u, a, nan)) return nan;
    switch (u.kind) {
    default: break;
    case Kind::Zero: return a;                              // sqrt(-0) is -0
    case Kind::Infinite: return u.sign ? kDefaultNaN : a;
    }
    if (u.sign) return kDefaultNaN;
    // value = sig * 2^(exp - 63). With an odd exp, sig * 2^64 has a root
    // in [2^63.5, 2^64); with an even one sig * 2^63 has it in [2^63, 2^63.5).
    bool odd = (u.exp & 1) != 0;
    U128 n = odd ? U128{u.sig, 0} : U128{u.sig >> 1, u.sig << 63};
    int32_t exp = odd ? (u.exp - 1) / 2 : u.exp / 2;
    U128 rem;
    uint64_t root = IntegerSqrt(n, rem);
    // The exact root lies above root + 1/2 exactly when rem > root (never
    // equal to it: a square root of an integer is no half-integer).
    uint64_t extra = 0;
    if (!IsZero128(rem)) extra = (rem.hi || rem.lo > root) ? kIntegerBit | 1 : 1;
    return RoundPack(false, exp, root, extra);
}
