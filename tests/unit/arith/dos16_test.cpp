// The arithmetic as the .COM runs it: ARITHRUN.COM (the same sources,
// compiled for 16-bit real mode) on an emulated 386 (libunicorn), fed the
// job records of arith_jobs.h. Its results must be the host build's, byte
// for byte; and the instructions each operation costs are counted here.
#include <gtest/gtest.h>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>
#include "tests/unit/arith/arith_jobs.h"
#include "tests/unit/bare_real_mode.h"
#include "tests/unit/arith/x87_oracle.h"

namespace {

constexpr size_t kMaxJobs = 0x10000 / JobRecordSize - 1;

using Record = std::array<uint8_t, JobRecordSize>;

// ARITHRUN.COM reads its job records at the data address (a zero record
// ends the list) and writes the results into them.
class RealModeRunner {
public:
    RealModeRunner() : machine_(ARITHRUN_COM) {}
    bool Loaded() const { return machine_.Loaded(); }

    // Runs the jobs in place; returns the instructions executed (when
    // counting, which also records the lowest stack pointer).
    uint64_t Run(std::vector<Record>& jobs, bool count)
    {
        std::vector<uint8_t> mem((jobs.size() + 1) * JobRecordSize, 0);
        for (size_t i = 0; i < jobs.size(); ++i) std::memcpy(&mem[i * JobRecordSize], jobs[i].data(), JobRecordSize);
        machine_.Run(mem, count);
        for (size_t i = 0; i < jobs.size(); ++i) std::memcpy(jobs[i].data(), &mem[i * JobRecordSize], JobRecordSize);
        lowestSp_ = machine_.lowestSp;
        return machine_.instructions;
    }

    uint32_t lowestSp_ = 0xFFFF;

private:
    BareRealMode machine_;
};

const char* const kOpNames[] = {
    "End", "Copy", "Add", "Sub", "Mul", "Div", "Sqrt", "Compare", "ToReal64", "FromReal64",
    "FromInt32", "FromUInt64", "ToInt32Trunc", "ToInt32Round", "ScaleByPowerOfTen", "WholePart",
    "FractionalPart", "NearestWhole", "Ln", "Exp", "Sin", "Cos", "Atan", "DecimalDigits",
};
static_assert(sizeof kOpNames / sizeof *kOpNames == size_t(ArithOp::Count));

TEST(RealMode, SameBitsAsTheHostBuild)
{
    RealModeRunner runner;
    ASSERT_TRUE(runner.Loaded()) << ARITHRUN_COM;
    JobSource source(2026);
    int failures = 0, compared = 0;
    for (int batch = 0; batch < 4 / kRandomShare; ++batch) {
        std::vector<Record> jobs(kMaxJobs), want;
        for (Record& r : jobs) source.Next(r.data());
        want = jobs;
        for (Record& r : want) RunJob(r.data());
        runner.Run(jobs, false);
        for (size_t i = 0; i < jobs.size(); ++i, ++compared) {
            if (jobs[i] != want[i] && failures++ < 10) {
                Extended a, b;
                std::memcpy(&a.significand, &jobs[i][2], 8);
                std::memcpy(&a.signExponent, &jobs[i][10], 2);
                std::memcpy(&b.significand, &jobs[i][12], 8);
                std::memcpy(&b.signExponent, &jobs[i][20], 2);
                ADD_FAILURE() << kOpNames[jobs[i][0]] << " of " << std::hex << a.signExponent << ":"
                              << a.significand << ", " << b.signExponent << ":" << b.significand
                              << " differs in real mode";
            }
        }
    }
    EXPECT_EQ(failures, 0) << "of " << compared;
}

// The cost of one operation on the 386, averaged over typical operands:
// instructions of a run of jobs less those of as many copy jobs (the loop
// and the record transfer), and the stack it takes beyond the copy job's.
// Printed for the record; the instruction bound only catches a runaway
// loop, the stack bound keeps the pop-up's 3 KiB stack in mind.
TEST(RealMode, InstructionsPerOperation)
{
    RealModeRunner runner;
    ASSERT_TRUE(runner.Loaded());
    constexpr size_t kSamples = 12;
    std::vector<std::vector<Record>> byOp(size_t(ArithOp::Count));
    JobSource source(7);
    for (int i = 0; i < 4000; ++i) {
        Record r;
        source.Next(r.data());
        if (byOp[r[0]].size() < kSamples) byOp[r[0]].push_back(r);
    }
    std::vector<Record> copies = byOp[size_t(ArithOp::Add)];
    for (Record& r : copies) r[0] = uint8_t(ArithOp::Copy);
    uint64_t base = runner.Run(copies, true);
    uint32_t baseSp = runner.lowestSp_;
    for (size_t op = size_t(ArithOp::Add); op < size_t(ArithOp::Count); ++op) {
        ASSERT_EQ(byOp[op].size(), kSamples);
        double per = double(runner.Run(byOp[op], true) - base) / kSamples;
        uint32_t stack = baseSp - runner.lowestSp_;
        std::printf("%-18s %9.0f instructions per operation (16-bit code, mean of %zu), %4u bytes of stack\n",
                    kOpNames[op], per, kSamples, stack);
        EXPECT_LT(per, 3e6) << kOpNames[op];
        EXPECT_LT(stack, 1024u) << kOpNames[op];
    }
}

}  // namespace
