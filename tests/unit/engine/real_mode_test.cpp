// The engine as the .COM runs it: ENGINERUN.COM (the same sources compiled
// for 16-bit real mode) on an emulated 386 (libunicorn). Every answer must
// be the host build's, bit for bit; and the deepest formula must leave
// room on the pop-up's stack.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "engine/engine.h"
#include "engine_test_util.h"
#include "formula_generator.h"
#include "tests/unit/bare_real_mode.h"

namespace {

constexpr size_t RecordSize = 272, MaxRecords = 0x10000 / RecordSize - 1;

struct Answer {
    bool ok;
    uint8_t code;
    uint64_t bits;
    unsigned stack;
    uint64_t instructions;
};

// ENGINERUN.COM reads one record a formula at the data address (field
// length, variable count, the formula as a counted string; a zero record
// ends the list) and writes the answer and the stack it took into it.
class EngineRunner {
public:
    EngineRunner() : machine_(ENGINERUN_COM) {}
    bool Loaded() const { return machine_.Loaded(); }

    // One run of up to MaxRecords formulas; instructions are counted per
    // run when asked (then only one formula should be given).
    std::vector<Answer> Run(const std::vector<std::string>& formulas, uint8_t fieldLength, bool count = false)
    {
        std::vector<uint8_t> recs((formulas.size() + 1) * RecordSize, 0);
        for (size_t i = 0; i < formulas.size(); ++i) {
            uint8_t* r = &recs[i * RecordSize];
            r[0] = fieldLength;
            r[1] = 11;
            r[16] = static_cast<uint8_t>(formulas[i].size());
            std::memcpy(r + 17, formulas[i].data(), formulas[i].size());
        }
        machine_.instructions = 0;
        machine_.Run(recs, count);
        std::vector<Answer> answers(formulas.size());
        for (size_t i = 0; i < formulas.size(); ++i) {
            const uint8_t* r = &recs[i * RecordSize];
            answers[i].ok = r[2] != 0;
            answers[i].code = r[3];
            std::memcpy(&answers[i].bits, r + 4, 8);
            answers[i].stack = r[12] | r[13] << 8;
            answers[i].instructions = machine_.instructions;
        }
        return answers;
    }

private:
    BareRealMode machine_;
};

// Formulas that go deep: four groups nested in the outermost level, with a
// function, an operator or a long literal at the bottom.
std::vector<std::string> DeepFormulas()
{
    std::vector<std::string> f;
    const char* names[] = {"sin", "cos", "tg", "ctg", "arcsin", "arccos", "arctg", "arcctg", "lg",
                           "ln", "exp", "sqrt", "sqr", "trunc", "round", "abs", "rad", "grad"};
    // Whole degrees too: tg and ctg of a whole argument take the 64-bit
    // remainder (a call of the run-time's helper) to find their poles.
    const char* args[] = {"0.3", "-0.7", "1e-37", "123456.789", "2147483646.5", "1e38", "1e-38*3", "90", "-135"};
    for (const char* n : names)
        for (const char* a : args) f.push_back("1+(2*(3^(4/" + std::string(n) + "(" + a + "))))");
    const char* bottoms[] = {"2^0.5", "(-2)^1100", "(-1.0000001)^2000000000", "0.999^(-5000)",
                             "1.234567890123456789012345678e-37*1e2", "7.777e-38/3.3e37", "1e38-1e37+5e37",
                             "123456789012345678901234567890123456789", "a^b^c^d^e^f^g^h^i^j^k"};
    for (const char* b : bottoms) {
        f.push_back("((((" + std::string(b) + "))))");
        f.push_back("1+(1+(1+(1+(" + std::string(b) + "))))");
        f.push_back("sqrt(abs(ln(exp(" + std::string(b) + "))))");
    }
    // Negative bases: IntegerPower, with its logarithm test for negative powers.
    f.push_back("1+(1+((-2)^(-3)))");
    f.push_back("1+(1+((-1.5)^(-100)))");
    f.push_back("1+(1+((-1.0001)^(-20001)))");
    return f;
}

class RealMode : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetVariables();
        if (!runner_.Loaded()) GTEST_SKIP() << "ENGINERUN.COM not built";
    }

    // Runs the formulas in batches; checks each answer against the host's.
    unsigned CheckAgainstHost(const std::vector<std::string>& formulas, uint8_t fieldLength)
    {
        FormulaFieldLength = fieldLength;
        unsigned deepest = 0;
        for (size_t from = 0; from < formulas.size(); from += MaxRecords) {
            std::vector<std::string> batch(formulas.begin() + from,
                                           formulas.begin() + std::min(formulas.size(), from + MaxRecords));
            std::vector<Answer> answers = runner_.Run(batch, fieldLength);
            for (size_t i = 0; i < batch.size(); ++i) {
                Real64 v{0};
                uint8_t code = 0;
                bool ok = EvaluateFormula(Text(batch[i]), v, code);
                EXPECT_EQ(answers[i].ok, ok) << batch[i];
                EXPECT_EQ(answers[i].code, code) << batch[i];
                EXPECT_EQ(answers[i].bits, v.bits) << batch[i];
                if (answers[i].stack > deepest) {
                    deepest = answers[i].stack;
                    deepestFormula_ = batch[i];
                }
            }
        }
        return deepest;
    }

    EngineRunner runner_;
    std::string deepestFormula_;
};

TEST_F(RealMode, SameAnswersAsTheHost)
{
    Generator g(1995);
    std::vector<std::string> formulas = DeepFormulas();
    for (int i = 0; i < 120; ++i) {
        std::string f = i % 3 == 0 ? g.Noise() : g.Formula(static_cast<int>(g.Pick(5)));
        formulas.push_back(f.substr(0, 255));
    }
    unsigned deepest = CheckAgainstHost(formulas, 255);
    std::printf("deepest stack of the evaluation on the 16-bit build: %u bytes, for %s\n", deepest,
                deepestFormula_.c_str());
    // The pop-up's stack is 2720 bytes and the window and BIOS calls need
    // their share; the engine keeps its tables static to stay well inside.
    EXPECT_LT(deepest, 2048u);
    EXPECT_GT(deepest, 256u);   // the measurement itself is alive
}

TEST_F(RealMode, InstructionCounts)
{
    const char* formulas[] = {"5", "2+3*4", "sin(30)", "2^0.5", "arccos(0.5)", "(((1+2)*3)^2)/7",
                              "1+(2*(3^(4/arcsin(0.3))))", "(-1.0000001)^200000000"};
    // A formula refused at once gives the cost of the run around the call;
    // after "exp(1)" the engine knows ln(1E38), as the resident program does
    // once a formula has needed it.
    uint64_t frame = runner_.Run({"$"}, 255, true)[0].instructions;
    uint64_t first = runner_.Run({"exp(1)", "$"}, 255, true)[0].instructions;
    std::printf("%-28s %10s %10s\n", "instructions", "first", "later");
    for (const char* f : formulas) {
        std::vector<Answer> cold = runner_.Run({f}, 255, true);
        std::vector<Answer> warm = runner_.Run({"exp(1)", f}, 255, true);
        std::printf("%-28s %10llu %10llu\n", f, static_cast<unsigned long long>(cold[0].instructions - frame),
                    static_cast<unsigned long long>(warm[1].instructions - first));
        EXPECT_EQ(cold[0].code, 0) << f;
        EXPECT_EQ(warm[1].code, 0) << f;
    }
}

}  // namespace
