// Windows, attributes, cell writes, frames, screen rectangles and the
// cursor, on the emulated machine's screen.
#include <gtest/gtest.h>
#include <vector>
#include "console/console.h"
#include "emu/bda.h"
#include "tests/unit/console/screen_text.h"
#include "tests/unit/far_memory.h"

namespace {

// Drives the console routines and then reads the emulated machine back, cell by cell, through
// screen::Text and screen::Attr, or byte by byte through its memory and BIOS data area. The
// fixture resets the machine and runs InitConsole before each test; a test that changes the video
// mode calls InitConsole or RefreshVideoState again, so that the console picks up the new mode.
// Window, CurrentAttr and the cursor carry over from one call to the next, so the order of the
// calls within a test matters. Rows and columns count from 1, and the window calls take the column
// first while PutText and the screen readers take the row first.
emu::Machine& M() { return host::TheMachine(); }

// The length is narrowed to one byte and counted up to the first 00h, so a text passed here must
// have at most 255 characters and no 00h inside.
TextView View(const char* s) { return TextView{s, uint8_t(std::char_traits<char>::length(s))}; }

struct ScreenServices : ::testing::Test {
    void SetUp() override
    {
        // The console's state is in globals that outlive a test, so the machine is reset first and
        // InitConsole then starts from that fresh machine.
        M().Reset();
        InitConsole();
    }
};

TEST_F(ScreenServices, SetWindowRefusesBadCornersAndHomesTheCursor)
{
    SetWindow(10, 5, 30, 8);
    EXPECT_EQ(CursorColumnAbs(), 10);
    EXPECT_EQ(CursorRowAbs(), 5);
    // Each entry breaks one rule only: left beyond right, top below bottom, right past column 80,
    // bottom past row 25, left at 0.
    const uint8_t bad[][4] = {{31, 5, 30, 8}, {10, 9, 30, 8}, {10, 5, 81, 8}, {10, 5, 30, 26}, {0, 5, 30, 8}};
    for (auto& b : bad) {
        SetWindow(b[0], b[1], b[2], b[3]);
        EXPECT_EQ(Window.left, 10);
        EXPECT_EQ(Window.top, 5);
        EXPECT_EQ(Window.right, 30);
        EXPECT_EQ(Window.bottom, 8);
    }
}

TEST_F(ScreenServices, RelativeCursorMovesStayInsideTheWindow)
{
    SetWindow(10, 5, 30, 8);
    // Relative 3,2 in a window whose corner is 10,5 gives column 10 + 3 - 1 = 12 and row 5 + 2 - 1
    // = 6.
    MoveCursor(3, 2);
    EXPECT_EQ(CursorColumnAbs(), 12);
    EXPECT_EQ(CursorRowAbs(), 6);
    EXPECT_EQ(CursorColumn(), 3);
    EXPECT_EQ(CursorRow(), 2);
    MoveCursor(22, 1);   // one column beyond the right edge: ignored
    MoveCursor(1, 5);
    MoveCursor(0, 1);
    // One check serves all three refused moves: none of them aims at 3,2, so a move that was
    // carried out, or clamped to the edge, would show here.
    EXPECT_EQ(CursorColumn(), 3);
    EXPECT_EQ(CursorRow(), 2);
    MoveCursor(21, 4);   // bottom-right cell
    EXPECT_EQ(CursorColumnAbs(), 30);
    EXPECT_EQ(CursorRowAbs(), 8);
}

TEST_F(ScreenServices, ClearWindowAndClearToLineEndUseTheCurrentAttribute)
{
    // Every cell gets an x first, so that a clear reaching past the window shows in the cells
    // around it.
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) M().SetCell(r, c, 'x', 0x07);
    SetWindow(10, 5, 30, 8);
    SetForeground(14);
    SetBackground(1);
    ClearWindow();
    // Columns 9 and 31 are just outside the window of 21 columns and must keep their x.
    EXPECT_EQ(screen::Text(5, 9, 31), "x" + std::string(21, ' ') + "x");
    EXPECT_EQ(screen::Text(8, 10, 30), std::string(21, ' '));
    EXPECT_EQ(screen::Text(4, 10, 10), "x");
    EXPECT_EQ(screen::Text(9, 10, 10), "x");
    EXPECT_EQ(screen::Attr(6, 20), 0x1Eu);
    EXPECT_EQ(CursorColumnAbs(), 10);
    EXPECT_EQ(CursorRowAbs(), 5);

