// Ln, Exp, Sin, Cos and Atan against MPFR: random and adversarial
// arguments, the largest error in units in the last place (of the 64-bit
// significand) and the share of correctly rounded results.
#include <gtest/gtest.h>
#include <cinttypes>
#include <cstdio>
#include <functional>
#include "tests/unit/arith/mpfr_oracle.h"

namespace {

struct FunctionCase {
    const char* name;
    Extended (*ours)(const Extended&);
    int (*exact)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
};

// Runs `count` arguments from `make` through one function and its oracle.
ErrorTally Measure(const FunctionCase& f, int count, const std::function<Extended(int)>& make)
{
    ErrorTally tally;
    MpfrValue x, y;
    for (int i = 0; i < count; ++i) {
        // make is called once for each index and in order: callers' lambdas draw from a random
        // source, so an extra call would shift the later arguments.
        Extended a = make(i);
        x.Set(a);
        f.exact(y.get(), x.get(), MPFR_RNDN);
        Extended got = f.ours(a);
        bool correct = SameBits(got, y.Rounded());
        // Past the largest Extended the correct result is infinity, at no
        // finite distance: count it as the half ulp it is.
        double err = correct && IsInfinite(got) ? 0.5 : y.UlpError(got);
        tally.Add(a, err, correct);
    }
    return tally;
}

// What the share bound allows depends on the size of the batch: of 60,000 arguments 6 may miss
// correct rounding, of fewer than 10,000 none may, since one miss in 7,500 is already below
// 0.9999.
void Report(const char* function, const char* arguments, const ErrorTally& t)
{
    std::printf("%-4s %-34s %7ld args, worst %.6f ulp (at %04X:%016" PRIX64 "), %.5f%% correctly rounded\n",
                function, arguments, t.count, t.worst, t.worstArg.signExponent, t.worstArg.significand,
                100 * t.Share());
    EXPECT_LE(t.worst, 1.0) << function << " " << arguments;
    // A one-ulp miss is allowed, but the wide inner steps should leave
    // nearly every result correctly rounded.
    EXPECT_GE(t.Share(), 0.9999) << function << " " << arguments;
}

Extended FromParts(uint64_t sig, int exp, bool sign = false)   // sig * 2^(exp - 63), sig normalised
{
    // Setting bit 63 lets callers pass raw random bits. exp is the true exponent, so FromParts(0,
    // 1) gives 4000:8000000000000000, the value 2. A normal finite result needs exp from -16382 to
    // 16383.
    return Extended{sig | (uint64_t(1) << 63), uint16_t((exp + 16383) | (sign ? 0x8000 : 0))};
}

constexpr int kCount = 60000 / kRandomShare;

TEST(Functions, LnWithinOneUlp)
{
    const FunctionCase f{"Ln", Ln, mpfr_log};
    OperandSource src(11);
    Report("Ln", "whole range", Measure(f, kCount, [&](int) {
        return Abs(src.With(uint16_t(src.Bits() % 0x7FFF), false)); }));
    Report("Ln", "near 1", Measure(f, kCount, [&](int i) {
        Extended d = FromParts(src.Bits(), -1 - int(src.Bits() % 64));
        // d stays below 1, so both forms are positive. Close to 1 the logarithm goes to zero,
        // where an absolute error that is harmless elsewhere amounts to many ulps.
        return i % 2 ? Add(FromInt32(1), d) : Sub(FromInt32(1), d); }));
    Report("Ln", "near sqrt 2 and 2", Measure(f, kCount / 4, [&](int i) {
        uint64_t s = i % 2 ? 0xB504F333F9DE6484u : 0xFFFFFFFFFFFFFFFFu;
        // The offset runs from -32 to 31. Added to all ones it can wrap: +31 gives 0x1E, and
        // FromParts sets the top bit, so the argument lies just above a power of two instead of
        // just below the next.
        return FromParts(s + int64_t(src.Bits() % 64) - 32, int(src.Bits() % 200) - 100); }));
}

TEST(Functions, ExpWithinOneUlp)
{
    const FunctionCase f{"Exp", Exp, mpfr_exp};
    OperandSource src(12);
    Report("Exp", "|x| < 88 (the engine's range)", Measure(f, kCount, [&](int) {
        return FromParts(src.Bits(), int(src.Bits() % 70) - 64, src.Bits() & 1); }));
    Report("Exp", "up to overflow and underflow", Measure(f, kCount / 2, [&](int) {
        Extended a = FromParts(src.Bits(), int(src.Bits() % 14), src.Bits() & 1);
        // Larger arguments are replaced so that e^x stays a normal number both ways: the largest
        // Extended is about e^11356.5, the smallest normal one about e^-11355.1.
        return Compare(Abs(a), FromInt32(11350)) == Ordering::Greater ? FromInt32(-11350) : a; }));
    Report("Exp", "to infinity and into denormals", Measure(f, kCount / 8, [&](int i) {
        Extended d = FromParts(src.Bits(), int(src.Bits() % 6) - 3);      // up to 16
        // The first form crosses into infinity once d passes about 6.5. The second lies between
        // -11384 and -11360, below the -11355.1 where denormals begin and above the -11398.8 of
        // the smallest one, so its results are nonzero denormals.
        return i % 2 ? Add(FromInt32(11350), d) : Sub(FromInt32(-11360), Mul(d, FromInt32(3))); }));
    Report("Exp", "tiny", Measure(f, kCount / 4, [&](int) {
        // The exact result is 1 + x to within the format: 1.5 * 2^-64 must round up to 1 + 2^-63,
        // and 2^-70 must give exactly 1.
        return FromParts(src.Bits(), -64 - int(src.Bits() % 16000), src.Bits() & 1); }));
    Report("Exp", "whole numbers and halves", Measure(f, 2000, [&](int i) {
        return Div(FromInt32(i - 1000), FromInt32(2)); }));
}

// Near multiples of pi/2: k * pi/2 rounded to the format and its
// neighbours, for k up to the 2147483647 degrees the engine accepts.
Extended NearQuarterTurn(uint64_t k, int64_t offset)
{
    MpfrValue v;
    mpfr_const_pi(v.get(), MPFR_RNDN);
    mpfr_mul_ui(v.get(), v.get(), (unsigned long)k, MPFR_RNDN);
    mpfr_div_2ui(v.get(), v.get(), 1, MPFR_RNDN);
    // Rounding to 64 bits only after the 256-bit product makes x the Extended nearest the true
    // multiple. There the sine or cosine is close to zero, and argument reduction cancels nearly
    // all leading bits.
    Extended x = v.Rounded();
    x.significand += offset;
    return x;
}

TEST(Functions, SinAndCosWithinOneUlp)
{
    const FunctionCase fs[] = {{"Sin", Sin, mpfr_sin}, {"Cos", Cos, mpfr_cos}};
    for (const FunctionCase& f : fs) {
        // A fresh source for each function starts Sin and Cos from the same seed.
        OperandSource src(13);
        Report(f.name, "|x| < 3.75e7", Measure(f, kCount, [&](int) {
            return FromParts(src.Bits(), int(src.Bits() % 90) - 64, src.Bits() & 1); }));
        Report(f.name, "near k pi/2, k < 2.4e7", Measure(f, kCount / 2, [&](int i) {
            uint64_t k = i < 1000 ? i + 1 : 1 + src.Bits() % 24000000;
            return NearQuarterTurn(k, int64_t(src.Bits() % 5) - 2); }));
        Report(f.name, "whole degrees as the engine forms them", Measure(f, kCount / 2, [&](int i) {
            // The first 2000 are -1000 to 999 degrees. For the rest the subtraction wraps in
            // unsigned arithmetic and the cast brings back the sign, giving -2147483647 to
            // 2147483647.
            int32_t deg = i < 2000 ? i - 1000 : int32_t(src.Bits() % 4294967295u - 2147483647);
            // The product is rounded before the division, so the order of the two steps decides
            // the last bits of the argument.
            return Div(Mul(FromParts(0xC90FDAA22168C235u, 1), FromInt32(deg)), FromInt32(180)); }));
        Report(f.name, "up to 2^63", Measure(f, kCount / 4, [&](int) {
            return FromParts(src.Bits(), int(src.Bits() % 63), src.Bits() & 1); }));
        Report(f.name, "tiny", Measure(f, kCount / 4, [&](int) {
            return FromParts(src.Bits(), -30 - int(src.Bits() % 16000), src.Bits() & 1); }));
    }
}

TEST(Functions, AtanWithinOneUlp)
{
    const FunctionCase f{"Atan", Atan, mpfr_atan};
    OperandSource src(14);
    Report("Atan", "whole range", Measure(f, kCount, [&](int) {
        return src.With(uint16_t(1 + src.Bits() % 0x7FFE), src.Bits() & 1); }));
    Report("Atan", "denormals", Measure(f, 1000, [&](int) {
        // The shift clears bit 63, which must be zero in a denormal, and the mask leaves only the
        // sign above a zero exponent.
        return Extended{src.Bits() >> 1, uint16_t(src.Bits() & 0x8000)}; }));
    Report("Atan", "near 0, 1, tan(pi/8) and large", Measure(f, kCount, [&](int i) {
        switch (i % 4) {
        case 0: return FromParts(src.Bits(), -int(src.Bits() % 80), src.Bits() & 1);
        // In this case i % 8 is 1 or 5, so the arguments alternate between just below 1 and just
        // below 2.
        case 1: return FromParts(0xFFFFFFFFFFFFFFFFu - src.Bits() % 1000, i % 8 < 4 ? -1 : 0);
        case 2: return FromParts(0xD413CCCFE7799211u + int64_t(src.Bits() % 64) - 32, -2);
        default: return FromParts(src.Bits(), 20 + int(src.Bits() % 200));
        }}));
}

// Documented results of the special operands: no crash, no hang.
TEST(Functions, SpecialOperands)
{
    const Extended nan = FromHost(NAN), inf = FromHost(INFINITY), zero = FromHost(0.0L);
    const Extended negZero = FromHost(-0.0L), one = FromInt32(1);
    struct Row { const char* what; Extended got, want; };
    // Each result is computed while the table is built. Invalid arguments expect -NAN, the x87's
    // default NaN; for Sin they include 2^63, the bound that the random arguments above stay
    // under.
    const Row rows[] = {
        {"Ln(0)", Ln(zero), Neg(inf)},          {"Ln(-0)", Ln(negZero), Neg(inf)},
        {"Ln(1)", Ln(one), zero},               {"Ln(inf)", Ln(inf), inf},
        {"Ln(-1)", Ln(FromInt32(-1)), FromHost(-NAN)},
        {"Exp(0)", Exp(zero), one},             {"Exp(-0)", Exp(negZero), one},
        {"Exp(inf)", Exp(inf), inf},            {"Exp(-inf)", Exp(Neg(inf)), zero},
        {"Exp(20000)", Exp(FromInt32(20000)), inf}, {"Exp(-20000)", Exp(FromInt32(-20000)), zero},
        {"Sin(-0)", Sin(negZero), negZero},     {"Cos(0)", Cos(zero), one},
        {"Sin(inf)", Sin(inf), FromHost(-NAN)}, {"Cos(-inf)", Cos(Neg(inf)), FromHost(-NAN)},
        {"Sin(2^63)", Sin(FromHost(0x1p63L)), FromHost(-NAN)},
        {"Atan(-0)", Atan(negZero), negZero},
        {"Atan(inf)", Atan(inf), FromHost(1.57079632679489661926L)},
        {"Atan(-inf)", Atan(Neg(inf)), FromHost(-1.57079632679489661926L)},
    };
    for (const Row& r : rows) EXPECT_TRUE(SameBits(r.got, r.want)) << r.what;
    for (auto fn : {Ln, Exp, Sin, Cos, Atan}) {
        EXPECT_TRUE(IsNaN(fn(nan)));
        EXPECT_EQ(fn(Extended{0xC000000000001234u, 0x7FFF}).significand, 0xC000000000001234u);   // payload kept
    }
}

}  // namespace
