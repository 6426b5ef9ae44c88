// Formula evaluation: the character scan, adjacency, nesting, groups and
// temporaries, the operator passes and their rules, the level-end magnitude
// rule and the engine's table bounds.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include <string>
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine_test_util.h"
#include "formula_generator.h"

namespace {

constexpr int AnyValue = -1;

struct FormulaCase {
    const char* formula;
    uint8_t code;
    double value = 0;
    int ulps = 0;          // tolerance of the value; AnyValue: not checked
};

class Evaluate : public ::testing::Test {
protected:
    void SetUp() override { SetVariables(); }

    void Check(const FormulaCase& c)
    {
        Real64 v = FromDouble(12345);
        uint8_t code = 99;
        bool ok = EvaluateFormula(Text(c.formula), v, code);
        EXPECT_EQ(code, c.code) << '"' << c.formula << '"';
        if (c.code == 0) {
            EXPECT_TRUE(ok) << c.formula;
            if (c.ulps != AnyValue) {
                EXPECT_LE(UlpDistance(AsDouble(v), c.value), c.ulps)
                    << '"' << c.formula << "\" gave " << AsDouble(v) << ", expected " << c.value;
            }
        } else {
            EXPECT_FALSE(ok) << c.formula;
        }
    }
    void CheckAll(std::initializer_list<FormulaCase> cases)
    {
        for (const FormulaCase& c : cases) Check(c);
    }
};

TEST_F(Evaluate, PlainNumbers)
{
    CheckAll({
        {"5", 0, 5}, {"((5))", 0, 5}, {"((((1))))", 0, 1}, {"(((((1)))))", 0, 1}, {"2.", 0, 2},
        {"9.9e38", 0, 9.9e38},        // not bounded here; the editor refuses it
        {"1e39", ErrNumberTooLarge}, {"1e-39", ErrNumberBelowMinimum}, {"1e100", ErrNumericRange},
        {"1e-100", ErrNumberBelowMinimum},  // the level's negative-exponent test comes first
        {"(1e-0039)", ErrNumberBelowMinimum},
        {".5", 0, 0.5},                // not a literal, but a level reads it as 0.5
        {"1E5", 0, 1e5},               // lowered, then read
        {"+e5", 0, 0}, {".e5", 0, 0},
    });
}

TEST_F(Evaluate, CharacterScan)
{
    CheckAll({
        {"", ErrInputError},
        {"$", ErrInvalidVariable}, {"1+$", ErrInvalidVariable}, {"#01", ErrInvalidVariable},
        {"2+\xA6", ErrInvalidVariable},     // a Cyrillic letter of code page 866
        {"1,5", ErrInvalidVariable}, {"1\t+2", ErrInvalidVariable},
        {")1+(2", ErrBracketBalance}, {"$)", ErrInvalidVariable}, {")$", ErrBracketBalance},
        {"(1+2", ErrBracketBalance}, {"sin(30", ErrBracketBalance},
        {"1+2)", ErrBracketBalance},
        {"SIN(30)", 0, 0.5, 1}, {"Pi", 0, M_PI}, {"PI", 0, M_PI}, {"K", 0, 11},
        {"2 .5", 0, 2.5}, {"2 5", 0, 25}, {" 1 + 2 ", 0, 3}, {"   ", ErrInputError},
    });
}

TEST_F(Evaluate, Adjacency)
{
    CheckAll({
        {"2* *3", ErrInputError},      // passes the scan, then an empty operand
        {"2**3", ErrInputError}, {"2+-3", ErrInputError}, {"2*-3", ErrInputError}, {"2^-3", ErrInputError},
        {"(1+)", ErrInputError}, {"2. 5", ErrInputError}, {"1.+2", ErrInputError}, {"1+2.", ErrInputError},
        {"1+2.e-3", ErrInputError}, {"2.e-3", 0, 0.002}, {"2(3)", ErrInputError}, {"(2)3", ErrInputError}, {"(2)a", ErrInputError},
        {"(2)sin(3)", ErrInputError}, {"2(", ErrInputError}, {"2+", ErrInputError}, {"*2", ErrInputError},
        {"/2", ErrInputError}, {"^2", ErrInputError}, {"2pi", ErrInputError}, {"2a", ErrInputError},
        {"sin30", ErrInputError}, {"a(2)", ErrInputError}, {"foo(1)", ErrInputError},
        {"pi(2)", ErrInputError}, {"()", ErrInputError}, {"1+()", ErrInputError}, {"(1)(2)", ErrInputError},
        {"(1).5", ErrInputError}, {"(2)A", ErrInputError}, {"2+ ", ErrInputError},
        {"2*(-3)", 0, -6}, {"-2*3", 0, -6}, {"(-3)*2", 0, -6}, {"+3", 0, 3}, {"-(2)", 0, -2},
    });
}

TEST_F(Evaluate, NestingCountIsNotDepth)
{
    CheckAll({
        {"((((1+1))))", 0, 2},
        {"(((((1+1)))))", ErrNestingTooDeep},
        {"((a))+((b))+((c))", 0, 6},
        {"((a))+((b))+((c))+((d))", ErrNestingTooDeep},   // 2 + 1 + 1 + 1
        {"(1)+(2)+(3)+(4)+(5)+(6)", 0, 21},               // 1
        {"(1+(2+(3+(4))))", 0, 10},
        {"(1+(2+(3+(4+(5)))))", ErrNestingTooDeep},
        {"((1)+(2+(3+(4))))", 0, 10},                     // depth 4, count 4
        {"(((((1+1)))))+$", ErrInvalidVariable},          // the scan wins
        {"(((((1+1))))", ErrBracketBalance},              // balance before nesting
    });
}

TEST_F(Evaluate, OperatorPassesAndAssociativity)
{
    CheckAll({
        {"2+3*4", 0, 14}, {"2*3+4", 0, 10}, {"2^3^2", 0, 64}, {"-2^2", 0, -4}, {"8/2/2", 0, 2},
        {"1-2-3", 0, -4}, {".5+1", 0, 1.5}, {"2*3^2", 0, 18}, {"2^3*2", 0, 16}, {"10-4/2", 0, 8},
        {"2e-3", 0, 0.002}, {"2e+3+1", 0, 2001}, {"a-e-3", 0, -7}, {"1e2^2", 0, 10000},
        {"(1+2)*(3+4)", 0, 21}, {"2^(1/2)", 0, M_SQRT2, 1}, {"1/3*3", 0, 1, 1},
        {"k*k-j", 0, 111}, {"(1+(2))*(3)", 0, 9},
    });
}

TEST_F(Evaluate, TemporariesNumberedAsGroupsFinish)
{
    Real64 v;
    uint8_t code;
    ASSERT_TRUE(EvaluateFormula(Text("(1+(2))*(3)"), v, code));
    ASSERT_EQ(TempCount, 3);
    EXPECT_EQ(AsDouble(TempValues[0]), 2);   // "(2)", inside the first group
    EXPECT_EQ(AsDouble(TempValues[1]), 3);   // the first group
    EXPECT_EQ(AsDouble(TempValues[2]), 3);   // "(3)"
    ASSERT_TRUE(EvaluateFormula(Text("sin(0)+(5)"), v, code));
    ASSERT_EQ(TempCount, 2);                 // started again at 0
    EXPECT_EQ(AsDouble(TempValues[1]), 5);
}

// x^n as n products on the host's x87, each rounded to a double.
double RoundedProducts(double x, int n)
{
    double p = 1;
    for (int i = 0; i < n; ++i) p = static_cast<double>(static_cast<long double>(p) * x);
    return p;
}

TEST_F(Evaluate, PowerRules)
{
    CheckAll({
        {"2^(-3)", 0, 0.125}, {"(-2)^3", 0, -8}, {"(-2)^2", 0, 4}, {"(-2)^(-2)", 0, 0.25},
        {"(-8)^(1/3)", ErrInvalidOperation}, {"0^0", 0, 1}, {"0^2", 0, 0}, {"0^0.5", ErrInvalidOperation},
        {"0^(-1)", ErrInvalidOperation}, {"0^3e9", ErrInvalidOperation}, {"(-1)^3e9", ErrInvalidOperation},
        {"(-1)^2147483647", 0, -1}, {"(-1)^(-2147483647)", 0, -1},
        {"2^126", 0, 0x1p126}, {"2^127", ErrResultTooLarge},
        {"10^38", 0, 1e38}, {"10^39", ErrResultTooLarge}, {"(-10)^39", ErrResultTooLarge},
        {"(-10)^38.5", ErrResultTooLarge},   // the overflow test comes before the whole-number test
        {"2^(-5000)", 0, 0}, {"(-2)^(-200)", 0, 0},
        {"(-0.5)^(-200)", ErrResultTooLarge}, {"(-0.5)^1075", 0, -0.0},
        // Up to 1100 factors, each product rounded to a double; beyond, a
        // negative base is raised through its logarithm in 80 bits.
        {"(-1.01)^1100", 0, RoundedProducts(-1.01, 1100)}, {"(-1.5)^1100", ErrResultTooLarge},
        {"(-1.0001)^20001", 0, static_cast<double>(-std::pow(static_cast<long double>(1.0001), 20001)), 1},
        {"(-0.9999)^100000", 0, static_cast<double>(std::pow(static_cast<long double>(0.9999), 100000)), 1},
        {"(-0.9999999)^(-2147483647)", ErrResultTooLarge}, {"(-0.5)^2147483647", 0, -0.0},
        {"(-1.00000001)^(-2000000001)", 0, static_cast<double>(-std::pow(static_cast<long double>(1.00000001), -2000000001)), 1},
        {"3^3", 0, 27}, {"7^5", 0, 16807}, {"20^12", 0, 4096000000000000.0}, {"(-3)^33", 0, -5559060566555523.0},
    });
}

TEST_F(Evaluate, ProductQuotientSumRules)
{
    CheckAll({
        {"1/0", ErrDivisionByZero}, {"0/0", ErrDivisionByZero}, {"0/5", 0, 0}, {"0*1e38", 0, 0},
        {"1e38*10", ErrResultTooLarge}, {"1e38/0.1", ErrResultTooLarge}, {"1e38*1", 0, 1e38},
        {"1e-38*1e-38", 0, 1e-76, 1}, {"1e38+1e38", ErrResultTooLarge}, {"-1e38-1e38", ErrResultTooLarge},
        {"1e38-1", 0, 1e38}, {"1/0+1e38*10", ErrDivisionByZero}, {"1e38*10+1/0", ErrResultTooLarge},
        {"2^1000+1/0", ErrResultTooLarge},   // ^ before * and /
        {"1/0*2^1000", ErrResultTooLarge},
    });
}

// Within rounding of ln(1E38) a product may pass the logarithm test and still
// end above 1E38: the level then stands with the code of its literal test.
TEST_F(Evaluate, LevelEndMagnitude)
{
    auto run = [](const char* f, double& value, uint8_t& code) {
        Real64 v;
        bool ok = EvaluateFormula(Text(f), v, code);
        value = AsDouble(v);
        return ok;
    };
    double v;
    uint8_t code;
    EXPECT_TRUE(run("1e38*1.000000000000003", v, code));
    EXPECT_EQ(code, ErrInputError);
    EXPECT_GT(v, 1e38);
    EXPECT_TRUE(run("(1e38*1.000000000000003)*1", v, code));
    EXPECT_EQ(code, ErrInputError);
    EXPECT_FALSE(run("abs(1)*1e38*1.000000000000003", v, code));
    EXPECT_EQ(code, ErrArgumentTooLarge);
    EXPECT_GT(v, 1e38);                       // the offending value comes back
    EXPECT_FALSE(run("(9.9e38)*1", v, code));   // the group's text is a literal
    EXPECT_EQ(code, ErrNumberTooLarge);
    EXPECT_FALSE(run("-(1e38*1.000000000000003)", v, code));
    EXPECT_EQ(code, ErrResultTooLarge);
    EXPECT_FALSE(run("abs(9.9e38)", v, code));
    EXPECT_EQ(code, ErrNumberTooLarge);
}

TEST_F(Evaluate, VariablesByLetter)
{
    VariableTable[10].Value = FromDouble(-2.5);
    CheckAll({{"k", 0, -2.5}, {"l", ErrInvalidVariable}, {"z", ErrInvalidVariable}, {"a+l", ErrInvalidVariable},
              {"l+$", ErrInvalidVariable}, {"ab", ErrInputError}, {"e", 0, 5}, {"k*2", 0, -5}});
    VisibleVariableCount = 3;
    CheckAll({{"c", 0, 3}, {"d", ErrInvalidVariable}});
    VisibleVariableCount = 26;   // never beyond the 19 cells of the table, a to s
    CheckAll({{"s", 0, 19}, {"t", ErrInvalidVariable}, {"x", ErrInvalidVariable}});
    EXPECT_TRUE(IsVariableLetter('s'));
    EXPECT_FALSE(IsVariableLetter('t'));
    EXPECT_FALSE(IsVariableLetter('A'));
    EXPECT_FALSE(IsVariableLetter('\xA0'));
}

TEST_F(Evaluate, OperandErrorsBeforeArithmetic)
{
    CheckAll({
        {"1/0+l", ErrInvalidVariable},        // the operands are read first
        {"1/0+1e39", ErrNumberTooLarge}, {"1e39+1e100", ErrNumberTooLarge}, {"1e100+1e39", ErrNumericRange},
        {"1/0+1e-39", ErrNumberBelowMinimum}, {"1e39*(1/0)", ErrDivisionByZero},   // groups come first
    });
}

TEST_F(Evaluate, FormulaFieldLength)
{
    std::string f42 = "1" + std::string(20, ' ') + "+" + std::string(20, ' ');
    f42.back() = '1';
    CheckAll({{f42.c_str(), 0, 2}});
    CheckAll({{(f42 + " ").c_str(), ErrExpressionTooLong}});
    FormulaFieldLength = 74;
    CheckAll({{(f42 + " ").c_str(), 0, 2}});
}

std::string Ones(int operands)
{
    std::string s = "1";
    for (int i = 1; i < operands; ++i) s += "+1";
    return s;
}

// Beyond its tables a level refuses: more than 30 operands is code 2, more
// than 99 temporaries code 5.
TEST_F(Evaluate, TableBounds)
{
    FormulaFieldLength = 255;
    CheckAll({{Ones(30).c_str(), 0, 30}, {Ones(31).c_str(), ErrTooManyOperations},
              {("(" + Ones(31) + ")").c_str(), ErrTooManyOperations},
              {("(" + Ones(30) + ")+(" + Ones(30) + ")").c_str(), 0, 60}});

    char text[] = "x(1)+(2)";
    Real64 v;
    uint8_t code;
    TempCount = 97;
    EXPECT_TRUE(EvaluateLevel(LevelText{text + 1, 7}, v, code));
    EXPECT_EQ(TempCount, 99);
    char again[] = "x(1)+(2)+(3)";
    TempCount = 97;
    EXPECT_FALSE(EvaluateLevel(LevelText{again + 1, 11}, v, code));
    EXPECT_EQ(code, ErrFormulaTooComplex);
    EXPECT_EQ(TempCount, 99);
}

// Every temporary is one pair of parentheses of the formula, so a formula
// of the menu's 42 characters makes at most 21: the resident program keeps
// that many cells (MaxTemps there), and the bound of 99 is never met.
TEST_F(Evaluate, TemporariesAtMostHalfTheFormula)
{
    FormulaFieldLength = 42;
    auto Repeated = [](const std::string& part, const char* join) {
        std::string s = part;
        while (s.size() + std::strlen(join) + part.size() <= 42) s += join + part;
        return s;
    };
    std::vector<std::string> formulas = {
        Repeated("(1)", "+"),          Repeated("(1)", "^"),        Repeated("((((1))))", "*"),
        Repeated("sin(1)", "+"),       Repeated("(-1)", "-"),       "(((((((((((((((((((((1)))))))))))))))))))))",
        "((((1))))+(((2)))+((3))+(4)+(5)+(6)+(7)", "((((1))))+(2)+(3)+(4)+(5)+(6)+(7)+(8)+(9)",
    };
    Generator g(2718);
    for (int i = 0; i < 3000; ++i) formulas.push_back(g.Formula(static_cast<int>(g.Pick(5))).substr(0, 42));
    unsigned most = 0;
    for (const std::string& f : formulas) {
        Real64 v;
        uint8_t code;
        TempCount = 0;
        EvaluateFormula(Text(f.c_str()), v, code);
        EXPECT_LE(TempCount, f.size() / 2) << f;
        most = std::max<unsigned>(most, TempCount);
    }
    EXPECT_EQ(most, 12u) << "the densest of the table, ((((1))))+(2)+...+(9) with twelve groups, was evaluated";
}

TEST_F(Evaluate, LongestFormula)
{
    FormulaFieldLength = 255;
    std::string minus255 = "-" + std::string(254, '1');   // no room for the leading 0
    CheckAll({{minus255.c_str(), ErrFormulaTooComplex}});
    std::string plus255 = "-1+" + std::string(252, '0');
    CheckAll({{plus255.c_str(), ErrFormulaTooComplex}});
    std::string ok254 = "-" + std::string(253, '0');
    CheckAll({{ok254.c_str(), 0, 0}});
}

}  // namespace
