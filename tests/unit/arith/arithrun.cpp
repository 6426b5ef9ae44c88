// ARITHRUN.COM: runs the program's own arithmetic, compiled for 16-bit real
// mode, on job records (arith_jobs.h) that a test placed in memory from
// (our segment + 1000h):0000 on, up to an operation code of 0, and writes
// each result into its record. The host test compares them with the host
// build's results and counts the instructions each operation costs.
#include <cstdint>
#include "platform/platform.h"
#include "tests/unit/arith/arith_jobs.h"

namespace {
uint8_t record[JobRecordSize];
}

extern "C" int ProgramEntry()
{
    uint16_t seg = uint16_t(OwnSegment() + 0x1000);
    for (uint32_t off = 0; off + JobRecordSize <= 0x10000; off += JobRecordSize) {
        FarRead(record, seg, uint16_t(off), JobRecordSize);
        if (record[0] == uint8_t(ArithOp::End)) break;
        RunJob(record);
        FarWrite(seg, uint16_t(off), record, JobRecordSize);
    }
    return 0;
}
