// Reals written at the cursor, fixed or scientific, with the program's own
// extended arithmetic: every machine shows the same digits. The value is
// scaled by a power of ten into [1E17, 1E18) and rounded to a whole number,
// which gives its first 18 significant digits; the text then rounds those
// half up at the last digit it shows, carrying as far as needed.
#include "console/console.h"

namespace {
constexpr uint8_t SignificantDigits = 18;

struct Decimal {
    uint8_t digit[SignificantDigits];   // d0 . d1 d2 ... d17
    int16_t exponent;                   // the power of ten of d0
};

// y = significand * 2^(e - 63); its nearest whole number, ties to even.
// y lies in [1E17, 1E18) here: e is 56 to 59, a shift of 4 to 7 bits,
// done one bit at a time to keep the 16-bit code short.
uint64_t RoundedToUInt64(Extended y)
{
    int32_t shift = 63 - (int32_t(y.signExponent & 0x7FFF) - 16383);
    uint64_t whole = y.significand;
    bool half = false, below = false;   // the first bit shifted out, and any after it
    for (; shift > 0; --shift) {
        below |= half;
        half = whole & 1;
        whole >>= 1;
    }
    if (half && (below || (whole & 1))) ++whole;
    return whole;
}

// The power of ten of a positive, finite x, from its binary exponent:
// floor(e2 * log10 2), with log10 2 ~ 78913 / 2^18. It may be one too low
// or too high; the scaling below corrects it.
int32_t EstimatedPowerOfTen(Extended x)
{
    int32_t e2 = int32_t(x.signExponent & 0x7FFF) - 16383;
    for (uint64_t s = x.significand; s && !(s >> 63); s <<= 1) --e2;   // unnormal forms
    return (e2 * 78913) >> 18;
}

// The first 18 significant digits of x > 0, rounded to nearest.
Decimal DigitsOf(Extended x)
{
    constexpr uint64_t Low = 100000000000000000ull;   // 1E17
    const Extended low = FromUInt64(Low), high = FromUInt64(Low * 10);
    int32_t p = EstimatedPowerOfTen(x);
    Extended y = ScaleByPowerOfTen(x, 17 - p);
    for (int tries = 0; tries < 4; ++tries) {
        if (Compare(y, low) == Ordering::Less)
            --p;
        else if (Compare(y, high) != Ordering::Less)
            ++p;
        else
            break;
        y = ScaleByPowerOfTen(x, 17 - p);
    }
    uint64_t n = RoundedToUInt64(y);
    if (n >= Low * 10) {   // 999...9.5 rounded up to 1E18
        n = Low;
        ++p;
    }
    Decimal d;
    d.exponent = int16_t(p);
    for (int i = SignificantDigits - 1; i >= 0; --i) {
        d.digit[i] = uint8_t(n % 10);
        n /= 10;
    }
    return d;
}

// Keeps the first `kept` digits; a dropped 5 or more rounds the kept ones up.
void RoundTo(Decimal& d, int32_t kept)
{
    if (kept >= SignificantDigits) return;
    bool up = kept >= 0 && d.digit[kept] >= 5;
    for (int32_t i = kept < 0 ? 0 : kept; i < SignificantDigits; ++i) d.digit[i] = 0;
    if (!up) return;
    int32_t i = kept - 1;
    while (i >= 0 && d.digit[i] == 9) d.digit[i--] = 0;
    if (i >= 0) {
        ++d.digit[i];
    } else {   // 9...9 carried into a new leading digit (or nothing was kept)
        d.digit[0] = 1;
        ++d.exponent;
    }
}

// The digit of the decimal place 10^place.
char DigitAt(const Decimal& d, int32_t place)
{
    int32_t i = d.exponent - place;
    return i >= 0 && i < SignificantDigits ? char('0' + d.digit[i]) : '0';
}

using RealText = ShortString<64>;

void Scientific(RealText& t, bool negative, Decimal& d)
{
    constexpr uint8_t Shown = 15;
    RoundTo(d, Shown);
    t.Append(negative ? '-' : ' ');
    t.Append(char('0' + d.digit[0]));
    t.Append('.');
    for (uint8_t i = 1; i < Shown; ++i) t.Append(char('0' + d.digit[i]));
    t.Append('E');
    t.Append(d.exponent < 0 ? '-' : '+');
    uint16_t e = uint16_t(d.exponent < 0 ? -d.exponent : d.exponent);
    for (uint16_t unit = 1000; unit; unit /= 10) t.Append(char('0' + e / unit % 10));
}

// False (and d untouched) when the text would not fit: a value far beyond
// the program's range. The rounding may carry into one more whole digit.
bool Fixed(RealText& t, bool negative, Decimal& d, uint8_t decimals)
{
    if (1 + (d.exponent + 2) + 1 + decimals > int32_t(t.Capacity())) return false;
    RoundTo(d, d.exponent + 1 + decimals);
    int32_t whole = d.exponent >= 0 ? d.exponent + 1 : 1;
    if (negative) t.Append('-');
    for (int32_t place = whole - 1; place >= 0; --place) t.Append(DigitAt(d, place));
    if (decimals) t.Append('.');
    for (int32_t place = -1; place >= -int32_t(decimals); --place) t.Append(DigitAt(d, place));
    return true;
}
} // namespace

void ConsoleWrite(Real64 value, uint8_t width, int8_t decimals)
{
    Extended x = FromReal64(value);
    RealText text{};
    bool negative = Compare(x, FromInt32(0)) == Ordering::Less;
    if (IsNaN(x)) {
        text.Assign(TextView{" NAN", 4});
    } else if (IsInfinite(x)) {
        text.Assign(negative ? TextView{"-INF", 4} : TextView{" INF", 4});
    } else {
        Decimal d{};
        if (!IsZero(x)) d = DigitsOf(Abs(x));
        if (decimals < 0 || !Fixed(text, negative, d, uint8_t(decimals > 40 ? 40 : decimals)))
            Scientific(text, negative, d);
    }
    for (; width > text.length; --width) ConsoleWrite(' ');
    ConsoleWrite(text.View());
}
