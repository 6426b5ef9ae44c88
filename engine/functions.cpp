// The function library. Every computation runs in 80-bit precision; only the
// result is rounded to a double.
#include "engine/functions.h"
#include "engine/constants.h"
#include "engine/errors.h"

namespace {

// A function of the library: false with `code` on refusal, else the value.
using FunctionRule = bool (*)(Extended x, uint8_t& code, Extended& r);

bool Refuse(uint8_t& code, uint8_t why)
{
    code = why;
    return false;
}

bool BeyondWhole(Extended x) { return Greater(Abs(x), Int(LargestWhole)); }

// Truncation toward zero to 32 bits; callers have bounded x by LargestWhole.
int32_t Trunc(Extended x)
{
    bool ok;
    return ToInt32Trunc(x, ok);
}

bool IsWhole(Extended x) { return Equal(Int(Trunc(x)), x); }

// pi * x / 180, in that order.
Extended Radians(Extended x) { return Div(Mul(Pi, x), Int(180)); }
// x * 180 / pi, in that order.
Extended Degrees(Extended x) { return Div(Mul(x, Int(180)), Pi); }

// ln|a| - ln|b| > LnMagnitudeLimit: a / b would pass 1E38.
bool QuotientTooLarge(Extended a, Extended b)
{
    if (IsZero(b)) return true;
    return Greater(Sub(Ln(Abs(a)), Ln(Abs(b))), LnMagnitudeLimit());
}

bool FnSin(Extended x, uint8_t& code, Extended& r)
{
    if (BeyondWhole(x)) return Refuse(code, ErrArgumentTooLarge);
    r = Sin(Radians(x));
    return true;
}

bool FnCos(Extended x, uint8_t& code, Extended& r)
{
    if (BeyondWhole(x)) return Refuse(code, ErrArgumentTooLarge);
    r = Cos(Radians(x));
    return true;
}

// The sum is taken in 64 bits: Trunc(x) + 90 passes the 32-bit range near
// the bound, where a wrapped sum would miss the odd multiples of 90 degrees.
bool FnTg(Extended x, uint8_t& code, Extended& r)
{
    if (BeyondWhole(x)) return Refuse(code, ErrArgumentTooLarge);
    if (IsWhole(x) && (int64_t{Trunc(x)} + 90) % 180 == 0) return Refuse(code, ErrInvalidArgument);
    Extended s = Sin(Radians(x));
    if (IsZero(s)) {
        r = Int(0);
        return true;
    }
    Extended c = Cos(Radians(x));
    if (QuotientTooLarge(s, c)) return Refuse(code, ErrResultTooLarge);
    r = Div(s, c);
    return true;
}

bool FnCtg(Extended x, uint8_t& code, Extended& r)
{
    if (BeyondWhole(x)) return Refuse(code, ErrArgumentTooLarge);
    if (IsWhole(x) && Trunc(x) % 180 == 0) return Refuse(code, ErrInvalidArgument);
    Extended c = Cos(Radians(x));
    if (IsZero(c)) {
        r = Int(0);
        return true;
    }
    Extended s = Sin(Radians(x));
    if (QuotientTooLarge(c, s)) return Refuse(code, ErrResultTooLarge);
    r = Div(c, s);
    return true;
}

// arctan(x / sqrt(1 - x*x)), the arcsine in radians for |x| < 1.
Extended ArcSinRadians(Extended x)
{
    return Atan(Div(x, Sqrt(Sub(Int(1), Mul(x, x)))));
}

bool FnArcSin(Extended x, uint8_t& code, Extended& r)
{
    if (Greater(Abs(x), Int(1))) return Refuse(code, ErrInvalidArgument);
    if (Equal(x, Int(1))) r = Int(90);
    else if (Equal(x, Int(-1))) r = Int(-90);
    else r = Div(Mul(ArcSinRadians(x), Int(180)), Pi);
    return true;
}

bool FnArcCos(Extended x, uint8_t& code, Extended& r)
{
    if (Greater(Abs(x), Int(1))) return Refuse(code, ErrInvalidArgument);
    if (Equal(x, Int(1))) r = Int(0);
    else if (Equal(x, Int(-1))) r = Int(180);
    else r = Mul(Sub(HalfPi, ArcSinRadians(x)), DegreesPerRadian);
    return true;
}

bool FnArcTg(Extended x, uint8_t&, Extended& r)
{
    r = Degrees(Atan(x));
    return true;
}

bool FnArcCtg(Extended x, uint8_t&, Extended& r)
{
    r = Sub(Int(90), Degrees(Atan(x)));
    return true;
}

bool FnLg(Extended x, uint8_t& code, Extended& r)
{
    if (!Greater(x, Int(0))) return Refuse(code, ErrInvalidArgument);
    r = Div(Ln(x), Ln(Int(10)));
    return true;
}

bool FnLn(Extended x, uint8_t& code, Extended& r)
{
    if (!Greater(x, Int(0))) return Refuse(code, ErrInvalidArgument);
    r = Ln(x);
    return true;
}

bool FnExp(Extended x, uint8_t& code, Extended& r)
{
    if (Greater(x, LnMagnitudeLimit())) return Refuse(code, ErrResultTooLarge);
    r = Greater(x, Int(UnderflowExponent)) ? Exp(x) : Int(0);
    return true;
}

bool FnSqrt(Extended x, uint8_t& code, Extended& r)
{
    if (Less(x, Int(0))) return Refuse(code, ErrInvalidArgument);
    r = Sqrt(x);
    return true;
}

bool FnSqr(Extended x, uint8_t& code, Extended& r)
{
    if (Greater(Abs(x), FromReal64(SqrBound))) return Refuse(code, ErrResultTooLarge);
    r = Mul(x, x);
    return true;
}

bool FnTrunc(Extended x, uint8_t& code, Extended& r)
{
    if (BeyondWhole(x)) return Refuse(code, ErrArgumentTooLarge);
    r = Int(Trunc(x));
    return true;
}

bool FnRound(Extended x, uint8_t& code, Extended& r)
{
    if (BeyondWhole(x)) return Refuse(code, ErrArgumentTooLarge);
    bool ok;
    r = Int(ToInt32Round(x, ok));   // ties to even, as the x87 rounds
    return true;
}

bool FnAbs(Extended x, uint8_t&, Extended& r)
{
    r = Abs(x);
    return true;
}

// Whole turns are dropped from the whole degrees; the fraction keeps its sign.
bool FnRad(Extended x, uint8_t& code, Extended& r)
{
    if (BeyondWhole(x)) return Refuse(code, ErrArgumentTooLarge);
    int32_t n = Trunc(x);
    Extended reduced = Add(Int(n % 360), Sub(x, Int(n)));
    r = Div(Mul(reduced, Pi), Int(180));
    return true;
}

bool FnGrad(Extended x, uint8_t& code, Extended& r)
{
    Extended bound = Div(Mul(Int(LargestWhole), Pi), Int(180));
    if (Greater(Abs(x), bound)) return Refuse(code, ErrArgumentTooLarge);
    Extended d = Degrees(x);
    int32_t n = Trunc(d);
    r = Add(Int(n % 360), Sub(d, Int(n)));
    return true;
}

struct FunctionEntry {
    TextView name;
    FunctionRule rule;
};

// Compared by the whole name, in this order.
constexpr FunctionEntry Functions[] = {
    {{"sin", 3}, FnSin},          // sine of degrees
    {{"cos", 3}, FnCos},          // cosine of degrees
    {{"tg", 2}, FnTg},            // tangent; odd multiples of 90 refused
    {{"ctg", 3}, FnCtg},          // cotangent; multiples of 180 refused
    {{"arcsin", 6}, FnArcSin},    // in degrees, -90..90
    {{"arccos", 6}, FnArcCos},    // in degrees, 0..180
    {{"arctg", 5}, FnArcTg},      // in degrees
    {{"arcctg", 6}, FnArcCtg},    // in degrees, 90 - arctg
    {{"lg", 2}, FnLg},            // decimal logarithm
    {{"ln", 2}, FnLn},            // natural logarithm
    {{"exp", 3}, FnExp},          // e^x, 0 far below
    {{"sqrt", 4}, FnSqrt},        // square root
    {{"sqr", 3}, FnSqr},          // square
    {{"trunc", 5}, FnTrunc},      // toward zero, 32 bits
    {{"round", 5}, FnRound},      // to nearest, ties to even, 32 bits
    {{"abs", 3}, FnAbs},          // magnitude
    {{"rad", 3}, FnRad},          // degrees to radians, whole turns dropped
    {{"grad", 4}, FnGrad},        // radians to degrees, whole turns dropped
};

}  // namespace

bool ApplyFunction(TextView name, Real64 x, uint8_t& code, Real64& result)
{
    FunctionRule rule = nullptr;
    for (const FunctionEntry& f : Functions)
        if (SameText(f.name, name)) {
            rule = f.rule;
            break;
        }
    if (!rule) {
        result = Real64{0};
        return Refuse(code, ErrInputError);
    }
    Extended a = FromReal64(x);
    if (Greater(Abs(a), MagnitudeLimit)) return Refuse(code, ErrArgumentTooLarge);
    Extended r;
    if (!rule(a, code, r)) return false;
    result = ToReal64(r);
    code = ErrNone;
    return true;
}
