// The DOSBox screen reader on made-up screenshots: calibration from a
// GLYPHS.COM screen, characters and attributes read back from cells (with
// glyphs that look alike, as in DOSBox's code page 866 font), and the
// blinking cursor told from a screen that still changes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "tests/dosbox/driver/frames.h"
#include "tests/dosbox/driver/picture.h"
#include "tests/dosbox/driver/popup_font.h"
#include "tests/dosbox/driver/screen_reader.h"

namespace dosbox {
namespace {

// The VGA's 16 text colours as DOSBox draws them.
constexpr uint32_t Palette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

using Bitmap = GlyphTable::Bitmap;

// The picture of `code` in a font where every glyph is its own: 00h, 20h
// and FFh blank, DBh the full block.
Bitmap OwnGlyph(int code)
{
    Bitmap b{};
    if (code == 0x00 || code == 0x20 || code == 0xFF) return b;
    if (code == 0xDB) { b.fill(0xFF); return b; }
    b[3] = uint8_t(code);
    b[4] = uint8_t(~code);
    b[6] = 0x81;
    return b;
}

// A font in which every glyph is its own picture, except the look-alikes of
// a code page 866 font: Latin A and Cyrillic А, Latin y and Cyrillic у, the
// digit 3 and Cyrillic З, B and В, O and О.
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
    return OwnGlyph(code);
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
    // A screen set up for code page 437 that shows 866 is refused too.
    EXPECT_TRUE(loaded.Calibrate(cp437, &error, 437)) << error;
    EXPECT_FALSE(loaded.Calibrate(CalibrationScreen(), &error, 437));
    EXPECT_NE(error.find("not the emulator's own code page 437"), std::string::npos);
}

// A code page 437 font: every glyph its own picture (é at 82h is no B).
Bitmap Font437Glyph(int code) { return OwnGlyph(code); }

// The pop-up's glyph of a loaded code, as the build's file holds it: its
// own picture, but for А (80h), which is the machine's Latin A.
Bitmap PopupGlyph(int code)
{
    if (code == 0x80) return Font437Glyph('A');
    Bitmap b{};
    b[2] = uint8_t(code);
    b[9] = 0x3C;
    return b;
}

void DrawGlyph(Image* im, int row, int col, const Bitmap& g, uint8_t attr)
{
    for (int y = 0; y < CellHeight; ++y)
        for (int x = 0; x < CellWidth; ++x)
            PutPixel(im, (col - 1) * CellWidth + x, (row - 1) * CellHeight + y,
                     Palette[(g[size_t(y)] & (0x80 >> x)) ? attr & 15 : (attr >> 4) & 7]);
}

// The codes the pop-up loads in these tests: А-Я and а-п.
bool Loaded(int code) { return code >= 0x80 && code <= 0xAF; }

class TwoFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Image cal = Blank();
        for (int code = 0; code < 256; ++code) DrawGlyph(&cal, code / 16 + 1, code % 16 + 1, Font437Glyph(code), 0x0F);
        for (int colour = 0; colour < 16; ++colour) DrawGlyph(&cal, 18, colour + 1, Font437Glyph(0xDB), uint8_t(colour));
        std::string error;
        ASSERT_TRUE(machine.Calibrate(cal, &error, 437)) << error;
        dir = ::testing::TempDir() + "popup-" + std::to_string(getpid());
        mkdir(dir.c_str(), 0700);
        std::ofstream glyphs(dir + "/cp866-16.bin", std::ios::binary), codes(dir + "/loaded-codes.txt");
        for (int code = 0; code < 256; ++code) {
            Bitmap b = Loaded(code) ? PopupGlyph(code) : Font437Glyph(code ^ 0x01);   // others: never used
            glyphs.write(reinterpret_cast<const char*>(b.data()), CellHeight);
            char line[8];
            snprintf(line, sizeof line, "%02X\n", code);
            if (Loaded(code)) codes << line;
        }
    }
    void TearDown() override
    {
        std::remove((dir + "/cp866-16.bin").c_str());
        std::remove((dir + "/loaded-codes.txt").c_str());
        rmdir(dir.c_str());
    }

    // The screen as the character generator draws it with or without the
    // pop-up's glyphs in it.
    void Put(Image* im, int row, int col, const std::vector<int>& codes, uint8_t attr, bool popupLoaded)
    {
        for (size_t i = 0; i < codes.size(); ++i) {
            int c = codes[i];
            DrawGlyph(im, row, col + int(i), popupLoaded && Loaded(c) ? PopupGlyph(c) : Font437Glyph(c), attr);
        }
    }

    scenario::ScreenImage Read(const Image& im, bool* popupShown)
    {
        Picture p;
        std::string error;
        EXPECT_TRUE(machine.ToPicture(im, &p, &error)) << error;
        return ReadScreen(ScreenFonts{&machine, &popup}, p, popupShown);
    }

    GlyphTable machine;
    PopupFont popup;
    std::string dir;
};

