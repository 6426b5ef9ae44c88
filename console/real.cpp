// Reals written at the cursor, fixed or scientific, with the program's own
// extended arithmetic: every machine shows the same digits. The value's
// first 18 significant digits, correctly rounded, come first; the text then
// rounds those half up at the last digit it shows, carrying as far as needed.
#include "console/console.h"

namespace {
constexpr uint8_t SignificantDigits = 18;

struct Decimal {
    uint8_t digit[SignificantDigits];   // d0 . d1 d2 ... d17
    int16_t exponent;                   // the power of ten of d0
};

// The first 18 significant digits of x > 0, correctly rounded from the
// exact value (one rounding only: scaling first and rounding the scaled
// value after would round twice and miss the 18th digit now and then).
Decimal DigitsOf(const Extended& x)
{
    char text[SignificantDigits];
    int32_t exponent = 0;
    Decimal d{};
    if (!DecimalDigits(x, SignificantDigits, text, exponent)) return d;
    for (int i = 0; i < SignificantDigits; ++i) d.digit[i] = uint8_t(text[i] - '0');
    d.exponent = int16_t(exponent);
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

using RealText = NumberText;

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

void FormatReal(const Real64& value, int8_t decimals, NumberText& text)
{
    Extended x = FromReal64(value);
    text.Clear();
    bool negative = Compare(x, FromInt32(0)) == Ordering::Less;
    if (IsNaN(x)) {
        text.Assign(LiteralText(" NAN"));
    } else if (IsInfinite(x)) {
        text.Assign(negative ? LiteralText("-INF") : LiteralText(" INF"));
    } else {
        Decimal d{};
        if (!IsZero(x)) d = DigitsOf(Abs(x));
        if (decimals < 0 || !Fixed(text, negative, d, uint8_t(decimals > 40 ? 40 : decimals)))
            Scientific(text, negative, d);
    }
}

void ConsoleWrite(const Real64& value, uint8_t width, int8_t decimals)
{
    NumberText text{};
    FormatReal(value, decimals, text);
    for (; width > text.length; --width) ConsoleWrite(' ');
    ConsoleWrite(text.View());
}
