// ENGINDOS.COM in DOSBox (its own DOS, its own 386 emulation): the line it
// prints must carry the hash of the host build's answers to the same formulas.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include "tests/dosbox/dosbox_run.h"
#include "tests/unit/engine/dos_formulas.h"

namespace {

const std::string Build = ORBIS_BUILD_DIR;

TEST(DosboxEngine, SameAnswersAsTheHostBuild)
{
    SetDosVariables();
    char want[40];
    std::snprintf(want, sizeof want, "ENGINDOS %03u %016llX", DosFormulaCount,
                  static_cast<unsigned long long>(HashDosFormulas()));

    DosboxResult r = RunDosbox({{Build + "/ENGINDOS.COM", "ENGINDOS.COM"}, {Build + "/SCRDUMP.COM", "SCRDUMP.COM"}},
                               "ENGINDOS\nSCRDUMP", 90);
    ASSERT_TRUE(r.finished) << "DOSBox did not end within its time limit";
    ASSERT_TRUE(r.dumped) << "no screen dump was written";
    std::string found;
    for (int row = 1; row <= 25; ++row) {
        std::string text = r.screen.RowBytes(row);
        if (text.compare(0, 9, "ENGINDOS ") == 0) found = text.substr(0, 29);
    }
    EXPECT_EQ(found, want);
}

}  // namespace
