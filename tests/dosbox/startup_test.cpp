// ORBISTRAND started at the DOSBox prompt: the title block in the bright
// form of the attribute under the cursor, the hot-key line in the dim form,
// then exit code 0 as it stays resident.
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

TEST(DosboxStartup, TitleBlockInTheBrightAttributeAndExitCodeZero)
{
    DosboxResult r = RunDosbox({{Build + "/ORBISTRA.COM", "ORBISTRA.COM"}, {Build + "/SCRDUMP.COM", "SCRDUMP.COM"}},
                               RecordExitCode, 30);
    ASSERT_TRUE(r.finished) << "DOSBox did not end within its time limit";
    ASSERT_TRUE(r.dumped) << "no screen dump was written";
    const ScreenDump& s = r.screen;
    EXPECT_EQ(s.tag, "0") << "exit code";

    // The texts as code page 866 bytes (this file is compiled with -fexec-charset=CP866).
    const std::string title = "ORBISTRAND: резидентная версия";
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
    const std::string installed = " ORBISTRAND загружен, вызов: \" LeftShift-C \" ";
    EXPECT_EQ(s.RowBytes(row + 3), installed + std::string(80 - installed.size(), ' '));
    for (size_t c = 1; c <= installed.size(); ++c) EXPECT_EQ(s.Attr(row + 3, int(c)), 0x07) << "hot-key line column " << c;
    EXPECT_EQ(s.cursorRow, row + 4);
    EXPECT_EQ(s.cursorCol, 1);
}

} // namespace
