// Number literals and their conversion to values.
//
// The digits are gathered into an 80-bit integer and scaled by the power of
// ten in 80-bit precision; only the final value is rounded to a double.
#include "engine/literals.h"
#include "engine/errors.h"

namespace {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsSign(char c) { return c == '+' || c == '-'; }

// 1-based access, as every position in this file is counted.
constexpr char At(TextView t, unsigned pos) { return t.chars[pos - 1]; }

// Digits and at most one point after an allowed first character; the
// mantissa of a literal. `pointFirst`: may the first character be "."?
bool IsMantissa(TextView t, bool pointFirst)
{
    unsigned points = 0;
    for (unsigned i = 1; i <= t.length; ++i) {
        char c = At(t, i);
        if (c == '.') {
            if (i == 1 && !pointFirst) return false;
            if (++points > 1) return false;
        } else if (!IsDigit(c) && !(i == 1 && IsSign(c))) {
            return false;
        }
    }
    return true;
}

// The exponent of a literal: a sign or a digit, then digits only.
bool IsExponentText(TextView t)
{
    for (unsigned i = 1; i <= t.length; ++i) {
        char c = At(t, i);
        if (!IsDigit(c) && !(i == 1 && IsSign(c))) return false;
    }
    return true;
}

// The number of "0" characters from position `from` on, up to the first
// other character or the end.
unsigned ZerosFrom(TextView t, unsigned from)
{
    unsigned n = 0;
    while (from + n <= t.length && At(t, from + n) == '0') ++n;
    return n;
}

bool ExponentInRange(TextView exponent, uint8_t& code)
{
    // Significant characters: a sign and leading zeros do not count.
    unsigned k = exponent.length;
    unsigned first = 1;
    if (k > 0 && IsSign(At(exponent, 1))) {
        --k;
        first = 2;
    }
    k -= ZerosFrom(exponent, first);
    if (k > 2) {
        code = ErrNumericRange;
        return false;
    }
    int16_t pos = 0;
    Real64 e = TextToReal(exponent, pos);
    if (pos != 0) {
        code = ErrInputError;
        return false;
    }
    Extended x = FromReal64(e);
    if (Compare(x, FromInt32(38)) == Ordering::Greater) {
        code = ErrNumberTooLarge;
        return false;
    }
    if (Compare(x, FromInt32(-38)) == Ordering::Less) {
        code = ErrNumberBelowMinimum;
        return false;
    }
    return true;
}

bool WholeInRange(TextView t, uint8_t& code)
{
    // The places before the point, the point counted; without a point the
    // whole text, a sign counted. Leading zeros are free.
    unsigned i = t.length;
    for (unsigned j = 1; j <= t.length; ++j)
        if (At(t, j) == '.') {
            i = j;
            break;
        }
    i -= ZerosFrom(t, 1);
    if (i > 39) {
        code = ErrNumberTooLarge;
        return false;
    }
    int16_t pos = 0;
    TextToReal(t, pos);
    if (pos != 0) {
        code = ErrInputError;
        return false;
    }
    return true;
}

// The digit accumulator of TextToReal: exact in a 64-bit integer while the
// digits fit, then continued in the 80-bit format (which holds the same
// 64-bit integers exactly, and rounds beyond them).
struct DigitSum {
    uint64_t whole = 0;
    bool wide = false;
    Extended sum{};

    void Add(unsigned digit)
    {
        constexpr uint64_t Limit = (UINT64_MAX - 9) / 10;
        if (!wide && whole <= Limit) {
            whole = whole * 10 + digit;
            return;
        }
        if (!wide) {
            sum = FromUInt64(whole);
            wide = true;
        }
        sum = ::Add(Mul(sum, FromInt32(10)), FromInt32(static_cast<int32_t>(digit)));
    }
    Extended Value() const { return wide ? sum : FromUInt64(whole); }
};

// Powers of ten beyond this over- or underflow the 80-bit range whatever the
// digits were, so the scale is held there.
constexpr int32_t ScaleBound = 6000;

}  // namespace

TextView SubView(TextView text, unsigned from, unsigned to)
{
    if (from < 1 || from > to || to > text.length) return TextView{text.chars, 0};
    return TextView{text.chars + from - 1, static_cast<uint8_t>(to - from + 1)};
}

CountedString SubText(TextView text, unsigned from, unsigned to)
{
    CountedString s;
    s.Assign(SubView(text, from, to));
    return s;
}

