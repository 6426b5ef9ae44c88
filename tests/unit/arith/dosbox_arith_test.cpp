// ARITHDOS.COM in DOSBox (its own DOS, its own 386 emulation): the line it
// prints must carry the hash of the host build's results for the same jobs.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include "tests/dosbox/dosbox_run.h"
#include "tests/unit/arith/arith_jobs.h"

namespace {

const std::string Build = ORBIS_BUILD_DIR;

TEST(DosboxArith, SameBitsAsTheHostBuild)
{
    JobSource source(0x0B15742A2026u);              // ARITHDOS.COM's seed and count
    uint64_t hash = HashStart;
    uint8_t record[JobRecordSize];
    for (int i = 0; i < 1150; ++i) {
        source.Next(record);
        RunJob(record);
        hash = HashBytes(hash, record + JobResultOffset, JobResultSize);
    }
    char want[40];
    std::snprintf(want, sizeof want, "ARITHDOS 1150 %016llX", (unsigned long long)hash);

    DosboxResult r = RunDosbox({{Build + "/ARITHDOS.COM", "ARITHDOS.COM"}, {Build + "/SCRDUMP.COM", "SCRDUMP.COM"}},
                               "ARITHDOS\nSCRDUMP", 90);
    ASSERT_TRUE(r.finished) << "DOSBox did not end within its time limit";
    ASSERT_TRUE(r.dumped) << "no screen dump was written";
    std::string found;
    for (int row = 1; row <= 25; ++row) {
        std::string text = r.screen.RowBytes(row);
        if (text.compare(0, 9, "ARITHDOS ") == 0) found = text.substr(0, 30);
    }
    EXPECT_EQ(found, want);
}

}  // namespace