// While the pop-up's glyphs are in the font, every cell is drawn from them:
// the loaded codes read as their Cyrillic letters (А, a look-alike, in the
// script of its word); with the machine's own font the same codes show
// 437's letters and read as ?, in their colours; a screen that shows no
// glyph of either font's own reads the same through both.
TEST_F(TwoFontTest, TheFontOfTheWholeScreenDecides)
{
    std::string error;
    ASSERT_TRUE(LoadPopupFont(machine, dir, &popup, &error)) << error;
    const std::vector<int> word = {0x80, 0xE2, 0xAB, 0xA0, 0xE1};   // А т л а с (т, с not loaded here)
    const std::vector<int> menu = {0x8C, 0xA5, 0xAD, 0xEE};         // М е н ю (ю not loaded)
    struct Case {
        bool loaded;       // the pop-up's glyphs in the font
        bool popupShown;   // the reader takes the pop-up's font
        const char* row5;
        const char* row6;
    } cases[] = {
        {true, true, u8"Атлас", u8"Меню"},
        {false, false, u8"?т??с", u8"???ю"},
    };
    for (const Case& c : cases) {
        Image im = Blank();
        Put(&im, 1, 1, {'C', ':', '\\', '>'}, 0x07, c.loaded);
        Put(&im, 5, 10, word, 0x1E, c.loaded);
        Put(&im, 6, 10, menu, 0x4F, c.loaded);
        bool shown = !c.popupShown;
        scenario::ScreenImage s = Read(im, &shown);
        EXPECT_EQ(shown, c.popupShown);
        EXPECT_EQ(s.RowText(1).substr(0, 4), "C:\\>");
        EXPECT_EQ(s.RowText(5).substr(9, std::string(c.row5).size()), c.row5) << c.loaded;
        EXPECT_EQ(s.RowText(6).substr(9, std::string(c.row6).size()), c.row6) << c.loaded;
        EXPECT_EQ(s.Attr(5, 11), 0x1E);
        EXPECT_EQ(s.Attr(6, 10), 0x4F);
    }
    // Latin text only: the same reading either way, the machine's font taken.
    Image latin = Blank();
    Put(&latin, 2, 1, {'A', 'B', 'C'}, 0x07, true);
    bool shown = true;
    EXPECT_EQ(Read(latin, &shown).RowText(2).substr(0, 3), "ABC");
    EXPECT_FALSE(shown);
}

TEST_F(TwoFontTest, ThePopupGlyphFilesAreCheckedAsTheyAreRead)
{
    std::string error;
    EXPECT_FALSE(LoadPopupFont(machine, dir + "/none", &popup, &error));
    EXPECT_NE(error.find("cp866-16.bin"), std::string::npos);
    {
        std::ofstream(dir + "/loaded-codes.txt") << "80\n1G0\n";
    }
    EXPECT_FALSE(LoadPopupFont(machine, dir, &popup, &error));
    EXPECT_NE(error.find("\"1G0\" is not a hex code"), std::string::npos) << error;
    {
        std::ofstream(dir + "/loaded-codes.txt") << "80\r\nAF\n";
        std::ofstream(dir + "/cp866-16.bin", std::ios::binary) << std::string(256 * 14, '\0');
    }
    EXPECT_FALSE(LoadPopupFont(machine, dir, &popup, &error));
    EXPECT_NE(error.find("3584 bytes, not 256 glyphs of 16"), std::string::npos) << error;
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
