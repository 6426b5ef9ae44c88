// ORBISTRAND started at the DOSBox prompt: the title block in the bright
// form of the attribute under the cursor, the hot-key line in the dim form,
// then exit code 0 as it stays resident; under code page 866 and under
// DOSBox's own 437.
#include <gtest/gtest.h>
#include "tests/dosbox/dosbox_run.h"

namespace {

const std::string Build = ORBIS_BUILD_DIR;

// The batch passes the ERRORLEVEL it saw on to SCRDUMP, which writes it
// into its header beside the screen.
const char* const RecordExitCode =
    "ORBISTRAND\n"
    "if errorlevel 2 goto more\n"
    "if errorlevel 1 goto one\n"
    "SCRDUMP 0\n"
    "goto done\n"
    ":one\n"
    "SCRDUMP 1\n"
    "goto done\n"
    ":more\n"
    "SCRDUMP 2+\n"
    ":done";

int FindRow(const ScreenDump& s, const std::string& text)
{
    for (int row = 1; row <= 25; ++row)
        if (s.RowBytes(row).compare(0, text.size(), text) == 0) return row;
    return 0;
}

// DOSBox answers 6601h with 437 until `keyb ru 866` loads code page 866:
// the same lines then come in Latin letters, in the same attributes.
struct Form {
    const char* keyb;        // the batch's first line
    std::string title, installed;
};

void CheckStartup(const Form& f)
{
    DosboxResult r = RunDosbox({{Build + "/ORBISTRA.COM", "ORBISTRA.COM"}, {Build + "/SCRDUMP.COM", "SCRDUMP.COM"}},
                               f.keyb + std::string(RecordExitCode), 30);
    ASSERT_TRUE(r.finished) << "DOSBox did not end within its time limit";
    ASSERT_TRUE(r.dumped) << "no screen dump was written";
    const ScreenDump& s = r.screen;
    EXPECT_EQ(s.tag, "0") << "exit code";

    const std::string& title = f.title;
    int row = FindRow(s, title);
    ASSERT_NE(row, 0) << "title line not on the screen";
    ASSERT_LE(row, 22);
    EXPECT_EQ(s.RowBytes(row).substr(title.size()), std::string(80 - title.size(), ' '));

    // The notice line follows, then one empty line, then the cursor.
    std::string notice = s.RowBytes(row + 1);
    size_t noticeLength = notice.find_last_not_of(' ') + 1;
    EXPECT_GT(noticeLength, 0u);
    EXPECT_LE(noticeLength, 41u);
    EXPECT_EQ(s.RowBytes(row + 2), std::string(80, ' '));

    // DOSBox's prompt attribute is 07h: the block is written in 0Fh.
    for (size_t c = 1; c <= title.size(); ++c) EXPECT_EQ(s.Attr(row, int(c)), 0x0F) << "title column " << c;
    for (size_t c = 1; c <= noticeLength; ++c) EXPECT_EQ(s.Attr(row + 1, int(c)), 0x0F) << "notice column " << c;
    // Then the line announcing the hot key, in the dim form (07h), and the
    // program stays resident.
    const std::string& installed = f.installed;
    EXPECT_EQ(s.RowBytes(row + 3), installed + std::string(80 - installed.size(), ' '));
    for (size_t c = 1; c <= installed.size(); ++c) EXPECT_EQ(s.Attr(row + 3, int(c)), 0x07) << "hot-key line column " << c;
    EXPECT_EQ(s.cursorRow, row + 4);
    EXPECT_EQ(s.cursorCol, 1);
}

TEST(DosboxStartup, TitleBlockInTheBrightAttributeAndExitCodeZero)
{
    // The texts as code page 866 bytes (this file is compiled with -fexec-charset=CP866).
    const Form forms[] = {
        {"keyb ru 866\n", "ORBISTRAND: резидентная версия", " ORBISTRAND загружен, вызов: \" LeftShift-C \" "},
        {"", "ORBISTRAND: rezidentnaya versiya", " ORBISTRAND zagruzhen, vyzov: \" LeftShift-C \" "},
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(f.title);
        CheckStartup(f);
    }
}

} // namespace