TextView StripEnclosingParens(TextView text)
{
    while (text.length >= 2 && At(text, 1) == '(' && At(text, text.length) == ')')
        text = TextView{text.chars + 1, static_cast<uint8_t>(text.length - 2)};
    return text;
}

bool IsNumberSyntax(TextView text, uint8_t& ePos, uint8_t& eCount, uint8_t& code)
{
    ePos = 0;
    eCount = 0;
    code = ErrNone;
    for (unsigned i = 1; i <= text.length; ++i)
        if (At(text, i) == 'e') {
            ++eCount;
            ePos = static_cast<uint8_t>(i);
        }
    code = ErrInputError;
    if (eCount > 1) {
        ePos = 0;
        return false;
    }
    // The empty text falls here too: ePos and the length are both 0.
    if (ePos == text.length || ePos == 1) return false;
    if (ePos == 0) {
        if (!IsMantissa(text, false)) return false;
    } else {
        if (!IsMantissa(SubView(text, 1, ePos - 1u), true)) return false;
        if (!IsExponentText(SubView(text, ePos + 1u, text.length))) return false;
    }
    code = ErrNone;
    return true;
}

bool CheckNumberText(TextView text, uint8_t& code)
{
    if (text.length == 0) {
        code = ErrInputError;
        return false;
    }
    text = StripEnclosingParens(text);
    uint8_t ePos, eCount;
    if (!IsNumberSyntax(text, ePos, eCount, code)) return false;
    if (ePos != 0) {
        if (!ExponentInRange(SubView(text, ePos + 1u, text.length), code)) return false;
    } else {
        if (!WholeInRange(text, code)) return false;
    }
    code = ErrNone;
    return true;
}

void ReadNumber(TextView text, Real64& value, int16_t& position, uint8_t& code)
{
    text = StripEnclosingParens(text);
    if (!CheckNumberText(text, code)) return;
    value = TextToReal(text, position);
}

int32_t ExponentOf(TextView text, uint8_t& ePos, bool& valid)
{
    text = StripEnclosingParens(text);
    uint8_t eCount, code;
    valid = IsNumberSyntax(text, ePos, eCount, code);
    if (eCount == 0) return 0;
    TextView exponent = SubView(text, ePos + 1u, text.length);
    if (ePos == 0) exponent = text;  // several "e": the syntax test forgot where
    int32_t e;
    if (exponent.length > 5) {
        e = At(exponent, 1) == '-' ? -50 : 50;
    } else {
        int16_t pos = 0;
        Real64 r = TextToReal(exponent, pos);
        if (pos != 0) {
            valid = false;
            return 0;
        }
        bool ok;
        e = ToInt32Trunc(FromReal64(r), ok);
    }
    if (e < -50) e = -50;
    if (e > 50) e = 50;
    return e;
}

Real64 TextToReal(TextView text, int16_t& position)
{
    unsigned i = 1;
    const unsigned n = text.length;
    auto fail = [&](unsigned at) {
        position = static_cast<int16_t>(at);
        return Real64{0};
    };
    while (i <= n && At(text, i) == ' ') ++i;
    bool negative = false;
    if (i <= n && IsSign(At(text, i))) negative = At(text, i++) == '-';

    DigitSum digits;
    int32_t scale = 0;        // the power of ten the digits are scaled by
    bool anyDigit = false, point = false;
    for (; i <= n; ++i) {
        char c = At(text, i);
        if (IsDigit(c)) {
            digits.Add(static_cast<unsigned>(c - '0'));
            anyDigit = true;
            if (point) --scale;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!anyDigit && !point) return fail(i);

    // An exponent only after a mantissa with a digit: ".e5" stops at the "e".
    if (anyDigit && i <= n && (At(text, i) == 'e' || At(text, i) == 'E')) {
        ++i;
        bool down = false;
        if (i <= n && IsSign(At(text, i))) down = At(text, i++) == '-';
        if (i > n || !IsDigit(At(text, i))) return fail(i);
        int32_t e = 0;
        for (; i <= n && IsDigit(At(text, i)); ++i)
            if (e < ScaleBound) e = e * 10 + (At(text, i) - '0');
        scale += down ? -e : e;
    }
    if (i <= n) return fail(i);

    if (scale > ScaleBound) scale = ScaleBound;
    if (scale < -ScaleBound) scale = -ScaleBound;
    Extended v = ScaleByPowerOfTen(digits.Value(), scale);
    if (negative) v = Neg(v);
    position = 0;
    return ToReal64(v);
}
