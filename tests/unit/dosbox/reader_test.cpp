// The DOSBox screen reader on made-up screenshots: calibration from a
// GLYPHS.COM screen, characters and attributes read back from cells (with
// glyphs that look alike, as in DOSBox's code page 866 font), and the
// blinking cursor told from a screen that still changes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "tests/dosbox/driver/frames.h"
#include "tests/dosbox/driver/picture.h"
#include "tests/dosbox/driver/screen_reader.h"

namespace dosbox {
namespace {

// The VGA's 16 text colours as DOSBox draws them.
constexpr uint32_t Palette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

using Bitmap = GlyphTable::Bitmap;

// A font in which every glyph is its own picture, except the look-alikes of
// a code page 866 font: Latin A and Cyrillic А, Latin y and Cyrillic у, the
// digit 3 and Cyrillic З, B and В, O and О; and 00h, 20h and FFh are blank.
Bitmap FontGlyph(int code)
{
    switch (code) {
    case 0x80: code = 'A'; break;   // А
    case 0xE3: code = 'y'; break;   // у
    case 0x87: code = '3'; break;   // З
    case 0x82: code = 'B'; break;   // В
    case 0x8E: code = 'O'; break;   // О
    default: break;
    }
    Bitmap b{};
    if (code == 0x00 || code == 0x20 || code == 0xFF) return b;
    if (code == 0xDB) { b.fill(0xFF); return b; }
    b[3] = uint8_t(code);
    b[4] = uint8_t(~code);
    b[6] = 0x81;
    return b;
}

Image Blank()
{
    Image im;
    im.width = ScreenCols * CellWidth;
    im.height = ScreenRows * CellHeight;
    im.rgb.assign(size_t(im.width * im.height * 3), 0);
    return im;
}

void PutPixel(Image* im, int x, int y, uint32_t rgb)
{
    uint8_t* p = &im->rgb[size_t((y * im->width + x) * 3)];
    p[0] = uint8_t(rgb >> 16);
    p[1] = uint8_t(rgb >> 8);
    p[2] = uint8_t(rgb);
}

// Draws a character as DOSBox does: glyph pixels in the attribute's
// foreground, the others in its background.
void Draw(Image* im, int row, int col, int code, uint8_t attr)
{
    Bitmap g = FontGlyph(code);
    for (int y = 0; y < CellHeight; ++y)
        for (int x = 0; x < CellWidth; ++x)
            PutPixel(im, (col - 1) * CellWidth + x, (row - 1) * CellHeight + y,
                     Palette[(g[size_t(y)] & (0x80 >> x)) ? attr & 15 : (attr >> 4) & 7]);
}

void DrawCodes(Image* im, int row, int col, const std::vector<int>& codes, uint8_t attr)
{
    for (size_t i = 0; i < codes.size(); ++i) Draw(im, row, col + int(i), codes[i], attr);
}

// The cursor in the bottom rows 13 and 14 of a cell, in the foreground.
void DrawCursor(Image* im, int row, int col, uint8_t attr)
{
    for (int y = 13; y <= 14; ++y)
        for (int x = 0; x < CellWidth; ++x)
            PutPixel(im, (col - 1) * CellWidth + x, (row - 1) * CellHeight + y, Palette[attr & 15]);
}

// GLYPHS.COM's screen: the characters in white on black, the full block in
// every colour on row 18.
Image CalibrationScreen()
{
    Image im = Blank();
    for (int code = 0; code < 256; ++code) Draw(&im, code / 16 + 1, code % 16 + 1, code, 0x0F);
    for (int colour = 0; colour < 16; ++colour) Draw(&im, 18, colour + 1, 0xDB, uint8_t(colour));
    return im;
}

class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(glyphs.Calibrate(CalibrationScreen(), &error)) << error;
    }

    scenario::ScreenImage Read(const Image& im)
    {
        Picture p;
        std::string error;
        EXPECT_TRUE(glyphs.ToPicture(im, &p, &error)) << error;
        return ReadScreen(glyphs, p);
    }

    GlyphTable glyphs;
};

