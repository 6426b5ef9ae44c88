// Decimal digits of a value (what the value display starts from) against
// MPFR's correctly rounded decimal conversion.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include "tests/unit/arith/mpfr_oracle.h"

namespace {

// MPFR's digits: nearest, a tie to even; 0.d1d2... * 10^e.
std::string Oracle(Extended a, int count, long& exponent)
{
    MpfrValue v;
    v.Set(a);
    mpfr_exp_t e;
    char* s = mpfr_get_str(nullptr, &e, 10, count, v.get(), MPFR_RNDN);
    std::string digits = s[0] == '-' ? s + 1 : s;
    mpfr_free_str(s);
    exponent = long(e) - 1;
    return digits;
}

std::string Ours(Extended a, int count, long& exponent)
{
    char buf[20] = {};
    int32_t e = 0;
    EXPECT_TRUE(DecimalDigits(a, count, buf, e));
    exponent = e;
    return std::string(buf, count);
}

TEST(DecimalDigits, MatchTheCorrectlyRoundedDigits)
{
    OperandSource src(41);
    int failures = 0;
    auto check = [&](Extended a, int count) {
        if (IsZero(a)) return;                           // MPFR has its own exponent for zero
        long eo, ew;
        std::string want = Oracle(a, count, ew), got = Ours(a, count, eo);
        if ((got != want || eo != ew) && failures++ < 10)
            ADD_FAILURE() << std::hex << a.signExponent << ":" << a.significand << std::dec
                          << " to " << count << " digits: " << got << "e" << eo << ", MPFR " << want << "e" << ew;
    };
    for (int i = 0; i < 100000; ++i) {
        int count = i % 3 ? 18 : 1 + int(src.Bits() % 19);
        switch (i % 4) {
        case 0:                                           // any finite Extended, denormals too
            check(src.With(uint16_t(src.Bits() % 0x7FFF), src.Bits() & 1), count);
            break;
        case 1: {                                         // any finite double, as the window shows them
            uint64_t bits = src.Bits();
            if (((bits >> 52) & 0x7FF) == 0x7FF) bits ^= uint64_t(1) << 62;
            check(FromReal64(Real64{bits}), count);
            break;
        }
        case 2: {                                         // whole numbers and halves, eighths...: ties
            uint64_t m = src.Bits() >> (src.Bits() % 64);
            check(Div(FromUInt64(m), FromInt32(1 << (src.Bits() % 8))), count);
            break;
        }
        default:                                          // next to powers of ten: carries
            check(ScaleByPowerOfTen(FromUInt64(9999999999999999999u - src.Bits() % 100),
                                    int32_t(src.Bits() % 80) - 40), count);
            break;
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(DecimalDigits, ZeroCarriesAndRefusals)
{
    char d[20] = {};
    int32_t e = 99;
    EXPECT_TRUE(DecimalDigits(FromHost(-0.0L), 5, d, e));
    EXPECT_EQ(std::string(d, 5), "00000");
    EXPECT_EQ(e, 0);
    EXPECT_TRUE(DecimalDigits(FromHost(9.9999996L), 7, d, e));     // rounds up into a new digit
    EXPECT_EQ(std::string(d, 7), "1000000");
    EXPECT_EQ(e, 1);
    EXPECT_TRUE(DecimalDigits(FromHost(2.5L), 1, d, e));           // a tie goes to even
    EXPECT_EQ(d[0], '2');
    EXPECT_TRUE(DecimalDigits(FromReal64(Real64{0x3FB999999999999Au}), 18, d, e));   // the double 0.1
    EXPECT_EQ(std::string(d, 18), "100000000000000006");
    EXPECT_EQ(e, -1);
    // Exact ties at 18 digits: 19 significant digits ending in 5.
    EXPECT_TRUE(DecimalDigits(FromHost(1125899906842623.875L), 18, d, e));
    EXPECT_EQ(std::string(d, 18), "112589990684262388");
    EXPECT_TRUE(DecimalDigits(FromHost(1125899906842622.625L), 18, d, e));
    EXPECT_EQ(std::string(d, 18), "112589990684262262");
    EXPECT_EQ(e, 15);
    EXPECT_FALSE(DecimalDigits(FromHost(INFINITY), 5, d, e));
    EXPECT_FALSE(DecimalDigits(FromHost(NAN), 5, d, e));
}

}  // namespace
