// Scaling by powers of ten against MPFR.
#include <gtest/gtest.h>
#include <cstdio>
#include "tests/unit/arith/mpfr_oracle.h"

namespace {

TEST(ScaleByPowerOfTen, WithinHalfAnUlpAndCorrectlyRoundedAlmostAlways)
{
    OperandSource src(31);
    ErrorTally tally;
    MpfrValue exact, ten;
    for (int i = 0; i < 200000; ++i) {
        // Mantissas as the literal reader makes them (whole numbers of up to
        // 20 digits) and arbitrary values; exponents over the range that
        // keeps the result a normal Extended.
        Extended a = i % 2 ? FromUInt64(src.Bits() >> (src.Bits() % 64))
                           : src.With(uint16_t(16383 - 200 + src.Bits() % 400), src.Bits() & 1);
        if (IsZero(a)) continue;
        int32_t p = i % 4 == 0 ? int32_t(src.Bits() % 9000) - 4500 : int32_t(src.Bits() % 160) - 80;
        Extended got = ScaleByPowerOfTen(a, p);
        exact.Set(a);
        // 512 bits hold 10^p exactly up to p = 200, and the product of it
        // with a 64-bit significand.
        mpfr_set_prec(ten.get(), 512);
        mpfr_set_ui(ten.get(), 10, MPFR_RNDN);
        mpfr_pow_si(ten.get(), ten.get(), p, MPFR_RNDN);
        mpfr_set_prec(exact.get(), 600);
        exact.Set(a);
        mpfr_mul(exact.get(), exact.get(), ten.get(), MPFR_RNDN);
        long e = mpfr_get_exp(exact.get());
        if (e > 16384 || e < -16381) continue;          // outside the normal range
        Extended want = exact.Rounded();
        tally.Add(a, exact.UlpError(got), SameBits(got, want));
    }
    std::printf("ScaleByPowerOfTen: %ld cases, worst %.6f ulp, %.6f%% correctly rounded\n",
                tally.count, tally.worst, 100 * tally.Share());
    EXPECT_LE(tally.worst, 0.5 + 1e-9);
    EXPECT_GT(tally.count, 150000);
}

TEST(ScaleByPowerOfTen, ExactPowersAndTheEdges)
{
    // Within 10^27 a whole-number mantissa times the power is exact.
    EXPECT_TRUE(SameBits(ScaleByPowerOfTen(FromInt32(15), 2), FromInt32(1500)));
    EXPECT_TRUE(SameBits(ScaleByPowerOfTen(FromInt32(1), 19), FromUInt64(10000000000000000000u)));
    EXPECT_TRUE(SameBits(ScaleByPowerOfTen(FromInt32(-25), -1), FromHost(-2.5L)));
    EXPECT_TRUE(SameBits(ScaleByPowerOfTen(FromInt32(1), -1), FromHost(0.1L)));   // nearest to 0.1
    EXPECT_TRUE(SameBits(ScaleByPowerOfTen(FromInt32(1), 38), FromHost(1e38L)));
    EXPECT_TRUE(SameBits(ScaleByPowerOfTen(FromInt32(1), -38), FromHost(1e-38L)));
    EXPECT_TRUE(SameBits(ScaleByPowerOfTen(FromInt32(1), 5000), FromHost(INFINITY)));
    EXPECT_TRUE(SameBits(ScaleByPowerOfTen(FromInt32(-1), -6000), FromHost(-0.0L)));
    EXPECT_TRUE(SameBits(ScaleByPowerOfTen(FromInt32(1), -4950), FromHost(1e-4950L)));   // denormal
    EXPECT_TRUE(SameBits(ScaleByPowerOfTen(FromHost(-0.0L), 10), FromHost(-0.0L)));
    EXPECT_TRUE(IsNaN(ScaleByPowerOfTen(FromHost(NAN), 10)));
    EXPECT_TRUE(SameBits(ScaleByPowerOfTen(FromHost(INFINITY), -10), FromHost(INFINITY)));
}

}  // namespace
