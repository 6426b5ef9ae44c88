// Formula fuzz: random and mutated formulas through the host engine (run
// from the sanitizer build, where any stray read or write ends the run).
// Every answer keeps the engine's promises:
//   - a code from 0 to 15; code 0 only with a true result, a true result
//     only with code 0 except in the one case the engine is made for: a
//     final value above 1E38 whose text is not a literal keeps the literal
//     test's code (the callers judge by the code and refuse it);
//   - the same answer (code and bits) when asked twice;
//   - no NaN stored;
//   - no value above 1E38 in magnitude that the editor would store: only a
//     bare literal (which the editor refuses) may come back above it.
// SOAK_FORMULAS sets the count (10,000,000 by default), SOAK_SEED the seed;
// the work is spread over SOAK_JOBS processes (the engine's tables are
// static, so one process evaluates one formula at a time).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/literals.h"
#include "tests/unit/engine/engine_test_util.h"
#include "tests/unit/engine/formula_generator.h"

namespace {

uint64_t Setting(const char* name, uint64_t fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

// A number literal as the whole formula (enclosing parentheses and a sign
// allowed): the one value above 1E38 the engine lets through, which the
// editor then refuses with code 7 instead of storing it.
bool BareLiteral(const std::string& f)
{
    uint8_t code = 0;
    return CheckNumberText(Text(f), code);
}

// A formula changed a little: characters dropped, doubled, replaced or
// swapped, a piece copied elsewhere, parentheses added.
std::string Mutate(Generator& g, std::string f)
{
    int n = 1 + static_cast<int>(g.Pick(4));
    for (int i = 0; i < n; ++i) {
        size_t at = f.empty() ? 0 : g.Pick(f.size());
        switch (g.Pick(7)) {
        case 0: if (!f.empty()) f.erase(at, 1); break;
        case 1: if (!f.empty()) f.insert(at, 1, f[at]); break;
        case 2: if (!f.empty()) f[at] = Alphabet[g.Pick(std::strlen(Alphabet))]; break;
        case 3: if (f.size() > 1 && at + 1 < f.size()) std::swap(f[at], f[at + 1]); break;
        case 4: f.insert(at, f.substr(g.Pick(f.size() + 1), g.Pick(12))); break;
        case 5: f.insert(at, 1, "()"[g.Pick(2)]); break;
        default: f.insert(at, std::string(1, Outside[g.Pick(std::strlen(Outside))])); break;
        }
    }
    return f.substr(0, 255);
}

// Variable values that reach the edges now and then.
void RandomVariables(Generator& g)
{
    const double edges[] = {0, 1, -1, 1e38, -1e38, 1e-38, 9.999999e37, 0.5, 180, -90, 1e19, 3.1415926535897931};
    for (int i = 0; i < MaxVariables; ++i)
        VariableTable[i].Value = FromDouble(g.Pick(3) ? double(i + 1) : edges[g.Pick(sizeof edges / sizeof *edges)]);
}

struct Counts {
    uint64_t formulas = 0, successes = 0, failures = 0, aboveLimit = 0;   // true, a code, above 1E38
};

// One worker's share; a broken promise is reported and ends the worker.
bool Fuzz(uint32_t seed, uint64_t count, Counts& c)
{
    Generator g(seed);
    SetVariables();
    FormulaFieldLength = 255;
    std::string previous = "1+2";
    for (uint64_t i = 0; i < count; ++i) {
        if (i % 50000 == 0) RandomVariables(g);
        std::string f;
        switch (g.Pick(4)) {
        case 0: f = g.Noise(); break;
        case 1: f = Mutate(g, previous); break;
        default: f = g.Formula(static_cast<int>(g.Pick(6))).substr(0, 255); break;
        }
        if (g.Pick(8) == 0) previous = f;
        Real64 v1{0x5555}, v2{0xAAAA};
        uint8_t c1 = 0xFF, c2 = 0xFF;
        bool ok1 = EvaluateFormula(Text(f), v1, c1), ok2 = EvaluateFormula(Text(f), v2, c2);
        ++c.formulas;
        std::string why;
        if (c1 > ErrLastCode) why = "code " + std::to_string(c1);
        else if (c1 == 0 && !ok1) why = "code 0 with a false result";
        else if (ok1 && c1 != 0 && !(std::fabs(AsDouble(v1)) > 1e38)) why = "a true result with a code";
        else if (ok1 != ok2 || c1 != c2 || (ok1 && v1.bits != v2.bits)) why = "a second answer differs";
        else if (ok1 && std::isnan(AsDouble(v1))) why = "NaN stored";
        else if (ok1 && c1 == 0 && std::fabs(AsDouble(v1)) > 1e38 && !BareLiteral(f)) why = "stored value above 1E38";
        if (!why.empty()) {
            std::fprintf(stderr, "formula fuzz: %s: \"%s\" (code %u, value %.17g)\n", why.c_str(), f.c_str(), c1,
                         AsDouble(v1));
            return false;
        }
        if (ok1 && c1 != 0) ++c.aboveLimit;
        if (ok1 && c1 == 0) ++c.successes;
        else ++c.failures;
    }
    return true;
}

TEST(Soak, FormulaFuzz)
{
    uint64_t total = Setting("SOAK_FORMULAS", 10000000);
    uint32_t seed = static_cast<uint32_t>(Setting("SOAK_SEED", uint64_t(std::time(nullptr))));
    int jobs = static_cast<int>(Setting("SOAK_JOBS", 6));
    std::printf("formula fuzz: %llu formulas, seed %u, %d processes\n", (unsigned long long)total, seed, jobs);
    auto t0 = std::chrono::steady_clock::now();
    int pipes[64][2];
    pid_t pids[64];
    jobs = std::max(1, std::min(jobs, 64));
    for (int j = 0; j < jobs; ++j) {
        ASSERT_EQ(pipe(pipes[j]), 0);
        pids[j] = fork();
        ASSERT_GE(pids[j], 0);
        if (pids[j] == 0) {
            Counts c;
            bool good = Fuzz(seed + uint32_t(j) * 7919u, total / uint64_t(jobs) + (uint64_t(j) < total % uint64_t(jobs)), c);
            ssize_t w = write(pipes[j][1], &c, sizeof c);
            _exit(good && w == sizeof c ? 0 : 1);
        }
        close(pipes[j][1]);
    }
    Counts sum;
    for (int j = 0; j < jobs; ++j) {
        Counts c;
        ssize_t r = read(pipes[j][0], &c, sizeof c);
        close(pipes[j][0]);
        int status = 0;
        waitpid(pids[j], &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "worker " << j << " (seed " << seed + j * 7919u
                                                                  << ") broke a promise or died";
        if (r == sizeof c) {
            sum.formulas += c.formulas;
            sum.successes += c.successes;
            sum.failures += c.failures;
            sum.aboveLimit += c.aboveLimit;
        }
    }
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("formula fuzz: %llu formulas checked (%llu with a value, %llu refused, of them %llu true with the "
                "code of a final value above 1E38) in %.1f s\n",
                (unsigned long long)sum.formulas, (unsigned long long)sum.successes, (unsigned long long)sum.failures,
                (unsigned long long)sum.aboveLimit, s);
    EXPECT_EQ(sum.formulas, total);
    EXPECT_GT(sum.successes, total / 20);   // the grammar reaches the arithmetic
}

} // namespace
