// GNU MPFR as the oracle of the functions and the decimal scaling: the
// exact value to 256 bits, and our result's distance from it in units in
// the last place of a 64-bit significand.
#pragma once
#include <mpfr.h>
#include <cmath>
#include "tests/unit/arith/x87_oracle.h"

class MpfrValue {
public:
    MpfrValue() { mpfr_init2(v_, 256); }
    ~MpfrValue() { mpfr_clear(v_); }
    MpfrValue(const MpfrValue&) = delete;
    MpfrValue& operator=(const MpfrValue&) = delete;
    mpfr_ptr get() { return v_; }

    void Set(Extended a) { mpfr_set_ld(v_, ToHost(a), MPFR_RNDN); }

    // |ours - this| / ulp, with the ulp of the exact value's binade at 64
    // bits (the smallest denormal's spacing at the bottom of the range).
    double UlpError(Extended ours)
    {
        if (mpfr_zero_p(v_)) return IsZero(ours) ? 0.0 : INFINITY;
        MpfrValue diff;
        mpfr_set_ld(diff.v_, ToHost(ours), MPFR_RNDN);
        mpfr_sub(diff.v_, diff.v_, v_, MPFR_RNDN);
        long e = mpfr_get_exp(v_) - 64;          // exact = 0.1xxx * 2^exp
        if (e < -16445) e = -16445;
        mpfr_mul_2si(diff.v_, diff.v_, -e, MPFR_RNDN);
        return std::fabs(mpfr_get_d(diff.v_, MPFR_RNDN));
    }

    // The exact value rounded to the nearest Extended.
    Extended Rounded()
    {
        return FromHost(mpfr_get_ld(v_, MPFR_RNDN));
    }

private:
    mpfr_t v_;
};

// Largest error and how many results were the correctly rounded one.
struct ErrorTally {
    double worst = 0;
    Extended worstArg{0, 0};
    long count = 0, correct = 0;

    void Add(Extended arg, double ulps, bool correctlyRounded)
    {
        ++count;
        if (correctlyRounded) ++correct;
        if (ulps > worst) { worst = ulps; worstArg = arg; }
    }
    double Share() const { return count ? double(correct) / double(count) : 1.0; }
};
