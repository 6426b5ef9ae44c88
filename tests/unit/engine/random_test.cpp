// Random formulas, well-formed and not: the engine always answers with a
// code from 0 to 15, agrees with itself on a second call, and (under the
// sanitizers) never reads or writes outside its tables and texts.
#include <gtest/gtest.h>
#include <cstring>
#include <random>
#include <string>
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine_test_util.h"

namespace {

const char* const Alphabet =
    "0123456789.e+-*/^()     abcdefghijklmnopqrstuvwxyzEPIS"
    "()()+-*/^....eeeeee#$,\xA6\xE0\t";

const char* const Names[] = {"sin", "cos", "tg", "ctg", "arcsin", "arccos", "arctg", "arcctg", "lg",
                             "ln", "exp", "sqrt", "sqr", "trunc", "round", "abs", "rad", "grad", "foo"};

class Generator {
public:
    explicit Generator(uint32_t seed) : rng_(seed) {}

    std::string Noise()
    {
        std::string s;
        size_t n = Pick(256);
        size_t alphabet = std::strlen(Alphabet);
        for (size_t i = 0; i < n; ++i) s += Alphabet[Pick(alphabet)];
        return s;
    }

    // A formula by the grammar, nested up to `depth`, with a slip now and then.
    std::string Formula(int depth)
    {
        std::string s = Operand(depth);
        size_t n = Pick(6);
        for (size_t i = 0; i < n; ++i) {
            s += "+-*/^"[Pick(5)];
            s += Operand(depth);
        }
        if (Pick(25) == 0 && !s.empty()) s.erase(Pick(s.size()), 1);
        return s;
    }

    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

private:
    std::string Number()
    {
        std::string s = std::to_string(Pick(1000));
        if (Pick(3) == 0) s += "." + std::to_string(Pick(100));
        if (Pick(4) == 0) s += std::string("e") + (Pick(2) ? "-" : "") + std::to_string(Pick(60));
        return s;
    }
    std::string Operand(int depth)
    {
        switch (depth > 0 ? Pick(6) : Pick(3)) {
        case 0: return Number();
        case 1: return Pick(2) ? "pi" : std::string(1, static_cast<char>('a' + Pick(14)));
        case 2: return "(" + std::string(Pick(4) == 0 ? "-" : "") + Number() + ")";
        case 3: return "(" + Formula(depth - 1) + ")";
        default: return Names[Pick(19)] + ("(" + Formula(depth - 1) + ")");
        }
    }
    std::mt19937 rng_;
};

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

TEST(RandomFormulas, DefaultFieldNeverTooManyOperations)
{
    SetVariables();
    Generator g(42);
    int successes = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string f = g.Formula(static_cast<int>(g.Pick(4)));
        if (f.size() > FormulaFieldLength) f.resize(FormulaFieldLength);
        CheckFormula(f, successes);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(successes, 300);
}

}  // namespace
