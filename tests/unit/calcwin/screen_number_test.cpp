// F4's number: what touches the interrupted program's cursor on its row.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "calcwin/screen_number.h"

namespace {
struct Case {
    const char* row;
    int col;               // 0-based cursor column
    const char* number;    // nullptr: no number there
};

const Case Cases[] = {
    {"Total:   1234.50   EUR", 12, "1234.50"},      // on a digit inside
    {"Total:   1234.50   EUR", 9, "1234.50"},       // on the first digit
    {"Total:   1234.50   EUR", 16, "1234.50"},      // just right of it, as after typing it
    {"Total:   1234.50   EUR", 8, "1234.50"},       // just left of it
    {"Total:   1234.50   EUR", 18, nullptr},        // two cells away
    {"Total:   1234.50   EUR", 2, nullptr},         // on a word
    {"x = -17", 6, "-17"},
    {"x = -17", 4, "-17"},                          // on the sign
    {"3.00000000000000E+0009", 0, "3.00000000000000e+0009"},
    {"-1.5e-7;", 3, "-1.5e-7"},
    {"sum .25", 5, "0.25"},                         // a leading point gets its 0
    {"-.5", 1, "-0.5"},
    {"12.", 1, "12."},
    {"1e+ ", 0, "1"},                               // an exponent without digits is not one
    {"E5", 1, "5"},                                 // a letter before the digits goes
    {"--5", 2, "-5"},
    {"24-12-2026", 3, nullptr},                     // a date is not a number
    {"1.2.3", 0, nullptr},
    {"- + .", 2, nullptr},                          // no digit at all
    {"7", 0, "7"},
    {"    9", 4, "9"},                              // the last column
    {"5    ", 1, "5"},
};
} // namespace

TEST(ScreenNumber, TheNumberTouchingTheCursor)
{
    for (const Case& c : Cases) {
        NumberText out{};
        bool found = NumberAround(TextView{c.row, uint8_t(std::strlen(c.row))}, uint8_t(c.col), out);
        EXPECT_EQ(found, c.number != nullptr) << c.row << " @" << c.col;
        if (c.number) {
            EXPECT_EQ(std::string(out.chars, out.length), c.number) << c.row << " @" << c.col;
        }
    }
}

// The engine judges the run as a typed number: one it would refuse, or one
// longer than the field's text could hold, is no number.
TEST(ScreenNumber, NumbersTheEngineRefusesAreNone)
{
    NumberText out{};
    std::string row(80, '7');
    EXPECT_FALSE(NumberAround(TextView{row.data(), 80}, 40, out));
    row = std::string(40, '7');   // 40 places before the point: beyond 1E38
    EXPECT_FALSE(NumberAround(TextView{row.data(), 40}, 20, out));
    row = "0." + std::string(61, '7');
    EXPECT_TRUE(NumberAround(TextView{row.data(), uint8_t(row.size())}, 40, out));
    EXPECT_EQ(out.length, 63);
    row = "1e39";
    EXPECT_FALSE(NumberAround(TextView{row.data(), 4}, 0, out));
}
