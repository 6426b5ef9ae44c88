// The basic operations and conversions, bit for bit against the host's x87.
#include <gtest/gtest.h>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include "tests/unit/arith/x87_oracle.h"

namespace {

// Failure messages need the raw bits because %Lg prints only six significant digits, so two
// results one unit apart would look the same: 1.0 comes out as "3FFF:8000000000000000 (1)".
std::string Show(Extended a)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04X:%016" PRIX64 " (%Lg)", a.signExponent, a.significand, ToHost(a));
    return buf;
}

constexpr int kRandomPairs = 2'000'000 / kRandomShare;

struct BinaryCase {
    const char* name;
    Extended (*ours)(const Extended&, const Extended&);
    long double (*host)(long double, long double);
};

// A row's position in this table also picks its random seed in the test below, so reordering the
// rows gives each operation other operands.
const BinaryCase kBinaryOps[] = {
    {"Add", Add, [](long double a, long double b) { return a + b; }},
    {"Sub", Sub, [](long double a, long double b) { return a - b; }},
    {"Mul", Mul, [](long double a, long double b) { return a * b; }},
    {"Div", Div, [](long double a, long double b) { return a / b; }},
};

// Values where rounding and range decisions turn: powers of two and their
// neighbours, the ends of the extended and double ranges, denormals, the
// 32-bit integer limits and halves, signed zeros, infinities and NaNs.
std::vector<Extended> BoundaryValues()
{
    // Several entries sit on ties of the narrower formats. As a double, 2^-1075 is half the
    // smallest denormal and goes to zero (even), 1.5 * 2^-1075 goes up to 2^-1074, and 1.5 *
    // 2^-1074 goes to 2^-1073. As 32-bit integers, 2147483647.5 truncates to a value that fits but
    // rounds to 2147483648, which does not.
    std::vector<long double> v = {
        0.0L, 1.0L, 2.0L, 3.0L, 0.5L, 1.5L, 2.5L, 0.1L, 1.0L / 3,
        LDBL_MAX, LDBL_MIN, LDBL_TRUE_MIN, LDBL_MIN / 2, LDBL_MIN - LDBL_TRUE_MIN,
        DBL_MAX, DBL_MIN, DBL_TRUE_MIN, DBL_MIN / 2, DBL_TRUE_MIN / 2,
        DBL_MAX * (1 + LDBL_EPSILON), DBL_MAX + DBL_MAX * DBL_EPSILON / 4,
        0x1p-1075L, 0x1.8p-1075L, 0x1p-1074L * 1.5L,
        2147483647.0L, 2147483647.5L, 2147483648.0L, 2147483646.5L,
        -2147483648.0L, -2147483648.5L, -2147483649.0L, -2147483647.5L,
        4294967296.0L, 1e38L, 0x1p63L, 0x1p64L, 0x1p64L - 1,
        1.0L + LDBL_EPSILON, 1.0L - LDBL_EPSILON / 2, 0x1.0000000000000008p0L,
        INFINITY,
    };
    std::vector<Extended> out;
    for (long double x : v) {
        out.push_back(FromHost(x));
        out.push_back(FromHost(-x));
    }
    // The NaNs are built from bits so that payload, sign and quiet bit (bit 62) are exactly as
    // wanted. With bit 62 clear, 0xA000000000000000 signals, and an x87 operation returns it
    // quieted, as 0xE000000000000000.
    out.push_back(Extended{0xC000000000000000u, 0x7FFF});   // quiet NaN
    out.push_back(Extended{0xC000000000001234u, 0xFFFF});   // quiet NaN, payload, negative
    out.push_back(Extended{0xA000000000000000u, 0x7FFF});   // signalling NaN
    out.push_back(Extended{0x8000000000000001u, 0xFFFF});   // signalling NaN
    return out;
}

