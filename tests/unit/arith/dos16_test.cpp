// The arithmetic as the .COM runs it: ARITHRUN.COM (the same sources,
// compiled for 16-bit real mode) on an emulated 386 (libunicorn), fed the
// operands of the host tests. Its results must be the host build's, bit
// for bit; and the instructions each operation costs are counted here.
#include <gtest/gtest.h>
#include <unicorn/unicorn.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>
#include "tests/unit/arith/arithrun_ops.h"
#include "tests/unit/arith/x87_oracle.h"

namespace {

constexpr uint32_t kPsp = 0x1000;                 // the program's segment
constexpr uint32_t kJobs = (kPsp + 0x1000) * 16;  // linear address of the job records
constexpr int kRecord = 32, kMaxRecords = 0x10000 / kRecord - 1;

struct Job {
    ArithOp op;
    Extended a, b;
};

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

    // Runs the jobs; fills `results` with the 10 result bytes of each, and
    // returns the instructions executed (when counting).
    uint64_t Run(const std::vector<Job>& jobs, std::vector<std::array<uint8_t, 10>>& results, bool count)
    {
        uc_engine* uc;
        EXPECT_EQ(uc_open(UC_ARCH_X86, UC_MODE_16, &uc), UC_ERR_OK);
        uc_mem_map(uc, 0, 0x100000, UC_PROT_ALL);
        std::vector<uint8_t> psp(0x100, 0);
        psp[0] = 0xCD; psp[1] = 0x20;                       // int 20h, as DOS builds it
        uc_mem_write(uc, kPsp * 16, psp.data(), psp.size());
        uc_mem_write(uc, kPsp * 16 + 0x100, image_.data(), image_.size());
        std::vector<uint8_t> recs((jobs.size() + 1) * kRecord, 0);
        for (size_t i = 0; i < jobs.size(); ++i) {
            uint8_t* r = &recs[i * kRecord];
            r[0] = uint8_t(jobs[i].op);
            std::memcpy(r + 2, &jobs[i].a.significand, 8);
            std::memcpy(r + 10, &jobs[i].a.signExponent, 2);
            std::memcpy(r + 12, &jobs[i].b.significand, 8);
            std::memcpy(r + 20, &jobs[i].b.signExponent, 2);
        }
        uc_mem_write(uc, kJobs, recs.data(), recs.size());
        int regs[] = {UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS};
        for (int r : regs) {
            uint32_t v = kPsp;
            uc_reg_write(uc, r, &v);
        }
        uint32_t sp = 0xFFFE, ip = 0x100;
        uc_reg_write(uc, UC_X86_REG_ESP, &sp);
        uc_reg_write(uc, UC_X86_REG_EIP, &ip);

        exited_ = false;
        instructions_ = 0;
        uc_hook intr, code;
        uc_hook_add(uc, &intr, UC_HOOK_INTR, reinterpret_cast<void*>(&OnInterrupt), this, 1, 0);
        if (count)
            uc_hook_add(uc, &code, UC_HOOK_CODE, reinterpret_cast<void*>(&OnInstruction), this, 1, 0);
        uc_err err = uc_emu_start(uc, kPsp * 16 + 0x100, 0xFFFFF, 0, 0);
        EXPECT_EQ(err, UC_ERR_OK) << uc_strerror(err);
        EXPECT_TRUE(exited_) << "ARITHRUN.COM did not end through DOS";
        uc_mem_read(uc, kJobs, recs.data(), recs.size());
        uc_close(uc);
        results.resize(jobs.size());
        for (size_t i = 0; i < jobs.size(); ++i) std::memcpy(results[i].data(), &recs[i * kRecord + 22], 10);
        return instructions_;
    }

private:
    static void OnInterrupt(uc_engine* uc, uint32_t intno, void* self)
    {
        auto* me = static_cast<RealModeRunner*>(self);
        uint32_t eax;
        uc_reg_read(uc, UC_X86_REG_EAX, &eax);
        if ((intno == 0x21 && (eax >> 8 & 0xFF) == 0x4C) || intno == 0x20) {
            me->exited_ = true;
            uc_emu_stop(uc);
        } else {
            ADD_FAILURE() << "unexpected int " << std::hex << intno << " AX=" << eax;
            uc_emu_stop(uc);
        }
    }
    static void OnInstruction(uc_engine*, uint64_t, uint32_t, void* self)
    {
        ++static_cast<RealModeRunner*>(self)->instructions_;
    }

