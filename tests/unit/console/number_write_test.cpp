// Integers and reals written at the cursor: widths, the fixed and the
// scientific form, and the rounding of the digits shown.
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include "console/console.h"
#include "tests/unit/console/screen_text.h"

namespace {

emu::Machine& M() { return host::TheMachine(); }

Real64 R(double d)
{
    Real64 r;
    std::memcpy(&r.bits, &d, 8);
    return r;
}

// What one write puts on row 1 from column 1, up to where it leaves the cursor.
std::string Written(const std::function<void()>& write)
{
    M().Reset();
    InitConsole();
    MoveCursorAbs(1, 1);
    write();
    EXPECT_EQ(CursorRowAbs(), 1);
    return screen::Text(1, 1, CursorColumnAbs() - 1);
}

TEST(NumberWrite, Integers)
{
    const struct {
        int32_t v;
        uint8_t width;
        const char* text;
    } cases[] = {
        {0, 0, "0"}, {42, 0, "42"}, {-7, 0, "-7"}, {2147483647, 0, "2147483647"},
        {INT32_MIN, 0, "-2147483648"}, {42, 5, "   42"}, {-42, 2, "-42"},
    };
    for (auto& c : cases) EXPECT_EQ(Written([&] { ConsoleWrite(c.v, c.width); }), c.text) << c.v;
}

TEST(NumberWrite, FixedFormRoundsHalfUpAfterEighteenDigits)
{
    const struct {
        double v;
        int8_t decimals;
        uint8_t width;
        const char* text;
    } cases[] = {
        {0.1, 5, 0, "0.10000"},
        {2.5, 5, 0, "2.50000"},
        {-3.14159265, 5, 0, "-3.14159"},
        {9.999996, 5, 0, "10.00000"},     // the carry runs into a new digit
        {0.000001, 5, 0, "0.00000"},
        {-0.000001, 5, 0, "-0.00000"},    // the sign of a negative value stays
        {0.000005, 5, 0, "0.00001"},      // the first dropped digit decides, from nothing kept
        {0.9999996, 5, 0, "1.00000"},
        {0.999995, 5, 0, "0.99999"},      // the double is 0.99999499999999997
        // 494.81697076349280450813...: the 18 digits of the exact value end in
        // ...805; scaling by 1E15 first and rounding the scaled value after
        // (two roundings) gives ...804.
        {494.8169707634928, 15, 0, "494.816970763492805"},
        {648.69734626296633, 15, 0, "648.697346262966335"},
        {2.5, 0, 0, "3"},                  // no decimals: no point
        {0.4, 0, 0, "0"},
        {123.456, 2, 10, "    123.46"},
        {0.1, 17, 0, "0.10000000000000001"},   // 0.1000000000000000055 to 18 digits
        {1e20, 1, 0, "100000000000000000000.0"},
        {0.0, 3, 0, "0.000"},
        {-1e300, 5, 0, "-1.00000000000000E+0300"},   // too long for the fixed form
    };
    for (auto& c : cases)
        EXPECT_EQ(Written([&] { ConsoleWrite(R(c.v), c.width, c.decimals); }), c.text) << c.v;
}

TEST(NumberWrite, ScientificFormIsAlways23Characters)
{
    const struct {
        double v;
        const char* text;
    } cases[] = {
        {3e9, " 3.00000000000000E+0009"},
        {2147483648.0, " 2.14748364800000E+0009"},
        {-2147483647.0, "-2.14748364700000E+0009"},
        {1e38, " 1.00000000000000E+0038"},
        {-1.5e-20, "-1.50000000000000E-0020"},
        {0.0, " 0.00000000000000E+0000"},
        {1.0 / 3, " 3.33333333333333E-0001"},
        {2.0 / 3, " 6.66666666666667E-0001"},
        {9.999999999999999e20, " 1.00000000000000E+0021"},   // 15 digits carry into the exponent
        {123456789012345678.0, " 1.23456789012346E+0017"},
        {5e-324, " 4.94065645841247E-0324"},                  // the smallest subnormal double
        {1.7976931348623157e308, " 1.79769313486232E+0308"},
    };
    for (auto& c : cases) EXPECT_EQ(Written([&] { ConsoleWrite(R(c.v)); }), c.text) << c.v;
    EXPECT_EQ(Written([&] { ConsoleWrite(R(3e9), 25); }), "   3.00000000000000E+0009");
}

} // namespace