TEST_F(ReaderTest, LookAlikeLettersTakeTheScriptOfTheirWord)
{
    struct Case {
        std::vector<int> codes;   // as the program wrote them
        const char* reads;        // as the reader must give them back
    } cases[] = {
        {{'A', 'B', 'C'}, u8"ABC"},                            // Latin: C has no twin here
        {{0x80, 0xE2, 0xAB, 0xA0, 0xE1}, u8"Атлас"},           // Cyrillic А beside т, л, а, с
        {{'A'}, u8"A"},                                        // alone: Latin
        {{'y'}, u8"y"},
        {{0x87, 0xA2, 0xE3, 0xAA}, u8"Звук"},                  // З and у in a Cyrillic word
        {{'3', '8', '6'}, u8"386"},                            // a digit stays a digit
        {{'a', ' ', '=', ' ', '2'}, u8"a = 2"},
    };
    for (const Case& c : cases) {
        Image im = Blank();
        DrawCodes(&im, 5, 10, c.codes, 0x07);
        scenario::ScreenImage s = Read(im);
        std::vector<uint8_t> want(c.codes.begin(), c.codes.end());
        std::vector<uint8_t> got(s.chars.begin() + 4 * ScreenCols + 9,
                                 s.chars.begin() + 4 * ScreenCols + 9 + long(want.size()));
        EXPECT_EQ(got, want) << c.reads;
        EXPECT_EQ(scenario::DecodeCells(got.data(), got.size()), c.reads);
    }
}

TEST_F(ReaderTest, ColoursThatDoNotShowAreTakenFromTheirRow)
{
    Image im = Blank();
    // A menu row: text and blanks in 7Ch, a title in 4Eh.
    DrawCodes(&im, 1, 10, {'[', 'E', 'S', 'C', ']', ' ', ' ', 'x'}, 0x7C);
    DrawCodes(&im, 1, 24, {' ', 'T', ' '}, 0x4E);
    // A full block in yellow beside a yellow letter on blue.
    DrawCodes(&im, 2, 1, {'Q', 0xDB}, 0x1E);
    scenario::ScreenImage s = Read(im);
    EXPECT_EQ(s.Attr(1, 10), 0x7C);
    EXPECT_EQ(s.Attr(1, 15), 0x7C);   // blank: foreground from "]" and "x"
    EXPECT_EQ(s.Attr(1, 24), 0x4E);   // blank beside the title
    EXPECT_EQ(s.Attr(1, 25), 0x4E);
    EXPECT_EQ(s.Attr(2, 2), 0x1E);    // full block: background from "Q"
    EXPECT_EQ(s.Char(2, 2), 0xDB);
    EXPECT_EQ(s.Attr(10, 40), 0x07);  // blank on black, nothing beside it: 07h
    EXPECT_EQ(s.Char(10, 40), ' ');
}

TEST_F(ReaderTest, CalibrationSurvivesTheCacheFile)
{
    std::string path = ::testing::TempDir() + "glyphs-" + std::to_string(getpid()) + ".txt";
    ASSERT_TRUE(glyphs.Save(path));
    GlyphTable loaded;
    ASSERT_TRUE(loaded.Load(path));
    std::remove(path.c_str());
    Image im = Blank();
    DrawCodes(&im, 3, 1, {0x80, 0xE2, 'x'}, 0x0C);
    Picture a, b;
    std::string error;
    ASSERT_TRUE(glyphs.ToPicture(im, &a, &error));
    ASSERT_TRUE(loaded.ToPicture(im, &b, &error));
    EXPECT_EQ(ReadScreen(glyphs, a), ReadScreen(loaded, b));

    Image wrongSize = Blank();
    wrongSize.width = 720;
    EXPECT_FALSE(loaded.Calibrate(wrongSize, &error));
    EXPECT_FALSE(loaded.Calibrate(Blank(), &error));   // no colours at all
    Image cp437 = CalibrationScreen();
    Draw(&cp437, 0x8E / 16 + 1, 0x8E % 16 + 1, 0xC4, 0x0F);   // an Ä, not an О
    EXPECT_FALSE(loaded.Calibrate(cp437, &error));
    EXPECT_NE(error.find("866"), std::string::npos);
}

