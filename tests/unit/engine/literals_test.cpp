// Number literals: the form, the range rules and their codes, the conversion.
#include <gtest/gtest.h>
#include <string>
#include "engine/errors.h"
#include "engine/literals.h"
#include "engine_test_util.h"

namespace {

// Drives the literal routines with tables of texts, from the form check through the exponent to
// the finished value. CheckNumberText judges form and range, and ReadNumber refuses with the same
// codes before it touches its value. TextToReal converts without those rules and reports where it
// stopped, counted from 1, or 0 when the whole text was read. Outputs are mostly preset to values
// no row expects, so that an unwritten one fails.
struct LiteralCase {
    const char* text;
    uint8_t code;   // 0: accepted
};

// Parentheses matter here: braces would be taken as a list of characters instead of a count and a
// filler.
std::string Digits(int n, char d = '9') { return std::string(n, d); }

// Range is judged by the exponent, not the mantissa, so 9.9e38 passes. An exponent of 39 gets the
// code for its own direction, while 100 gets ErrNumericRange either way; leading zeros do not
// count, so 1e0005 is 1e5.
TEST(CheckNumberText, FormAndRange)
{
    const LiteralCase cases[] = {
        {"123", 0}, {"-5", 0}, {"+5", 0}, {"5.", 0}, {"(((7)))", 0}, {"1.5e3", 0}, {".5e1", 0},
        {"-.5", 0}, {"1.e5", 0}, {"00", 0}, {"0e-0000000", 0},
        {".5", ErrInputError},            // only an exponent form may begin with "."
        {"1e38", 0}, {"+1e+38", 0}, {"9.9e38", 0}, {"1e39", ErrNumberTooLarge}, {"1e039", ErrNumberTooLarge},
        {"1e-38", 0}, {"1e-39", ErrNumberBelowMinimum}, {"1e-0039", ErrNumberBelowMinimum},
        {"1e100", ErrNumericRange}, {"1e-100", ErrNumericRange}, {"1e0005", 0}, {"1e+005", 0},
        {"1ee5", ErrInputError}, {"e5", ErrInputError}, {"1e", ErrInputError}, {"1.2.3", ErrInputError},
        {"1e5.5", ErrInputError}, {"", ErrInputError}, {"1e+", ErrInputError}, {"-", ErrInputError},
        {"+", ErrInputError}, {"()", ErrInputError}, {"(5", ErrInputError}, {" 5", ErrInputError},
        {"1E5", ErrInputError},           // only the small "e"
        {"5-3", ErrInputError}, {"1e-3-", ErrInputError}, {"..5e1", ErrInputError},
        {"+.", 0}, {"-.", 0}, {"+e5", 0}, {".e5", 0},
    };
    for (const LiteralCase& c : cases) {
        uint8_t code = 99;
        bool ok = CheckNumberText(Text(c.text), code);
        EXPECT_EQ(ok, c.code == 0) << '"' << c.text << '"';
        EXPECT_EQ(code, c.code) << '"' << c.text << '"';
    }
}

// Without a point 39 characters may stand, sign included: a minus and 38 digits pass, a minus and
// 39 do not. With a point only 38 places may precede it.
TEST(CheckNumberText, PlacesBeforeThePoint)
{
    struct {
        // Owns its characters, since a plain pointer into the concatenated temporaries would
        // dangle once the table is built.
        std::string text;
        uint8_t code;
    } cases[] = {
        {Digits(39), 0},
        {Digits(40), ErrNumberTooLarge},
        {"-" + Digits(38), 0},
        {"-" + Digits(39), ErrNumberTooLarge},     // the sign counts without a point
        {Digits(38) + ".5", 0},
        {Digits(39) + ".5", ErrNumberTooLarge},
        {Digits(38) + ".", 0},
        {Digits(100, '0') + Digits(39), 0},       // leading zeros are free
        {"+" + Digits(10, '0') + Digits(38), ErrNumberTooLarge},  // not after a sign
        {Digits(80, '0'), 0},
        {Digits(60) + "e1", 0},                   // the mantissa of an exponent form is free
    };
    for (const auto& c : cases) {
        uint8_t code = 99;
        EXPECT_EQ(CheckNumberText(Text(c.text), code), c.code == 0) << c.text;
        EXPECT_EQ(code, c.code) << c.text;
    }
}

TEST(IsNumberSyntax, ReportsTheLastE)
{
    uint8_t ePos, eCount, code;
    EXPECT_TRUE(IsNumberSyntax(Text("12e5"), ePos, eCount, code));
    EXPECT_EQ(ePos, 3);
    EXPECT_EQ(eCount, 1);
    // Two "e" give position 0 although the count is 2. ePos still holds 3 from the call before, so
    // the routine must clear it itself.
    EXPECT_FALSE(IsNumberSyntax(Text("1e2e3"), ePos, eCount, code));
    EXPECT_EQ(ePos, 0);
    EXPECT_EQ(eCount, 2);
    EXPECT_EQ(code, ErrInputError);
    EXPECT_TRUE(IsNumberSyntax(Text("42"), ePos, eCount, code));
    EXPECT_EQ(ePos, 0);
    EXPECT_EQ(eCount, 0);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(IsNumberSyntax(Text("4e"), ePos, eCount, code));
    EXPECT_EQ(ePos, 2);
}

// "+e5" passes the form check with code 0, yet its conversion stops at character 2. Only the
// position tells a caller that the value 0 was not fully read.
TEST(ReadNumber, ValueAndPosition)
{
    struct {
        const char* text;
        double value;
        int position;
    } cases[] = {
        {"(((7)))", 7, 0}, {"1.5e3", 1500, 0}, {".5e1", 5, 0}, {"-5", -5, 0}, {"5.", 5, 0},
        {"+.", 0, 0}, {"-.", 0, 0},
        {"+e5", 0, 2}, {".e5", 0, 2},   // the conversion stops at the "e"
        {"1e0005", 100000, 0}, {"0.25", 0.25, 0},
    };
    for (const auto& c : cases) {
        Real64 v = FromDouble(-1);
        int16_t pos = -1;
        uint8_t code = 99;
        ReadNumber(Text(c.text), v, pos, code);
        EXPECT_EQ(code, 0) << c.text;
        EXPECT_EQ(AsDouble(v), c.value) << c.text;
        EXPECT_EQ(pos, c.position) << c.text;
    }
}

// The same v goes through both refusals, so 42 must survive a range error and a form error alike.
TEST(ReadNumber, RefusalLeavesValueAlone)
{
    Real64 v = FromDouble(42);
    int16_t pos = 7;
    uint8_t code = 0;
    ReadNumber(Text("1e39"), v, pos, code);
    EXPECT_EQ(code, ErrNumberTooLarge);
    EXPECT_EQ(AsDouble(v), 42);
    EXPECT_EQ(pos, 7);
    ReadNumber(Text("1e+"), v, pos, code);
    EXPECT_EQ(code, ErrInputError);
    EXPECT_EQ(AsDouble(v), 42);
}

// A failure gives 0 and the place of the first unusable character; when the text ends too early
// that is length + 1, so "1e+" gives 4 and an empty text 1.
TEST(TextToReal, Conversion)
{
    struct {
        const char* text;
        double value;
        int position;
    } cases[] = {
        {"  12", 12, 0}, {"1E5", 1e5, 0}, {"-2.5e-1", -0.25, 0}, {".", 0, 0}, {"+.5", 0.5, 0},
        {"007", 7, 0}, {"1e+", 0, 4}, {"1e", 0, 3}, {"+", 0, 2}, {"", 0, 1}, {"12x", 0, 3},
        {"1.2.3", 0, 4}, {"e5", 0, 1}, {"1e5 ", 0, 4}, {"- 1", 0, 2},
        {"18446744073709551615", 18446744073709551615.0, 0},
    };
    for (const auto& c : cases) {
        int16_t pos = -1;
        Real64 v = TextToReal(Text(c.text), pos);
        EXPECT_EQ(pos, c.position) << c.text;
        EXPECT_EQ(AsDouble(v), c.value) << c.text;
    }
    int16_t pos;
    // -0 equals 0 in a comparison, so only the sign bit can show that the minus was kept.
    EXPECT_TRUE(std::signbit(AsDouble(TextToReal(Text("-0"), pos))));
}

// Decimal fractions are not exact in binary: the 80-bit scaling, rounded
// once more to a double, lands on the correctly rounded double or next to it.
TEST(TextToReal, DecimalFractionsWithinRounding)
{
    // The 38- and 40-digit rows hold more digits than a 64-bit significand can keep exactly.
    const char* texts[] = {"0.1", "3.14159", "2.5e-7", "1e-38", "9.9e38", "123.456e-20",
                           "0.000000000000000000000000000000123", "6.02214076e23", "1.7976931348623157e30",
                           "12345678901234567890123456789012345678", "98765432109876543210.98765432109876543210"};
    for (const char* t : texts) {
        int16_t pos = -1;
        double v = AsDouble(TextToReal(Text(t), pos));
        EXPECT_EQ(pos, 0);
        EXPECT_LE(UlpDistance(v, std::strtod(t, nullptr)), 1) << t;
    }
}

// Clamping to 50 either way still leaves the exponent beyond the accepted 38. Leading zeros are
// not dropped here: 1e-000039 gives -50, not -39. A malformed exponent gives 0 with valid false,
// while a missing one gives 0 with valid true.
TEST(ExponentOf, ClampedExponent)
{
    struct {
        const char* text;
        int32_t exponent;
        bool valid;
    } cases[] = {
        {"5", 0, true}, {"1e-39", -39, true}, {"(2e7)", 7, true}, {"1e-100", -50, true},
        {"1e-000039", -50, true}, {"1e+000039", 50, true}, {"1e99", 50, true}, {"1e+", 0, false},
        {"1e5x", 0, false},
    };
    for (const auto& c : cases) {
        uint8_t ePos;
        bool valid;
        EXPECT_EQ(ExponentOf(Text(c.text), ePos, valid), c.exponent) << c.text;
        EXPECT_EQ(valid, c.valid) << c.text;
    }
}

// Both ends count, so 2 to 4 is three characters. A range that leaves the text is not clipped: 4
// to 6 of "hello" is empty, not "lo".
TEST(SubText, OneBasedInclusive)
{
    CountedString s = Text("hello");
    auto cut = [&](unsigned from, unsigned to) {
        CountedString r = SubText(s, from, to);
        return std::string(r.chars, r.length);
    };
    EXPECT_EQ(cut(2, 4), "ell");
    EXPECT_EQ(cut(5, 5), "o");
    EXPECT_EQ(cut(1, 5), "hello");
    EXPECT_EQ(cut(0, 2), "");
    EXPECT_EQ(cut(3, 2), "");
    EXPECT_EQ(cut(4, 6), "");
}

}  // namespace