    ConsoleWrite(View("abcdef"));
    // Window column 3 is screen column 12, so the clear covers columns 12 to 30, 19 blanks; a and
    // b in 10 and 11 keep the old attribute 1Eh.
    MoveCursor(3, 1);
    SetBackground(4);
    ClearToLineEnd();
    EXPECT_EQ(screen::Text(5, 10, 31), "ab" + std::string(19, ' ') + "x");
    EXPECT_EQ(screen::Attr(5, 12), 0x4Eu);
    EXPECT_EQ(screen::Attr(5, 11), 0x1Eu);
    EXPECT_EQ(CursorColumn(), 3);
}

TEST_F(ScreenServices, ForegroundBackgroundBrightAndDim)
{
    // SetForeground replaces the low nibble and decides the blink bit 80h, while SetBackground
    // replaces bits 4-6 and keeps the blink: 9Eh with colour 0Ch gives 80h + 40h + 0Eh = CEh.
    struct Case {
        TextAttr before;
        void (*op)(uint8_t);
        uint8_t colour;
        TextAttr after;
    } cases[] = {
        {0x17, SetForeground, 14, 0x1E},
        {0x17, SetForeground, 0x1C, 0x9C},   // above 15: blinking, low nibble kept
        {0x9E, SetForeground, 3, 0x13},      // blink cleared again
        {0x1E, SetBackground, 4, 0x4E},
        {0x9E, SetBackground, 0x0C, 0xCE},   // only bits 0-2 of the colour
    };
    for (auto& c : cases) {
        CurrentAttr = c.before;
        c.op(c.colour);
        EXPECT_EQ(CurrentAttr, c.after) << int(c.before) << " " << int(c.colour);
    }
}

TEST_F(ScreenServices, PutTextWritesCellsWithoutMovingTheCursor)
{
    MoveCursorAbs(1, 1);
    // The literal is split before "ab" because a and b are hex digits and would otherwise be read
    // as part of the escape \x11.
    PutText(View("\x07 \x10\x11" "ab"), 3, 78, 0x4E);
    EXPECT_EQ(screen::Text(3, 78, 80), u8"\u2022 \u25BA");   // bullet, blank, triangle; cut at the edge
    EXPECT_EQ(screen::Text(4, 1, 3), "   ");
    EXPECT_EQ(screen::Attr(3, 80), 0x4Eu);
    EXPECT_EQ(CursorColumnAbs(), 1);
    EXPECT_EQ(CursorRowAbs(), 1);
    // Row 26 would be the next page's memory: nothing is written.
    PutText(View("x"), 26, 1, 0x4E);
    // Offset 4000 is 25 rows * 80 columns * 2 bytes, the first cell after the visible page.
    EXPECT_EQ(M().Read8(emu::Linear(0xB800, 4000)), ' ');
}

TEST_F(ScreenServices, PutTextInWindowIsRelativeAndMonochromeOnMode7)
{
    SetWindow(11, 4, 20, 6);
    // Row 2, column 3 of the window is row 5, column 13 of the screen, which leaves 8 columns up
    // to the edge at 20.
    PutTextInWindow(View("window text"), 2, 3, 0x1E);
    EXPECT_EQ(screen::Text(5, 13, 21), "window t ");   // cut at the window's edge
    EXPECT_EQ(screen::Attr(5, 13), 0x1Eu);

    M().SetVideoMode(7);
    InitConsole();
    const struct {
        // On mode 7 the blue background of 1Eh becomes reverse video 70h; on black, the bright 0Eh
        // becomes 0Fh and the dim 04h becomes 07h; 8Ch keeps its blink bit, and 00h stays
        // invisible.
        TextAttr colour, mono;
    } cases[] = {{0x1E, 0x70}, {0x0E, 0x0F}, {0x04, 0x07}, {0x8C, 0x8F}, {0x00, 0x00}};
    for (uint8_t i = 0; i < 5; ++i) {
        PutTextInWindow(View("m"), uint8_t(i + 1), 1, cases[i].colour);
        EXPECT_EQ(screen::Attr(i + 1, 1), cases[i].mono) << i;
    }
}

