// The 16-bit build's calculator window in DOSBox: CALCDRAW draws it as the
// pop-up menu opens it, SCRDUMP reads the screen back, and every cell is
// compared with the picture the host tests use.
#include <gtest/gtest.h>
#include "tests/dosbox/dosbox_run.h"
#include "tests/unit/calcwin/screen_fixture.h"
#include "tests/unit/console/screen_text.h"

namespace calctest {
namespace {

const std::string Build = ORBIS_BUILD_DIR;

ScreenDump Draw(const std::string& arguments)
{
    DosboxResult r = RunDosbox({{Build + "/CALCDRAW.COM", "CALCDRAW.COM"}, {Build + "/SCRDUMP.COM", "SCRDUMP.COM"}},
                               "CALCDRAW " + arguments + "\nSCRDUMP", 30);
    EXPECT_TRUE(r.finished) << "DOSBox did not end within its time limit";
    EXPECT_TRUE(r.dumped) << "no screen dump was written";
    return r.screen;
}

std::string Row(const ScreenDump& s, int row, int from, int to)
{
    std::string text;
    for (int c = from; c <= to; ++c) text += screen::Glyph(s.Char(row, c));
    return text;
}

TEST(DosboxWindow, MenuSettingsPicture)
{
    ScreenDump s = Draw("");
    ASSERT_EQ(s.cells.size(), 4000u);
    ExpectScreen("window_menu_settings.txt", [&](int r, int c) { return std::string(screen::Glyph(s.Char(r, c))); },
                 [&](int r, int c) { return unsigned(s.Attr(r, c)); });
    EXPECT_EQ(s.cursorRow, 9);   // on the marker
    EXPECT_EQ(s.cursorCol, 15);
}

TEST(DosboxWindow, ValuesInEachDisplayForm)
{
    ScreenDump s = Draw("V");
    ASSERT_EQ(s.cells.size(), 4000u);
    const char* const rows[] = {
        "a = 0.10000                ",
        "b =  2.14748364800000E+0009",
        "c = -0.00000               ",
        "d = 10.00000               ",
        "e = 2147483647             ",
        "f =  1.00000000000000E+0038",
        "g = -3.14159               ",
        "h = 0                      ",
    };
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Row(s, 9 + i, 17, 43), rows[i]) << i;
    EXPECT_EQ(Row(s, 6, 16, 24), "a = 0.1  ");
    EXPECT_EQ(Row(s, 7, 16, 27), "a = 0.10000 ");
}

} // namespace
} // namespace calctest
