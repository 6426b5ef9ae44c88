// Random formulas, well-formed and not: the engine always answers with a
// code from 0 to 15, agrees with itself on a second call, and (under the
// sanitizers) never reads or writes outside its tables and texts.
#include <gtest/gtest.h>
#include <string>
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine_test_util.h"
#include "formula_generator.h"

namespace {

struct Outcome {
    bool ok;
    uint8_t code;
    uint64_t bits;
    bool operator==(const Outcome& o) const { return ok == o.ok && code == o.code && bits == o.bits; }
};

Outcome Evaluate(const std::string& f)
{
    Real64 v{0x5555};
    Outcome o{};
    o.ok = EvaluateFormula(Text(f), v, o.code);
    o.bits = v.bits;
    return o;
}

// The invariants of every answer; counts the successes.
void CheckFormula(const std::string& f, int& successes)
{
    Outcome first = Evaluate(f), second = Evaluate(f);
    ASSERT_LE(first.code, ErrLastCode) << f;
    ASSERT_EQ(first, second) << f;
    if (!first.ok) {
        ASSERT_NE(first.code, 0) << f;
    }
    if (first.code == 0) {
        ASSERT_TRUE(first.ok) << f;
        ++successes;
    }
}

TEST(RandomFormulas, AlwaysACodeAndTheSameAnswerTwice)
{
    SetVariables();
    FormulaFieldLength = 255;
    Generator g(20261222);
    int successes = 0;
    int noiseSuccesses = 0;
    for (int i = 0; i < 3000; ++i) {
        CheckFormula(g.Noise(), noiseSuccesses);
        if (HasFatalFailure()) return;
    }
    for (int i = 0; i < 4000; ++i) {
        std::string f = g.Formula(static_cast<int>(g.Pick(6)));
        if (f.size() > 255) f.resize(255);
        CheckFormula(f, successes);
        if (HasFatalFailure()) return;
    }
    // The grammar reaches the arithmetic, not only the refusals.
    EXPECT_GT(successes, 500);
}

// Within the 42 characters of the menu's window no formula reaches the
// engine's table bounds (codes 2 and 5).
TEST(RandomFormulas, DefaultFieldNeverReachesTheBounds)
{
    SetVariables();
    Generator g(42);
    int successes = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string f = i % 2 ? g.Formula(static_cast<int>(g.Pick(4))) : g.Noise();
        if (f.size() > FormulaFieldLength) f.resize(FormulaFieldLength);
        CheckFormula(f, successes);
        if (HasFatalFailure()) return;
        uint8_t code = Evaluate(f).code;
        ASSERT_NE(code, ErrTooManyOperations) << f;
        ASSERT_NE(code, ErrFormulaTooComplex) << f;
    }
    EXPECT_GT(successes, 150);
}

}  // namespace