    std::vector<uint8_t> image_;
    bool exited_ = false;
    uint64_t instructions_ = 0;
};

// The host build's answer to a job, in the record's result layout.
std::array<uint8_t, 10> HostResult(const Job& j)
{
    std::array<uint8_t, 10> out{};
    Extended x{0, 0};
    bool ok = false;
    int32_t n;
    std::memcpy(&n, &j.b.significand, 4);
    auto put = [&](const void* p, size_t size) { std::memcpy(out.data(), p, size); };
    switch (j.op) {
    case ArithOp::Copy: x = j.a; break;
    case ArithOp::Add: x = Add(j.a, j.b); break;
    case ArithOp::Sub: x = Sub(j.a, j.b); break;
    case ArithOp::Mul: x = Mul(j.a, j.b); break;
    case ArithOp::Div: x = Div(j.a, j.b); break;
    case ArithOp::Sqrt: x = Sqrt(j.a); break;
    case ArithOp::Compare: out[0] = uint8_t(Compare(j.a, j.b)); return out;
    case ArithOp::ToReal64: { Real64 r = ToReal64(j.a); put(&r.bits, 8); return out; }
    case ArithOp::FromReal64: x = FromReal64(Real64{j.a.significand}); break;
    case ArithOp::FromInt32: x = FromInt32(n); break;
    case ArithOp::FromUInt64: x = FromUInt64(j.b.significand); break;
    case ArithOp::ToInt32Trunc: n = ToInt32Trunc(j.a, ok); put(&n, 4); out[4] = ok; return out;
    case ArithOp::ToInt32Round: n = ToInt32Round(j.a, ok); put(&n, 4); out[4] = ok; return out;
    case ArithOp::Scale10: x = ScaleByPowerOfTen(j.a, n); break;
    case ArithOp::WholePart: x = WholePart(j.a); break;
    case ArithOp::FractionalPart: x = FractionalPart(j.a); break;
    case ArithOp::NearestWhole: x = NearestWhole(j.a); break;
    case ArithOp::Ln: x = Ln(j.a); break;
    case ArithOp::Exp: x = Exp(j.a); break;
    case ArithOp::Sin: x = Sin(j.a); break;
    case ArithOp::Cos: x = Cos(j.a); break;
    case ArithOp::Atan: x = Atan(j.a); break;
    case ArithOp::End: break;
    }
    put(&x.significand, 8);
    std::memcpy(out.data() + 8, &x.signExponent, 2);
    return out;
}

struct OpInfo {
    ArithOp op;
    const char* name;
};

const OpInfo kOps[] = {
    {ArithOp::Add, "Add"}, {ArithOp::Sub, "Sub"}, {ArithOp::Mul, "Mul"}, {ArithOp::Div, "Div"},
    {ArithOp::Sqrt, "Sqrt"}, {ArithOp::Compare, "Compare"}, {ArithOp::ToReal64, "ToReal64"},
    {ArithOp::FromReal64, "FromReal64"}, {ArithOp::FromInt32, "FromInt32"},
    {ArithOp::FromUInt64, "FromUInt64"}, {ArithOp::ToInt32Trunc, "ToInt32Trunc"},
    {ArithOp::ToInt32Round, "ToInt32Round"}, {ArithOp::Scale10, "ScaleByPowerOfTen"},
    {ArithOp::WholePart, "WholePart"}, {ArithOp::FractionalPart, "FractionalPart"},
    {ArithOp::NearestWhole, "NearestWhole"}, {ArithOp::Ln, "Ln"}, {ArithOp::Exp, "Exp"},
    {ArithOp::Sin, "Sin"}, {ArithOp::Cos, "Cos"}, {ArithOp::Atan, "Atan"},
};