// Frames fed one by one into a fresh watcher, 20 ms apart.
StillScreen Watched(const std::vector<const Image*>& frames)
{
    StillScreen run;
    long long at = 0;
    for (const Image* f : frames) run.Add(*f, at += 20);
    return run;
}

TEST_F(ReaderTest, TheBlinkingCursorIsFoundAndTheScreenStillChangingIsNot)
{
    Image off = Blank();
    DrawCodes(&off, 8, 1, {'C', ':', '\\', '>'}, 0x07);
    Image on = off;
    DrawCursor(&on, 8, 5, 0x07);   // on a blank cell
    Image onGlyph = off;
    DrawCursor(&onGlyph, 8, 2, 0x07);   // on the ":"

    for (auto frames : {std::vector<const Image*>{&off, &on, &off}, std::vector<const Image*>{&on, &off, &on}}) {
        StillScreen v = Watched(frames);
        EXPECT_EQ(v.Frames(), 3);
        EXPECT_EQ(v.HeldMs(), 40);
        EXPECT_EQ(v.CursorRow(), 8);
        EXPECT_EQ(v.CursorCol(), 5);
        scenario::ScreenImage s = Read(v.Bare());
        EXPECT_EQ(s.Char(8, 5), ' ');   // read without the cursor
    }
    StillScreen g = Watched({&onGlyph, &off});
    EXPECT_EQ(g.Frames(), 2);
    EXPECT_EQ(g.CursorCol(), 2);
    EXPECT_EQ(Read(g.Bare()).Char(8, 2), ':');

    StillScreen still = Watched({&off, &off});
    EXPECT_EQ(still.Frames(), 2);
    EXPECT_EQ(still.CursorRow(), 0);

    // A new character, not a cursor: the screen is still being drawn, and
    // the run starts again from the newest frame.
    Image typed = off;
    Draw(&typed, 8, 5, 'O', 0x07);
    StillScreen drawing = Watched({&off, &on, &typed});
    EXPECT_EQ(drawing.Frames(), 1);
    EXPECT_EQ(drawing.CursorRow(), 0);
    EXPECT_EQ(Read(drawing.Bare()).Char(8, 5), 'O');
    // Two cells changing at once are never the cursor.
    Image two = on;
    Draw(&two, 1, 1, 'Z', 0x07);
    EXPECT_EQ(Watched({&off, &two}).Frames(), 1);
    // A third picture of the cursor's cell is a change, not a blink.
    Image underlined = on;
    DrawCursor(&underlined, 8, 5, 0x0E);
    EXPECT_EQ(Watched({&off, &on, &underlined}).Frames(), 1);
}

// After keys the driver waits for a screen other than the settled one: the
// cursor blinking on its cell is no change; a character, a cursor that
// moves, appears or goes away is one.
TEST_F(ReaderTest, AChangeIsToldFromTheBlinkingCursor)
{
    Image off = Blank();
    DrawCodes(&off, 2, 1, {'C', ':', '\\', '>'}, 0x07);
    Image on = off;
    DrawCursor(&on, 2, 5, 0x07);
    Image typed = off;
    Draw(&typed, 2, 5, 'x', 0x07);
    Image moved = typed;
    DrawCursor(&moved, 2, 6, 0x07);
    Image menu = on;
    Draw(&menu, 1, 24, 'O', 0x4E);

    StillScreen blinking = Watched({&off, &on, &off});
    EXPECT_FALSE(blinking.Differs(off));
    EXPECT_FALSE(blinking.Differs(on));
    EXPECT_TRUE(blinking.Differs(typed));
    EXPECT_TRUE(blinking.Differs(moved));
    EXPECT_TRUE(blinking.Differs(menu));

    StillScreen hidden = Watched({&off, &off});   // no cursor seen
    EXPECT_FALSE(hidden.Differs(off));
    EXPECT_TRUE(hidden.Differs(on));   // the cursor comes back
    EXPECT_TRUE(StillScreen().Differs(off));
}

} // namespace
} // namespace dosbox