TEST_F(ScreenServices, PutTextMarkedSwitchesAttributesAndHidesTheMarks)
{
    const TextAttr attrs[4] = {0x70, 0x7C, 0x4E, 0x1F};
    // A mark byte selects the attribute of its number, and the same byte again returns to the one
    // in force before it, not to attrs[0]: after D the second 03h goes back to 4Eh, so E has 4Eh,
    // and only the second 02h brings back 70h for F.
    PutTextMarked(View("\x01" "ESC\x01-out \x02" "C\x03" "D\x03" "E\x02" "F"), 3, 12, attrs);
    EXPECT_EQ(screen::Text(3, 12, 23), "ESC-out CDEF");
    const TextAttr expected[] = {0x7C, 0x7C, 0x7C, 0x70, 0x70, 0x70, 0x70, 0x70, 0x4E, 0x1F, 0x4E, 0x70};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(screen::Attr(3, 12 + i), expected[i]) << i;
}

TEST_F(ScreenServices, FramedBoxBorderAndCentredTitle)
{
    M().SetCell(6, 20, 'i', 0x07);
    // The title is one byte per letter in code page 866. Its 11 characters in a box 53 columns
    // wide leave 42, half on each side, so it starts at column 14 + 21 = 35.
    DrawFramedBox(14, 5, 66, 20, 0x07, 0x0B, View("КАЛЬКУЛЯТОР"));
    EXPECT_EQ(screen::Text(5, 14, 36), u8"╒════════════════════КА");
    EXPECT_EQ(screen::Text(5, 35, 46), u8"КАЛЬКУЛЯТОР═");
    EXPECT_EQ(screen::Text(5, 66, 66), u8"╕");
    EXPECT_EQ(screen::Text(20, 14, 15), u8"╘═");
    EXPECT_EQ(screen::Text(20, 65, 66), u8"═╛");
    for (int r = 6; r <= 19; ++r) {
        EXPECT_EQ(screen::Text(r, 14, 14), u8"│");
        EXPECT_EQ(screen::Text(r, 66, 66), u8"│");
    }
    EXPECT_EQ(screen::Text(6, 20, 20), "i");   // inside untouched
    EXPECT_EQ(screen::Attr(5, 35), 0x0Bu);
    EXPECT_EQ(screen::Attr(5, 34), 0x07u);

    // A title longer than the top edge is cut to x2 - x1 - 1 characters.
    DrawFramedBox(1, 1, 6, 3, 0x07, 0x70, View("abcdefgh"));
    EXPECT_EQ(screen::Text(1, 1, 6), u8"╒abcd╕");
}