// The expected value comes from the host's own long double operators, so the test needs a host
// whose long double is the x87 80-bit format.
TEST(BasicOps, BinaryOperationsMatchTheX87BitForBit)
{
    std::vector<Extended> edge = BoundaryValues();
    for (const BinaryCase& op : kBinaryOps) {
        OperandSource src(0xA5A5 + (&op - kBinaryOps));
        int failures = 0;
        auto check = [&](Extended a, Extended b) {
            Extended want = FromHost(op.host(ToHost(a), ToHost(b)));
            Extended got = op.ours(a, b);
            // The mismatch is tested first, so failures counts each mismatch while only the first
            // ten are printed; the total is judged after the loops.
            if (!SameBits(got, want) && failures++ < 10)
                ADD_FAILURE() << op.name << "(" << Show(a) << ", " << Show(b) << ") gave "
                              << Show(got) << ", the x87 " << Show(want);
        };
        // The full square tries each pair in both orders, which matters for Sub and Div and for
        // which of two NaN operands comes back.
        for (Extended a : edge)
            for (Extended b : edge) check(a, b);
        for (int i = 0; i < kRandomPairs; ++i) {
            Extended a = src.Any();
            check(a, src.Near(a));
        }
        EXPECT_EQ(failures, 0) << op.name;
    }
}

TEST(BasicOps, SqrtMatchesTheX87BitForBit)
{
    OperandSource src(77);
    int failures = 0;
    auto check = [&](Extended a) {
        Extended want = FromHost(X87Sqrt(ToHost(a)));
        Extended got = Sqrt(a);
        if (!SameBits(got, want) && failures++ < 10)
            ADD_FAILURE() << "Sqrt(" << Show(a) << ") gave " << Show(got) << ", the x87 " << Show(want);
    };
    for (Extended a : BoundaryValues()) check(a);
    // Squares of random values and their neighbours: exact roots and the
    // closest calls of rounding.
    for (int i = 0; i < kRandomPairs; ++i) {
        Extended a = src.Any();
        check(a);
        // Mul only chooses the argument: both roots are taken of the same s, so a wrong product
        // could not make a wrong root pass.
        Extended s = Mul(Abs(a), Abs(a));
        check(s);
        // The significand is stepped without renormalising. From 0x8000000000000000 a step down
        // gives 0x7FFFFFFFFFFFFFFF, whose clear top bit under a nonzero exponent makes an invalid
        // operand; Sqrt must match the x87 on such patterns too.
        check(Extended{s.significand + 1, s.signExponent});
        check(Extended{s.significand - 1, s.signExponent});
    }
    EXPECT_EQ(failures, 0);
}

