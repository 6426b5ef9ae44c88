// Text output at the cursor, on the emulated machine's 80 x 25 screen.
#include <gtest/gtest.h>
#include <string>
#include "console/console.h"
#include "emu/host/host_machine.h"

namespace {

emu::Machine& M() { return host::TheMachine(); }

// Columns count from 1 and both ends are included; the raw character bytes are returned, which
// compare directly with ASCII text.
std::string RowText(int row, int from = 1, int to = 80)
{
    std::string s;
    for (int c = from; c <= to; ++c) s += char(M().CharAt(row, c));
    return s;
}

void Write(const char* s)
{
    // The length is held in 8 bits, so a test string can have at most 255 characters.
    ConsoleWrite(TextView{s, uint8_t(std::char_traits<char>::length(s))});
}

struct ConsoleWriteTest : ::testing::Test {
    void SetUp() override
    {
        M().Reset();
        // The cursor is placed before InitConsole, which takes the current attribute from the cell
        // under it.
        MoveCursorAbs(1, 1);
        InitConsole();
    }
};

TEST_F(ConsoleWriteTest, WritesAtTheCursorAndMovesIt)
{
    // Column comes first here, while CharAt, AttrAt and RowText take the row first.
    MoveCursorAbs(5, 3);
    Write("abc");
    EXPECT_EQ(RowText(3, 5, 7), "abc");
    EXPECT_EQ(M().AttrAt(3, 6), 0x07);
    EXPECT_EQ(CursorColumnAbs(), 8);
    EXPECT_EQ(CursorRowAbs(), 3);
}

TEST_F(ConsoleWriteTest, CarriageReturnAndLineFeed)
{
    MoveCursorAbs(10, 2);
    Write("xy\r\nz");
    EXPECT_EQ(RowText(2, 10, 11), "xy");
    EXPECT_EQ(M().CharAt(3, 1), 'z');
    EXPECT_EQ(CursorColumnAbs(), 2);
    EXPECT_EQ(CursorRowAbs(), 3);
    // A lone LF keeps the column.
    Write("\nq");
    EXPECT_EQ(M().CharAt(4, 2), 'q');
}

TEST_F(ConsoleWriteTest, WrapsAtTheRightEdge)
{
    MoveCursorAbs(79, 7);
    // The "a" and "b" fill columns 79 and 80, so "c" goes to column 1 of row 8.
    Write("abc");
    EXPECT_EQ(RowText(7, 79, 80), "ab");
    EXPECT_EQ(M().CharAt(8, 1), 'c');
    EXPECT_EQ(CursorColumnAbs(), 2);
    EXPECT_EQ(CursorRowAbs(), 8);
}

TEST_F(ConsoleWriteTest, LineFeedOnTheBottomRowScrollsTheScreen)
{
    // Rows are marked A to Y in an attribute unlike the 0x0F written later, so moved cells can be
    // told from new ones.
    for (int row = 1; row <= 25; ++row) M().SetCell(row, 1, uint8_t('A' + row - 1), 0x1E);
    MoveCursorAbs(3, 25);
    SetBright();
    Write("end\r\nnext");
    // Every row moved up by one, characters and attributes; the top row is gone.
    for (int row = 1; row <= 23; ++row) {
        EXPECT_EQ(M().CharAt(row, 1), 'A' + row) << row;
        EXPECT_EQ(M().AttrAt(row, 1), 0x1E) << row;
    }
    // This was row 25: its Y in column 1, an untouched blank, then "end" from column 3.
    EXPECT_EQ(RowText(24, 1, 5), "Y end");
    // The new bottom row is blank in the current attribute, then the text.
    EXPECT_EQ(RowText(25), "next" + std::string(76, ' '));
    // The text ends at column 4, so column 80 shows the attribute of the scroll's fill.
    EXPECT_EQ(M().AttrAt(25, 80), 0x0F);
    EXPECT_EQ(CursorRowAbs(), 25);
    EXPECT_EQ(CursorColumnAbs(), 5);
}

TEST_F(ConsoleWriteTest, BackspaceMovesLeftWithoutErasing)
{
    MoveCursorAbs(1, 5);
    // The first backspace returns to column 2, where "c" replaces "b"; the last one, already at
    // column 1, stays there.
    Write("ab\bc\r\b");
    EXPECT_EQ(RowText(5, 1, 2), "ac");
    EXPECT_EQ(CursorColumnAbs(), 1);
}

TEST_F(ConsoleWriteTest, InitConsoleTakesTheAttributeUnderTheCursorWithoutBlink)
{
    M().SetCell(12, 40, 'x', 0x9E);   // blinking yellow on blue
    MoveCursorAbs(40, 12);
    InitConsole();
    EXPECT_EQ(CurrentAttr, 0x1E);
    SetBright();
    // Bit 3 is already set in 0x1E, so brightening changes nothing.
    EXPECT_EQ(CurrentAttr, 0x1E | 0x08);
    SetDim();
    EXPECT_EQ(CurrentAttr, 0x16);   // intensity and blink cleared
}

TEST_F(ConsoleWriteTest, BrightAndDimOfTheDefaultAttribute)
{
    EXPECT_EQ(CurrentAttr, 0x07);
    SetBright();
    Write("T");
    SetDim();
    Write("t");
    EXPECT_EQ(M().AttrAt(1, 1), 0x0F);
    EXPECT_EQ(M().AttrAt(1, 2), 0x07);
}

TEST_F(ConsoleWriteTest, MonochromeModeWritesIntoTheMonochromeSegment)
{
    M().SetVideoMode(7);
    MoveCursorAbs(1, 1);
    // SetUp ran this in the earlier mode, so it is repeated after the switch to mode 7.
    InitConsole();
    Write("m");
    EXPECT_EQ(M().Read8(emu::Linear(0xB000, 0)), 'm');
    EXPECT_EQ(M().Read8(emu::Linear(0xB800, 0)), ' ');
}

} // namespace
