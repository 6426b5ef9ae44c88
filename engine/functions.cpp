// The function library. Every computation runs in 80-bit precision; only the
// result is rounded to a double.
#include "engine/functions.h"
#include "engine/constants.h"
#include "engine/errors.h"

namespace {

// A function's own rule: false with `code` on refusal, else the value.
using FunctionRule = bool (*)(const Extended& x, uint8_t& code, Extended& r);

// Truncation toward zero to 32 bits; callers have bounded x by LargestWhole.
int32_t Trunc(const Extended& x)
{
    bool ok;
    return ToInt32Trunc(x, ok);
}

bool IsWhole(const Extended& x) { return Equal(Int(Trunc(x)), x); }

// pi * x / 180 and x * 180 / pi, each in that order.
Extended Radians(const Extended& x) { return Div(Mul(ExtendedPi, x), Int(180)); }
Extended Degrees(const Extended& x) { return Div(Mul(x, Int(180)), ExtendedPi); }

// ln|a| - ln|b| > LnMagnitudeLimit: a / b would pass 1E38 (b = 0 too).
bool QuotientTooLarge(const Extended& a, const Extended& b)
{
    return IsZero(b) || LogarithmsAbove(a, b, true);
}

bool FnSin(const Extended& x, uint8_t&, Extended& r)
{
    r = Sin(Radians(x));
    return true;
}

bool FnCos(const Extended& x, uint8_t&, Extended& r)
{
    r = Cos(Radians(x));
    return true;
}

// The sum is taken in 64 bits: Trunc(x) + 90 passes the 32-bit range near
// the bound, where a wrapped sum would miss the odd multiples of 90 degrees.
bool FnTg(const Extended& x, uint8_t& code, Extended& r)
{
    if (IsWhole(x) && (int64_t{Trunc(x)} + 90) % 180 == 0) return Fail(code, ErrInvalidArgument);
    Extended s = Sin(Radians(x));
    if (IsZero(s)) {
        r = Int(0);
        return true;
    }
    Extended c = Cos(Radians(x));
    if (QuotientTooLarge(s, c)) return Fail(code, ErrResultTooLarge);
    r = Div(s, c);
    return true;
}

bool FnCtg(const Extended& x, uint8_t& code, Extended& r)
{
    if (IsWhole(x) && Trunc(x) % 180 == 0) return Fail(code, ErrInvalidArgument);
    Extended c = Cos(Radians(x));
    if (IsZero(c)) {
        r = Int(0);
        return true;
    }
    Extended s = Sin(Radians(x));
    if (QuotientTooLarge(c, s)) return Fail(code, ErrResultTooLarge);
    r = Div(c, s);
    return true;
}

// arctan(x / sqrt(1 - x*x)): the arcsine in radians for |x| < 1.
Extended ArcSinRadians(const Extended& x) { return Atan(Div(x, Sqrt(Sub(Int(1), Mul(x, x))))); }

bool FnArcSin(const Extended& x, uint8_t& code, Extended& r)
{
    if (Greater(Abs(x), Int(1))) return Fail(code, ErrInvalidArgument);
    if (Equal(x, Int(1))) r = Int(90);
    else if (Equal(x, Int(-1))) r = Int(-90);
    else r = Div(Mul(ArcSinRadians(x), Int(180)), ExtendedPi);
    return true;
}

bool FnArcCos(const Extended& x, uint8_t& code, Extended& r)
{
    if (Greater(Abs(x), Int(1))) return Fail(code, ErrInvalidArgument);
    if (Equal(x, Int(1))) r = Int(0);
    else if (Equal(x, Int(-1))) r = Int(180);
    else r = Mul(Sub(ExtendedHalfPi, ArcSinRadians(x)), ExtendedDegreesPerRadian);
    return true;
}

bool FnArcTg(const Extended& x, uint8_t&, Extended& r)
{
    r = Degrees(Atan(x));
    return true;
}

bool FnArcCtg(const Extended& x, uint8_t&, Extended& r)
{
    r = Sub(Int(90), Degrees(Atan(x)));
    return true;
}

bool FnLg(const Extended& x, uint8_t& code, Extended& r)
{
    if (!Greater(x, Int(0))) return Fail(code, ErrInvalidArgument);
    r = Div(Ln(x), Ln(Int(10)));
    return true;
}

bool FnLn(const Extended& x, uint8_t& code, Extended& r)
{
    if (!Greater(x, Int(0))) return Fail(code, ErrInvalidArgument);
    r = Ln(x);
    return true;
}

bool FnExp(const Extended& x, uint8_t& code, Extended& r)
{
    if (Greater(x, LnMagnitudeLimit())) return Fail(code, ErrResultTooLarge);
    r = Greater(x, Int(UnderflowExponent)) ? Exp(x) : Int(0);
    return true;
}

bool FnSqrt(const Extended& x, uint8_t& code, Extended& r)
{
    if (Less(x, Int(0))) return Fail(code, ErrInvalidArgument);
    r = Sqrt(x);
    return true;
}

bool FnSqr(const Extended& x, uint8_t& code, Extended& r)
{
    if (Greater(Abs(x), FromReal64(SqrBound))) return Fail(code, ErrResultTooLarge);
    r = Mul(x, x);
    return true;
}

bool FnTrunc(const Extended& x, uint8_t&, Extended& r)
{
    r = Int(Trunc(x));
    return true;
}

bool FnRound(const Extended& x, uint8_t&, Extended& r)
{
    bool ok;
    r = Int(ToInt32Round(x, ok));   // ties to even, as the x87 rounds
    return true;
}

bool FnAbs(const Extended& x, uint8_t&, Extended& r)
{
    r = Abs(x);
    return true;
}

// Whole turns are dropped from the whole degrees; the fraction keeps its sign.
bool FnRad(const Extended& x, uint8_t&, Extended& r)
{
    int32_t n = Trunc(x);
    r = Div(Mul(Add(Int(n % 360), Sub(x, Int(n))), ExtendedPi), Int(180));
    return true;
}

bool FnGrad(const Extended& x, uint8_t&, Extended& r)
{
    Extended d = Degrees(x);
    int32_t n = Trunc(d);
    r = Add(Int(n % 360), Sub(d, Int(n)));
    return true;
}

// The bound a function checks first, after the 1E38 of every function.
enum class Bound : uint8_t {
    None,
    Whole,          // |x| <= 2147483647
    WholeRadians,   // |x| <= 2147483647 * pi / 180
};

// The name inside the row: 12 bytes a row, where a view of a literal
// elsewhere took 16 and the literal's bytes besides.
constexpr unsigned LongestName = 6;
struct FunctionEntry {
    ShortString<LongestName> name;
    Bound bound;
    FunctionRule rule;
};

template <unsigned M>
constexpr ShortString<LongestName> Name(const char (&s)[M])
{
    static_assert(M - 1 <= LongestName, "a longer name needs a wider row");
    ShortString<LongestName> r{};
    for (unsigned i = 0; i + 1 < M; ++i) r.chars[i] = s[i];
    r.length = M - 1;
    return r;
}

// Compared by the whole name, in this order.
constexpr FunctionEntry Functions[] = {
    {Name("sin"), Bound::Whole, FnSin},           // sine of degrees
    {Name("cos"), Bound::Whole, FnCos},           // cosine of degrees
    {Name("tg"), Bound::Whole, FnTg},             // tangent; odd multiples of 90 refused
    {Name("ctg"), Bound::Whole, FnCtg},           // cotangent; multiples of 180 refused
    {Name("arcsin"), Bound::None, FnArcSin},      // in degrees, -90..90
    {Name("arccos"), Bound::None, FnArcCos},      // in degrees, 0..180
    {Name("arctg"), Bound::None, FnArcTg},        // in degrees
    {Name("arcctg"), Bound::None, FnArcCtg},      // in degrees, 90 - arctg
    {Name("lg"), Bound::None, FnLg},              // decimal logarithm
    {Name("ln"), Bound::None, FnLn},              // natural logarithm
    {Name("exp"), Bound::None, FnExp},            // e^x, 0 far below
    {Name("sqrt"), Bound::None, FnSqrt},          // square root
    {Name("sqr"), Bound::None, FnSqr},            // square, up to 1E19
    {Name("trunc"), Bound::Whole, FnTrunc},       // toward zero, 32 bits
    {Name("round"), Bound::Whole, FnRound},       // to nearest, ties to even, 32 bits
    {Name("abs"), Bound::None, FnAbs},            // magnitude
    {Name("rad"), Bound::Whole, FnRad},           // degrees to radians, whole turns dropped
    {Name("grad"), Bound::WholeRadians, FnGrad},  // radians to degrees, whole turns dropped
};

bool WithinBound(Bound b, const Extended& magnitude)
{
    switch (b) {
    case Bound::Whole: return !Greater(magnitude, Int(LargestWhole));
    case Bound::WholeRadians: return !Greater(magnitude, Div(Mul(Int(LargestWhole), ExtendedPi), Int(180)));
    default: return true;
    }
}

}  // namespace

bool ApplyFunction(TextView name, const Real64& x, uint8_t& code, Real64& result)
{
    const FunctionEntry* f = nullptr;
    for (const FunctionEntry& e : Functions)
        if (SameText(e.name.View(), name)) {
            f = &e;
            break;
        }
    if (!f) {
        result = Real64{0};
        return Fail(code, ErrInputError);
    }
    Extended a = FromReal64(x);
    if (Greater(Abs(a), MagnitudeLimit)) return Fail(code, ErrArgumentTooLarge);
    if (!WithinBound(f->bound, Abs(a))) return Fail(code, ErrArgumentTooLarge);
    Extended r;
    if (!f->rule(a, code, r)) return false;
    result = ToReal64(r);
    code = ErrNone;
    return true;
}
