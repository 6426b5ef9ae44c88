// Whole powers raised through the logarithm and the exponential, as the
// engine raises every positive base: ln x times y in 80 bits, then e^t,
// rounded to a double when stored. With true 80-bit steps each power
// below 2^53 must come out as the exact whole number: the 228 of x from 2
// to 20 and y from 1 to 12 (20^12 is below 2^53), the 45 of x up to 10 and
// y up to 5 among them, and every larger y as well.
#include <gtest/gtest.h>
#include <cstdint>
#include "arith/extended.h"

namespace {

Real64 PowerThroughLn(uint64_t x, uint64_t y)
{
    Extended t = Mul(Ln(FromUInt64(x)), FromUInt64(y));
    return ToReal64(Exp(t));
}

TEST(Powers, EveryWholePowerBelow2To53IsExact)
{
    int count = 0, upTo12 = 0, small = 0;
    for (uint64_t x = 2; x <= 20; ++x) {
        uint64_t p = x;
        for (uint64_t y = 1; p < (uint64_t(1) << 53); ++y, p *= x) {
            Real64 want = ToReal64(FromUInt64(p));
            EXPECT_EQ(PowerThroughLn(x, y).bits, want.bits) << x << "^" << y << " = " << p;
            ++count;
            if (y <= 12) ++upTo12;
            if (x <= 10 && y <= 5) ++small;
            if (p > (uint64_t(1) << 53) / x) break;     // the next one would pass 2^53
        }
    }
    EXPECT_EQ(count, 349);
    EXPECT_EQ(upTo12, 228);
    EXPECT_EQ(small, 45);
}

}  // namespace