// Operands for each kind of operation: arbitrary encodings, and for the
// functions and conversions values in the ranges the engine uses.
Job MakeJob(ArithOp op, OperandSource& src, int i)
{
    Extended a = src.Any(), b = src.Near(a);
    auto around = [&](int lo, int span) { return src.With(uint16_t(16383 + lo + src.Bits() % span), src.Bits() & 1); };
    bool typical = i % 4 != 0;
    switch (op) {
    case ArithOp::FromReal64: a.significand = src.Bits(); break;
    case ArithOp::FromInt32: b.significand = src.Bits() >> (src.Bits() % 64); break;
    case ArithOp::Scale10:
        if (typical) a = FromUInt64(src.Bits() >> (src.Bits() % 64));
        b.significand = uint64_t(int64_t(int32_t(src.Bits() % 120) - 60));
        break;
    case ArithOp::ToInt32Trunc: case ArithOp::ToInt32Round: case ArithOp::WholePart:
    case ArithOp::FractionalPart: case ArithOp::NearestWhole:
        if (typical) a = around(-4, 40);
        break;
    case ArithOp::Ln: if (typical) a = Abs(a); break;
    case ArithOp::Exp: if (typical) a = around(-30, 37); break;
    case ArithOp::Sin: case ArithOp::Cos: if (typical) a = around(-10, 36); break;
    default: break;
    }
    return Job{op, a, b};
}

TEST(RealMode, SameBitsAsTheHostBuild)
{
    RealModeRunner runner;
    ASSERT_TRUE(runner.Loaded()) << ARITHRUN_COM;
    OperandSource src(2026);
    std::vector<Job> jobs;
    for (const OpInfo& o : kOps)
        for (int i = 0; i < 90; ++i) jobs.push_back(MakeJob(o.op, src, i));
    ASSERT_LE(jobs.size(), size_t(kMaxRecords));
    std::vector<std::array<uint8_t, 10>> results;
    runner.Run(jobs, results, false);
    int failures = 0;
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (results[i] != HostResult(jobs[i]) && failures++ < 10)
            ADD_FAILURE() << "operation " << int(jobs[i].op) << " on " << std::hex << jobs[i].a.signExponent
                          << ":" << jobs[i].a.significand << ", " << jobs[i].b.signExponent << ":"
                          << jobs[i].b.significand << " differs in real mode";
    }
    EXPECT_EQ(failures, 0);
}

// The cost of one operation on the 386, averaged over typical operands:
// instructions of a run of jobs less those of as many copy jobs (the loop
// and the record transfer). Printed for the record; the bound only catches
// a runaway loop.
TEST(RealMode, InstructionsPerOperation)
{
    RealModeRunner runner;
    ASSERT_TRUE(runner.Loaded());
    constexpr int kSamples = 12;
    std::vector<std::array<uint8_t, 10>> results;
    OperandSource src(7);
    std::vector<Job> copies;
    for (int i = 0; i < kSamples; ++i) copies.push_back(Job{ArithOp::Copy, src.Any(), src.Any()});
    uint64_t base = runner.Run(copies, results, true);
    for (const OpInfo& o : kOps) {
        std::vector<Job> jobs;
        for (int i = 0; i < kSamples; ++i) jobs.push_back(MakeJob(o.op, src, i * 4 + 1));
        uint64_t total = runner.Run(jobs, results, true);
        double per = double(total - base) / kSamples;
        std::printf("%-18s %9.0f instructions per operation (16-bit code, mean of %d)\n", o.name, per, kSamples);
        EXPECT_LT(per, 3e6) << o.name;
    }
}

}  // namespace
