// The host's own x87 as the oracle of the basic operations: x86-64 Linux
// runs it at 64-bit precision, rounding to nearest even, so `long double`
// arithmetic rounds exactly as Extended must. The 10 bytes are copied in
// and out, so NaN payloads and denormals pass untouched.
#pragma once
#include <cstdint>
#include <cstring>
#include <random>
#include "arith/extended.h"

// The sanitizer build runs the same checks on a quarter of the random
// operands: it is some ten times slower.
#ifdef __SANITIZE_ADDRESS__
constexpr int kRandomShare = 4;
#else
constexpr int kRandomShare = 1;
#endif

inline long double ToHost(Extended a)
{
    long double x = 0;
    std::memcpy(&x, &a.significand, 8);
    std::memcpy(reinterpret_cast<char*>(&x) + 8, &a.signExponent, 2);
    return x;
}

inline Extended FromHost(long double x)
{
    Extended a;
    std::memcpy(&a.significand, &x, 8);
    std::memcpy(&a.signExponent, reinterpret_cast<char*>(&x) + 8, 2);
    return a;
}

inline bool SameBits(Extended a, Extended b)
{
    return a.significand == b.significand && a.signExponent == b.signExponent;
}

inline double ToHostDouble(Real64 r)
{
    double d;
    std::memcpy(&d, &r.bits, 8);
    return d;
}

inline Real64 FromHostDouble(double d)
{
    Real64 r;
    std::memcpy(&r.bits, &d, 8);
    return r;
}

// x87 instructions written out, so no compiler or library choice comes
// between the test and the hardware.
inline long double X87Sqrt(long double x)
{
    asm("fsqrt" : "+t"(x));
    return x;
}

// fistp with the default rounding (nearest even); the integer indefinite
// 80000000h for a NaN, an infinity or anything out of range.
inline int32_t X87RoundToInt32(long double x)
{
    int32_t r;
    asm("fistpl %0" : "=m"(r) : "t"(x) : "st");
    return r;
}

// fisttp (SSE3, on every x86-64 this runs on): truncation toward zero.
inline int32_t X87TruncToInt32(long double x)
{
    int32_t r;
    asm("fisttpl %0" : "=m"(r) : "t"(x) : "st");
    return r;
}

inline long double X87RoundToWhole(long double x)      // frndint at round to nearest
{
    asm("frndint" : "+t"(x));
    return x;
}

// Random Extended operands over the whole encoding space: every exponent
// (denormals, infinities and NaNs included, at low odds), significands of
// random bits or of long runs of ones and zeros, which find carries and
// halfway cases.
class OperandSource {
public:
    explicit OperandSource(uint64_t seed) : rng_(seed) {}

    uint64_t Bits() { return rng_(); }

    uint64_t Significand()
    {
        switch (rng_() % 4) {
        case 0: {                                   // a run of ones at a random place
            int lo = rng_() % 64, len = rng_() % 64;
            uint64_t run = len >= 63 ? ~uint64_t(0) : ((uint64_t(1) << (len + 1)) - 1);
            return run << lo;
        }
        case 1: return rng_() & ~(~uint64_t(0) >> (rng_() % 64));   // few low bits
        default: return rng_();
        }
    }

    uint16_t Exponent()
    {
        switch (rng_() % 16) {
        case 0: return 0;                           // zero or denormal
        case 1: return 0x7FFF;                      // infinity or NaN
        case 2: return 1 + rng_() % 70;             // the bottom of the range
        case 3: return 0x7FFE - rng_() % 70;        // the top of the range
        case 4: case 5: case 6: case 7:
            return 16383 - 80 + rng_() % 160;       // around 1
        default: return 1 + rng_() % 0x7FFE;
        }
    }

    // A canonical encoding with the given biased exponent.
    Extended With(uint16_t e, bool sign)
    {
        uint64_t s = Significand();
        if (e == 0) s &= ~(uint64_t(1) << 63);
        else s |= uint64_t(1) << 63;
        if (e == 0x7FFF && rng_() % 2) s = uint64_t(1) << 63;   // infinity
        return Extended{s, uint16_t(e | (sign ? 0x8000 : 0))};
    }

    Extended Any() { return With(Exponent(), rng_() & 1); }

    // A second operand near the first one's exponent half of the time, so
    // sums cancel and quotients come close to 1.
    Extended Near(Extended a)
    {
        if (rng_() % 2) return Any();
        int e = (a.signExponent & 0x7FFF) + int(rng_() % 140) - 70;
        if (e < 0) e = 0;
        if (e > 0x7FFF) e = 0x7FFF;
        Extended b = With(uint16_t(e), rng_() & 1);
        if (rng_() % 4 == 0) {                      // nearly equal significands
            b.significand = a.significand ^ (rng_() & 0xFF);
            if (e == 0) b.significand &= ~(uint64_t(1) << 63);
            else b.significand |= uint64_t(1) << 63;
        }
        return b;
    }

private:
    std::mt19937_64 rng_;
};
