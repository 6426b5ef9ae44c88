// The arithmetic as the .COM runs it: ARITHRUN.COM (the same sources,
// compiled for 16-bit real mode) on an emulated 386 (libunicorn), fed the
// job records of arith_jobs.h. Its results must be the host build's, byte
// for byte; and the instructions each operation costs are counted here.
#include <gtest/gtest.h>
#include <unicorn/unicorn.h>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>
#include "tests/unit/arith/arith_jobs.h"
#include "tests/unit/arith/x87_oracle.h"

namespace {

constexpr uint32_t kPsp = 0x1000;                 // the program's segment
constexpr uint32_t kJobs = (kPsp + 0x1000) * 16;  // linear address of the job records
constexpr size_t kMaxJobs = 0x10000 / JobRecordSize - 1;

using Record = std::array<uint8_t, JobRecordSize>;

// A bare real-mode machine: 1 MiB of memory, the .COM at kPsp:0100, and
// the DOS exit call (int 21h, AH = 4Ch) as the end of the run. The program
// asks for no other service.
class RealModeRunner {
public:
    RealModeRunner()
    {
        std::ifstream f(ARITHRUN_COM, std::ios::binary);
        image_.assign(std::istreambuf_iterator<char>(f), {});
    }
    bool Loaded() const { return !image_.empty(); }

    // Runs the jobs in place; returns the instructions executed (when
    // counting, which also records the lowest stack pointer).
    uint64_t Run(std::vector<Record>& jobs, bool count)
    {
        uc_engine* uc;
        EXPECT_EQ(uc_open(UC_ARCH_X86, UC_MODE_16, &uc), UC_ERR_OK);
        uc_mem_map(uc, 0, 0x100000, UC_PROT_ALL);
        uint8_t psp[0x100] = {0xCD, 0x20};                  // int 20h, as DOS builds it
        uc_mem_write(uc, kPsp * 16, psp, sizeof psp);
        uc_mem_write(uc, kPsp * 16 + 0x100, image_.data(), image_.size());
        std::vector<uint8_t> mem((jobs.size() + 1) * JobRecordSize, 0);   // a zero record ends the list
        for (size_t i = 0; i < jobs.size(); ++i) std::memcpy(&mem[i * JobRecordSize], jobs[i].data(), JobRecordSize);
        uc_mem_write(uc, kJobs, mem.data(), mem.size());
        for (int r : {UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS}) {
            uint32_t v = kPsp;
            uc_reg_write(uc, r, &v);
        }
        uint32_t sp = 0xFFFE, ip = 0x100;
        uc_reg_write(uc, UC_X86_REG_ESP, &sp);
        uc_reg_write(uc, UC_X86_REG_EIP, &ip);

        exited_ = false;
        instructions_ = 0;
        lowestSp_ = 0xFFFF;
        uc_hook intr, code;
        uc_hook_add(uc, &intr, UC_HOOK_INTR, reinterpret_cast<void*>(&OnInterrupt), this, 1, 0);
        if (count)
            uc_hook_add(uc, &code, UC_HOOK_CODE, reinterpret_cast<void*>(&OnInstruction), this, 1, 0);
        uc_err err = uc_emu_start(uc, kPsp * 16 + 0x100, 0xFFFFF, 0, 0);
        EXPECT_EQ(err, UC_ERR_OK) << uc_strerror(err);
        EXPECT_TRUE(exited_) << "ARITHRUN.COM did not end through DOS";
        uc_mem_read(uc, kJobs, mem.data(), mem.size());
        uc_close(uc);
        for (size_t i = 0; i < jobs.size(); ++i) std::memcpy(jobs[i].data(), &mem[i * JobRecordSize], JobRecordSize);
        return instructions_;
    }

private:
    static void OnInterrupt(uc_engine* uc, uint32_t intno, void* self)
    {
        auto* me = static_cast<RealModeRunner*>(self);
        uint32_t eax;
        uc_reg_read(uc, UC_X86_REG_EAX, &eax);
        if ((intno == 0x21 && (eax >> 8 & 0xFF) == 0x4C) || intno == 0x20)
            me->exited_ = true;
        else
            ADD_FAILURE() << "unexpected int " << std::hex << intno << " AX=" << eax;
        uc_emu_stop(uc);
    }
    static void OnInstruction(uc_engine* uc, uint64_t, uint32_t, void* self)
    {
        auto* me = static_cast<RealModeRunner*>(self);
        ++me->instructions_;
        uint32_t sp;
        uc_reg_read(uc, UC_X86_REG_SP, &sp);
        if (sp < me->lowestSp_) me->lowestSp_ = sp;
    }

public:
    uint32_t lowestSp_ = 0xFFFF;

private:
    std::vector<uint8_t> image_;
    bool exited_ = false;
    uint64_t instructions_ = 0;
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
// loop, the stack bound keeps the pop-up's 4 KiB stack in mind.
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
