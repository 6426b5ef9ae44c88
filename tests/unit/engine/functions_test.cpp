// The function library: each function's refusals in their order, and its
// values, exact where they are exact and to the last digit otherwise.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include "engine/errors.h"
#include "engine/functions.h"
#include "engine_test_util.h"

namespace {

// Feeds ApplyFunction rows of name, argument and expected answer, and compares both the code and
// the value. Each test hands its rows to CheckAll, which does all the checking, so a new case is
// just a new row. A refusal needs only its code; an accepted call adds the value and the
// last-place units it may miss by, none by default.
constexpr int AnyValue = -1;

struct FunctionCase {
    const char* name;
    double x;
    uint8_t code;
    double value = 0;
    int ulps = 0;
};

void CheckAll(std::initializer_list<FunctionCase> cases)
{
    for (const FunctionCase& c : cases) {
        // No row expects 777 or 99, so a call that leaves the code or an exact value unwritten is
        // noticed.
        Real64 r = FromDouble(777);
        uint8_t code = 99;
        std::string name = c.name;
        bool ok = ApplyFunction(TextView{name.data(), static_cast<uint8_t>(name.size())}, FromDouble(c.x), code, r);
        EXPECT_EQ(code, c.code) << c.name << "(" << c.x << ")";
        EXPECT_EQ(ok, c.code == 0) << c.name << "(" << c.x << ")";
        // AnyValue rows check acceptance only: for ctg(90) even a tiny residue in place of 0 would
        // be a huge count of last-place units.
        if (c.code == 0 && c.ulps != AnyValue) {
            EXPECT_LE(UlpDistance(AsDouble(r), c.value), c.ulps)
                << c.name << "(" << c.x << ") gave " << AsDouble(r) << ", expected " << c.value;
        }
    }
}

constexpr double Big = 3e9;   // above the 32-bit bound of the whole-number functions

TEST(ApplyFunction, NamesAndGeneralBound)
{
    CheckAll({
        {"foo", 1, ErrInputError}, {"a", 2, ErrInputError}, {"", 1, ErrInputError}, {"sinh", 1, ErrInputError},
        {"foo", 2e38, ErrInputError},          // the name is judged first
        {"abs", 2e38, ErrArgumentTooLarge}, {"arctg", -2e38, ErrArgumentTooLarge},
        {"abs", 1e38, 0, 1e38}, {"abs", -3, 0, 3}, {"abs", 0, 0, 0},
    });
}

// Angles are in degrees. tg has its poles where x + 90 is a multiple of 180: 2147483610 + 90 =
// 2147483700 = 11930465 * 180, already past the signed 32-bit limit 2147483647.
TEST(ApplyFunction, Trigonometry)
{
    CheckAll({
        {"sin", 30, 0, 0.5, 1}, {"sin", 90, 0, 1, 1}, {"sin", -30, 0, -0.5, 1}, {"sin", 390, 0, 0.5, 1},
        {"cos", 60, 0, 0.5, 1}, {"cos", 0, 0, 1}, {"tg", 45, 0, 1, 1}, {"tg", -45, 0, -1, 1},
        {"tg", 0, 0, 0}, {"ctg", 45, 0, 1, 1}, {"ctg", 90, 0, 0, AnyValue},
        {"sin", Big, ErrArgumentTooLarge}, {"cos", -Big, ErrArgumentTooLarge},
        {"tg", Big, ErrArgumentTooLarge}, {"ctg", Big, ErrArgumentTooLarge},
        {"sin", 2147483647, 0, 0, AnyValue}, {"sin", 2147483647.5, ErrArgumentTooLarge},
        {"tg", 90, ErrInvalidArgument}, {"tg", -90, ErrInvalidArgument}, {"tg", 270, ErrInvalidArgument},
        {"tg", 2147483610, ErrInvalidArgument},   // (x + 90) mod 180 taken without a 32-bit wrap
        {"tg", 90.5, 0, static_cast<double>(std::tan(90.5L * 3.14159265358979323846264L / 180)), 2},
        {"ctg", 0, ErrInvalidArgument}, {"ctg", 180, ErrInvalidArgument}, {"ctg", -360, ErrInvalidArgument},
        {"ctg", 2147483520, ErrInvalidArgument},
    });
}

// The very next double beyond -1 is refused, so the bound has no slack. arcctg(-1) is 135, not
// -45.
TEST(ApplyFunction, InverseTrigonometry)
{
    CheckAll({
        {"arcsin", 1, 0, 90}, {"arcsin", -1, 0, -90}, {"arcsin", 0.5, 0, 30, 1}, {"arcsin", 0, 0, 0},
        {"arccos", -1, 0, 180}, {"arccos", 1, 0, 0}, {"arccos", 0.5, 0, 60, 1}, {"arccos", 0, 0, 90, 1},
        {"arcsin", 2, ErrInvalidArgument}, {"arcsin", -1.0000000000000002, ErrInvalidArgument},
        {"arccos", -1.5, ErrInvalidArgument},
        {"arctg", 1, 0, 45, 1}, {"arctg", -1, 0, -45, 1}, {"arctg", 1e38, 0, 90, 1},
        {"arcctg", 1, 0, 45, 1}, {"arcctg", 0, 0, 90}, {"arcctg", -1, 0, 135, 1},
    });
}

// ln(1e38) is about 87.498, so exp accepts 87 and refuses 87.5. Likewise sqr takes 1e19, whose
// square is 1e38, and refuses the next double up. Underflow is no refusal: exp(-2000) is 0.
TEST(ApplyFunction, LogarithmsAndExponential)
{
    CheckAll({
        {"ln", 0, ErrInvalidArgument}, {"ln", -1, ErrInvalidArgument}, {"lg", -1, ErrInvalidArgument},
        {"lg", 0, ErrInvalidArgument}, {"lg", 100, 0, 2}, {"lg", 1e-30, 0, -30, 1}, {"lg", 1, 0, 0},
        {"ln", 1, 0, 0}, {"ln", M_E, 0, 1, 1}, {"exp", 0, 0, 1}, {"exp", 1, 0, M_E, 1},
        {"exp", 88, ErrResultTooLarge}, {"exp", 87.5, ErrResultTooLarge}, {"exp", 87, 0, std::exp(87.0), 1},
        {"exp", -2000, 0, 0}, {"exp", -1419, 0, 0}, {"exp", -700, 0, std::exp(-700.0), 1},
        {"sqrt", -1, ErrInvalidArgument}, {"sqrt", 0, 0, 0}, {"sqrt", 2, 0, M_SQRT2}, {"sqrt", 1e38, 0, 1e19, 1},
        {"sqr", 1e19, 0, 1e38}, {"sqr", -1e19, 0, 1e38}, {"sqr", 2e19, ErrResultTooLarge},
        {"sqr", 1.0000000000000002e19, ErrResultTooLarge}, {"sqr", -3, 0, 9},
    });
}

// The bound is on the argument, not the result: -2147483647.9 is refused although it would
// truncate into range. round sends ties to the even neighbour.
TEST(ApplyFunction, WholeParts)
{
    CheckAll({
        {"trunc", -2.7, 0, -2}, {"trunc", 2.7, 0, 2}, {"trunc", Big, ErrArgumentTooLarge},
        {"trunc", 2147483647, 0, 2147483647}, {"trunc", -2147483647.9, ErrArgumentTooLarge},
        {"round", 2.5, 0, 2}, {"round", 3.5, 0, 4}, {"round", -2.5, 0, -2}, {"round", 2.5000000000000004, 0, 3},
        {"round", -0.4, 0, 0}, {"round", Big, ErrArgumentTooLarge},
    });
}

// Whole turns are dropped: 540 - 360 = 180 gives pi. The limit of grad is on the degrees: 37480660
// radians make about 2147483631, within 2147483647, and one radian more about 2147483689.
TEST(ApplyFunction, AngleConversions)
{
    CheckAll({
        {"rad", 180, 0, M_PI, 1}, {"rad", 540, 0, M_PI, 1}, {"rad", -540, 0, -M_PI, 1},
        {"rad", 90.5, 0, 90.5 * M_PI / 180, 1}, {"rad", -401.5, 0, -41.5 * M_PI / 180, 1},
        {"rad", Big, ErrArgumentTooLarge},
        {"grad", M_PI, 0, 180, 1}, {"grad", -7, 0, -7 * 180 / M_PI + 360, 2}, {"grad", 0, 0, 0},
        {"grad", 37480660, 0, 0, AnyValue}, {"grad", 37480661, ErrArgumentTooLarge},
    });
}

}  // namespace
