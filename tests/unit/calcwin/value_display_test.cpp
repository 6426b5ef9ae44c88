// The display rule for values: whole, fixed and scientific forms, the
// threshold of each form, and the digits' rounding.
#include "tests/unit/calcwin/calc_session.h"

namespace calctest {
namespace {

// Resets the machine on each call, writes the value at column 1 of row 1 and reads back up to the
// cell before the cursor, so a leading blank counts in the comparison. After "42" the cursor is at
// column 3, and columns 1 to 2 are read.
std::string Shown(double v, ValueForm form)
{
    M().Reset();
    InitConsole();
    MoveCursorAbs(1, 1);
    WriteValue(R(v), form);
    return screen::Text(1, 1, CursorColumnAbs() - 1);
}

TEST(ValueDisplay, ListAndStripForms)
{
    UseMenuSettings();
    ComputeCalcGeometry();
    // The two forms differ only for whole values at the edge: 2147483647 stays whole in the list
    // but turns scientific in the strip.
    const struct {
        double v;
        const char* list;
        const char* strip;
    } cases[] = {
        {0, "0", "0"},
        {42, "42", "42"},
        {-7, "-7", "-7"},
        {4, "4", "4"},
        {0.1, "0.10000", "0.10000"},
        {2.5, "2.50000", "2.50000"},
        {-3.14159265, "-3.14159", "-3.14159"},
        {9.999996, "10.00000", "10.00000"},
        {0.000001, "0.00000", "0.00000"},
        {-0.000001, "-0.00000", "-0.00000"},
        {2147483647, "2147483647", " 2.14748364700000E+0009"},
        {-2147483647, "-2147483647", "-2.14748364700000E+0009"},
        {2147483648.0, " 2.14748364800000E+0009", " 2.14748364800000E+0009"},
        {2147483646.5, "2147483646.50000", "2147483646.50000"},
        {-2147483647.5, "-2.14748364750000E+0009", "-2.14748364750000E+0009"},
        {3e9, " 3.00000000000000E+0009", " 3.00000000000000E+0009"},
        {1e38, " 1.00000000000000E+0038", " 1.00000000000000E+0038"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(Shown(c.v, ValueForm::List), c.list) << c.v;
        EXPECT_EQ(Shown(c.v, ValueForm::Strip), c.strip) << c.v;
    }
}

TEST(ValueDisplay, DecimalsAreCappedAtTen)
{
    UseMenuSettings();
    // The geometry must be computed again after each change, since the cap is applied there: 12
    // gives ten decimals.
    CalcSettings.Decimals = 12;
    ComputeCalcGeometry();
    EXPECT_EQ(Shown(0.1, ValueForm::List), "0.1000000000");
    CalcSettings.Decimals = 0;
    ComputeCalcGeometry();
    // The half rounds away from zero, not to the even 2.
    EXPECT_EQ(Shown(2.5, ValueForm::List), "3");
    EXPECT_EQ(Shown(-0.4, ValueForm::List), "-0");
    EXPECT_EQ(Shown(7, ValueForm::List), "7");
    // The settings are shared, so zero decimals must not stay behind for another test.
    UseMenuSettings();
}

} // namespace
} // namespace calctest