TEST_F(ScreenServices, ScreenRectangleRoundTripsThroughTheCallersBuffer)
{
    // Neighbouring cells differ in both character and attribute, so a rectangle restored one cell
    // off would be noticed.
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) M().SetCell(r, c, uint8_t('A' + (r + c) % 26), uint8_t(r * 3 + c));
    std::vector<uint8_t> before(M().Memory() + 0xB8000, M().Memory() + 0xB8000 + 4000);

    // The buffer in the program's segment, as the shell's static buffers are.
    FarPtr buf(host::ProgramSegment, 0x4000);
    ASSERT_TRUE(SaveScreenRect(14, 5, 66, 20, false, buf));
    EXPECT_EQ(M().Read8(emu::Linear(buf.segment, buf.offset)), M().CharAt(5, 14));
    // The rectangle is packed without gaps, 53 columns * 2 bytes * 16 rows = 1696 bytes, so the
    // last byte, at 1695, is the attribute of the bottom-right cell.
    EXPECT_EQ(M().Read8(emu::Linear(buf.segment, uint16_t(buf.offset + 53 * 2 * 16 - 1))), M().AttrAt(20, 66));
    EXPECT_EQ(M().Read8(emu::Linear(buf.segment, uint16_t(buf.offset + 53 * 2 * 16))), 0);   // 1696 bytes used
    SetBackground(2);
    // The window must be the whole screen here, or the clear would leave old cells outside it and
    // the comparison with 27h would fail.
    SetWindow(1, 1, 80, 25);
    ClearWindow();
    RestoreScreenRect(14, 5, 66, 20, false, buf);
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) {
            bool inside = r >= 5 && r <= 20 && c >= 14 && c <= 66;
            size_t at = size_t(((r - 1) * 80 + c - 1) * 2);
            EXPECT_EQ(M().CharAt(r, c), inside ? before[at] : ' ');
            EXPECT_EQ(M().AttrAt(r, c), inside ? before[at + 1] : 0x27);
        }
    // No heap: a buffer cannot be allocated; a rectangle off the screen is refused.
    EXPECT_FALSE(SaveScreenRect(1, 1, 10, 2, true, buf));
    EXPECT_FALSE(SaveScreenRect(70, 1, 81, 2, false, buf));
}

TEST_F(ScreenServices, CursorShapesAndSavedCursor)
{
    SetCursorHidden();
    // Bit 5 of the start line is what turns the cursor off.
    EXPECT_EQ(M().Bda8(emu::bda::CursorStartLine), 0x20);
    SetCursorNormal();
    EXPECT_EQ(M().Bda8(emu::bda::CursorStartLine), 6);
    EXPECT_EQ(M().Bda8(emu::bda::CursorEndLine), 7);

    MoveCursorAbs(33, 12);
    uint16_t pos, shape;
    SaveCursor(pos, shape);
    // The position is packed as row * 256 + column, both from 1, and the shape as start line * 256
    // + end line.
    EXPECT_EQ(pos, 12 * 256 + 33);
    EXPECT_EQ(shape, 0x0607);
    MoveCursorAbs(1, 1);
    SetCursorHidden();
    RestoreCursor(pos, shape);
    EXPECT_EQ(CursorColumnAbs(), 33);
    EXPECT_EQ(CursorRowAbs(), 12);
    EXPECT_EQ(M().Bda8(emu::bda::CursorStartLine), 6);

    M().SetVideoMode(7);
    InitConsole();
    SetCursorNormal();
    EXPECT_EQ(M().Bda8(emu::bda::CursorStartLine), 11);
    EXPECT_EQ(M().Bda8(emu::bda::CursorEndLine), 12);
    M().SetVideoMode(3);
    // Only the BIOS data area is changed, so InitConsole has to run again before ScreenRows and
    // the cursor shape follow the 50 rows.
    M().SetBda8(emu::bda::RowsMinusOne, 49);   // 50 rows
    InitConsole();
    EXPECT_EQ(ScreenRows, 50);
    SetCursorNormal();
    EXPECT_EQ(M().Bda8(emu::bda::CursorStartLine), 5);
    EXPECT_EQ(M().Bda8(emu::bda::CursorEndLine), 7);
}

TEST_F(ScreenServices, VideoStateFromTheBiosDataArea)
{
    M().SetVideoMode(1);
    RefreshVideoState();
    EXPECT_EQ(ScreenColumns, 40);
    EXPECT_TRUE(IsTextMode);
    EXPECT_EQ(Window.right, 40);
    // The mode byte is written directly, without a mode switch, which shows that RefreshVideoState
    // judges text or graphics from the BIOS data area.
    M().SetBda8(emu::bda::VideoMode, 0x12);   // VGA graphics
    RefreshVideoState();
    EXPECT_FALSE(IsTextMode);
    M().SetVideoMode(7);
    RefreshVideoState();
    EXPECT_EQ(VideoMode, 7);
    EXPECT_EQ(HerculesKind, 0);   // a plain monochrome adapter: its status port is still
}

} // namespace
