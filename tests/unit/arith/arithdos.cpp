// ARITHDOS.COM: runs a fixed series of arithmetic jobs (arith_jobs.h, seed
// and count below) and prints one line, "ARITHDOS <jobs> <hash>", the hash
// an FNV-1a sum of every result in 16 hexadecimal digits. Run in DOSBox, it
// shows that a DOS no one here wrote, on its own 386 emulation, computes
// the host build's bits.
#include <cstdint>
#include "platform/platform.h"
#include "tests/unit/arith/arith_jobs.h"

namespace {

constexpr uint64_t Seed = 0x0B15742A2026u;
constexpr uint16_t Jobs = 1150;

uint8_t record[JobRecordSize];
char line[] = "ARITHDOS 1150 ################\r\n$";

}  // namespace

extern "C" int ProgramEntry()
{
    JobSource source(Seed);
    uint64_t hash = HashStart;
    for (uint16_t i = 0; i < Jobs; ++i) {
        source.Next(record);
        RunJob(record);
        hash = HashBytes(hash, record + JobResultOffset, JobResultSize);
    }
    char* digits = line + 14;
    for (int i = 15; i >= 0; --i, hash >>= 4) digits[i] = "0123456789ABCDEF"[hash & 15];
    Regs r;
    InitRegs(r);
    r.ah = 0x09;                                  // DOS: write a $-terminated string
    r.dx = NearOffset(line);
    intcall(0x21, r, &r);
    return 0;
}