TEST(BasicOps, CompareMatchesTheX87)
{
    OperandSource src(99);
    std::vector<Extended> edge = BoundaryValues();
    int failures = 0;
    auto check = [&](Extended a, Extended b) {
        long double x = ToHost(a), y = ToHost(b);
        // A NaN makes all three comparisons false, so the chain ends in Unordered.
        Ordering want = x < y ? Ordering::Less : x > y ? Ordering::Greater
                      : x == y ? Ordering::Equal : Ordering::Unordered;
        if (Compare(a, b) != want && failures++ < 10)
            ADD_FAILURE() << "Compare(" << Show(a) << ", " << Show(b) << ")";
    };
    for (Extended a : edge)
        for (Extended b : edge) check(a, b);
    for (int i = 0; i < kRandomPairs; ++i) {
        Extended a = src.Any();
        check(a, src.Near(a));
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(Compare(FromHost(0.0L), FromHost(-0.0L)), Ordering::Equal);
}

TEST(BasicOps, SignOperationsAndClassification)
{
    Extended nan = Extended{0xC000000000000000u, 0x7FFF};
    EXPECT_TRUE(IsNaN(nan));
    EXPECT_TRUE(IsNaN(Extended{0x4000000000000000u, 0x3FFF}));   // unnormal: invalid operand
    // An invalid operation yields the x87's default NaN, which has its sign bit set
    // (FFFF:C000000000000000); hence -NAN and not NAN.
    EXPECT_TRUE(SameBits(Add(Extended{0x4000000000000000u, 0x3FFF}, FromInt32(1)), FromHost(-NAN)));
    EXPECT_TRUE(IsInfinite(FromHost(-INFINITY)));
    EXPECT_FALSE(IsInfinite(nan));
    EXPECT_TRUE(IsZero(FromHost(-0.0L)));
    EXPECT_TRUE(SignBit(FromHost(-0.0L)));
    EXPECT_TRUE(SameBits(Neg(FromInt32(3)), FromInt32(-3)));
    EXPECT_TRUE(SameBits(Neg(FromHost(0.0L)), FromHost(-0.0L)));
    EXPECT_TRUE(SameBits(Abs(FromHost(-2.5L)), FromHost(2.5L)));
    EXPECT_TRUE(SameBits(Abs(Neg(nan)), nan));
}

TEST(Conversions, ToReal64MatchesTheX87)
{
    OperandSource src(5);
    int failures = 0;
    auto check = [&](Extended a) {
        // The volatile variables force a real store at run time, so the compiler cannot fold the
        // conversion away.
        volatile long double x = ToHost(a);
        volatile double d = x;                 // fstpl: one rounding to double
        Real64 want = FromHostDouble(d);
        Real64 got = ToReal64(a);
        if (got.bits != want.bits && failures++ < 10)
            ADD_FAILURE() << "ToReal64(" << Show(a) << ") gave " << std::hex << got.bits
                          << ", the x87 " << want.bits;
    };
    for (Extended a : BoundaryValues()) check(a);
    for (int i = 0; i < kRandomPairs; ++i) {
        Extended a = src.Any();
        // Most of the time inside or at the edges of double's exponent range.
        if (i % 4 != 0) {
            // True exponents from -1100 to 1099. Double's normal range is -1022 to 1023 and its
            // denormals reach down to -1074, so the draws include underflow to zero, denormals and
            // overflow to infinity.
            int e = 16383 - 1100 + int(src.Bits() % 2200);
            a = src.With(uint16_t(e), src.Bits() & 1);
        }
        check(a);
    }
    EXPECT_EQ(failures, 0);
}

TEST(Conversions, FromReal64IsExact)
{
    OperandSource src(6);
    int failures = 0;
    auto check = [&](uint64_t bits) {
        double d;
        std::memcpy(&d, &bits, 8);
        volatile double vd = d;
        volatile long double x = vd;          // fldl
        // The load turns a signalling NaN quiet, so FromReal64 must as well: 0x7FF0000000000001
        // becomes significand 0xC000000000000800, its fraction moved up 11 bits and bit 62 set.
        Extended want = FromHost(x), got = FromReal64(Real64{bits});
        if (!SameBits(got, want) && failures++ < 10)
            ADD_FAILURE() << "FromReal64(" << std::hex << bits << ") gave " << Show(got);
    };
    // Double denormals become normal numbers in the wider exponent range: the bits 1, which mean
    // 2^-1074, must give 3BCD:8000000000000000.
    const uint64_t edges[] = {0, 1, 0x000FFFFFFFFFFFFFu, 0x0010000000000000u, 0x7FEFFFFFFFFFFFFFu,
                              0x7FF0000000000000u, 0x7FF8000000000000u, 0x7FF0000000000001u,
                              0x3FF0000000000000u, 0x7FF4000000000abcu};
    for (uint64_t b : edges) {
        check(b);
        check(b | 0x8000000000000000u);
    }
    for (int i = 0; i < kRandomPairs; ++i) {
        uint64_t b = src.Bits();
        // The mask clears the exponent field and keeps sign and fraction; plain random bits would
        // give a denormal only about once in 2048.
        if (i % 8 == 0) b &= 0x800FFFFFFFFFFFFFu;          // denormals
        check(b);
    }
    EXPECT_EQ(failures, 0);
}

TEST(Conversions, IntegersInAreExact)
{
    const int32_t ints[] = {0, 1, -1, 7, -7, 1000000, INT32_MAX, INT32_MIN, INT32_MIN + 1};
    for (int32_t v : ints) EXPECT_TRUE(SameBits(FromInt32(v), FromHost((long double)v))) << v;
    const uint64_t u64[] = {0, 1, 10, UINT64_MAX, uint64_t(1) << 63, 12345678901234567890u};
    for (uint64_t v : u64) EXPECT_TRUE(SameBits(FromUInt64(v), FromHost((long double)v))) << v;
    const int64_t i64[] = {INT64_MIN, INT64_MAX, -5, -(int64_t(1) << 62)};
    for (int64_t v : i64) EXPECT_TRUE(SameBits(FromInt64(v), FromHost((long double)v))) << v;
    EXPECT_FALSE(SignBit(FromInt32(0)));
    std::mt19937_64 rng(8);
    for (int i = 0; i < 100000; ++i) {
        // The random shift spreads the values over all bit lengths; unshifted, half of them would
        // have bit 63 set.
        uint64_t v = rng() >> (rng() % 64);
        ASSERT_TRUE(SameBits(FromUInt64(v), FromHost((long double)v))) << v;
        ASSERT_TRUE(SameBits(FromInt32(int32_t(v)), FromHost((long double)int32_t(v))));
    }
}

// fistp and fisttp give the integer indefinite for anything out of range;
// our `ok` says the same, and the value is then INT32_MIN as well.
TEST(Conversions, ToInt32TruncatesAndRoundsLikeTheX87)
{
    OperandSource src(9);
    int failures = 0;
    auto check = [&](Extended a) {
        long double x = ToHost(a);
        // The bounds are open and one past the limits because the fraction is dropped before the
        // range matters: -2147483648.5 still fits, as -2147483648.
        bool inRangeT = !std::isnan(x) && x > -2147483649.0L && x < 2147483648.0L;
        // Here the range is judged after rounding: 2147483647.5 becomes 2147483648 and is out,
        // while -2147483648.5 ties to the even -2147483648 and is in.
        bool inRangeR = !std::isnan(x) && X87RoundToWhole(x) >= -2147483648.0L &&
                        X87RoundToWhole(x) <= 2147483647.0L;
        bool okT, okR;
        int32_t t = ToInt32Trunc(a, okT), r = ToInt32Round(a, okR);
        // The ok flags are compared too because the value alone is ambiguous: INT32_MIN is the
        // answer both for -2147483648.0, which fits, and for 2147483648.0, which does not.
        if ((t != X87TruncToInt32(x) || okT != inRangeT || r != X87RoundToInt32(x) || okR != inRangeR) &&
            failures++ < 10)
            ADD_FAILURE() << "ToInt32(" << Show(a) << "): trunc " << t << " ok " << okT
                          << ", round " << r << " ok " << okR;
    };
    for (Extended a : BoundaryValues()) check(a);
    for (int i = 0; i < kRandomPairs; ++i) {
        int e = 16383 - 70 + int(src.Bits() % 105);        // from 2^-70 to beyond 2^34
        Extended a = i % 16 ? src.With(uint16_t(e), src.Bits() & 1) : src.Any();
        check(a);
        // Halves exactly, where rounding to even decides.
        int32_t n = int32_t(src.Bits());
        // The sum is exact, as 33 bits fit the 64-bit significand: n = 2 gives 2.5, which rounds
        // to 2, and n = 3 gives 3.5, which rounds to 4.
        check(Add(FromInt32(n), FromHost(0.5L)));
    }
    EXPECT_EQ(failures, 0);
}

TEST(Conversions, WholeAndFractionalParts)
{
    OperandSource src(10);
    int failures = 0;
    auto check = [&](Extended a) {
        long double x = ToHost(a);
        Extended wantWhole = FromHost(std::truncl(x));
        Extended wantNearest = FromHost(X87RoundToWhole(x));
        long double f = x - std::truncl(x);
        // Subtracting equal numbers gives +0, so the sign of x is put back: for -2.0 the
        // difference is +0 but the wanted part is -0. Infinity less infinity has no value, hence
        // the NaN.
        Extended wantFrac = std::isinf(x) ? FromHost(-NAN) : FromHost(f == 0 ? std::copysignl(0, x) : f);
        if ((!SameBits(WholePart(a), wantWhole) || !SameBits(NearestWhole(a), wantNearest) ||
             !SameBits(FractionalPart(a), wantFrac)) && failures++ < 10)
            ADD_FAILURE() << "parts of " << Show(a) << ": whole " << Show(WholePart(a))
                          << " nearest " << Show(NearestWhole(a)) << " frac " << Show(FractionalPart(a));
    };
    for (Extended a : BoundaryValues()) check(a);
    for (int i = 0; i < kRandomPairs / 4; ++i) {
        // Exponents from -70 to 69 run from pure fractions to values of 2^63 and more, which have
        // no fraction bits left.
        int e = 16383 - 70 + int(src.Bits() % 140);
        check(i % 16 ? src.With(uint16_t(e), src.Bits() & 1) : src.Any());
    }
    EXPECT_EQ(failures, 0);
    // The documented cases: the sign stays on a zero part.
    EXPECT_TRUE(SameBits(WholePart(FromHost(-0.5L)), FromHost(-0.0L)));
    EXPECT_TRUE(SameBits(FractionalPart(FromHost(-2.0L)), FromHost(-0.0L)));
    EXPECT_TRUE(SameBits(NearestWhole(FromHost(2.5L)), FromHost(2.0L)));
    EXPECT_TRUE(SameBits(NearestWhole(FromHost(-3.5L)), FromHost(-4.0L)));
}

}  // namespace
