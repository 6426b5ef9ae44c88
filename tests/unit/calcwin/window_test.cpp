// The calculator window on the emulated 80 x 25 screen: its picture cell by
// cell, and the keys of its loop.
#include "tests/unit/calcwin/calc_session.h"
#include "tests/unit/calcwin/screen_fixture.h"

namespace calctest {
namespace {

void ExpectEmulatedScreen(const std::string& name)
{
    calctest::ExpectScreen(name, [](int r, int c) { return std::string(screen::Glyph(M().CharAt(r, c))); },
                 [](int r, int c) { return screen::Attr(r, c); });
}

struct Window : ::testing::Test {
    void SetUp() override { PowerOn(); }
};

TEST_F(Window, MenuSettingsPictureAndLeavingWithEsc)
{
    Session()
        .Check([] {
            ExpectEmulatedScreen("window_menu_settings.txt");
            EXPECT_TRUE(CursorHidden());
            EXPECT_EQ(CursorColumnAbs(), 15);   // on the marker
            EXPECT_EQ(CursorRowAbs(), 9);
            EXPECT_EQ(VisibleVariableCount, 11);
            EXPECT_EQ(FormulaFieldLength, 42);
        })
        .Run(11, 1);
    // Esc blanks the inner area; the frame stays for the menu to restore.
    for (int r = 6; r <= 19; ++r) EXPECT_EQ(screen::Text(r, 15, 65), std::string(51, ' ')) << r;
    EXPECT_EQ(screen::Attr(12, 30), 0x0Fu);
    EXPECT_EQ(screen::Text(5, 35, 45), u8"КАЛЬКУЛЯТОР");
    EXPECT_EQ(screen::Text(20, 14, 14), u8"╘");
    EXPECT_EQ(CurrentAttr, 0x1B);   // light cyan on blue, as the menu asked
    EXPECT_FALSE(CursorHidden());
}

TEST_F(Window, CornersOutOfBoundsFallBack)
{
    CalcSettings.WindowRight = 60;   // X2 - X1 = 34, less than 40
    Session().Check([] { ExpectEmulatedScreen("window_fallback.txt"); }).Run();
    EXPECT_EQ(VisibleVariableCount, 10);
    EXPECT_EQ(FormulaFieldLength, 42);
}

TEST_F(Window, GeometryBounds)
{
    const struct {
        uint8_t left, right, top, bottom;
        uint8_t x1, y1, x2, y2;
    } cases[] = {
        {14, 66, 5, 20, 14, 8, 54, 20},
        {1, 53, 2, 16, 1, 5, 41, 16},     // the smallest accepted window
        {1, 85, 2, 25, 1, 5, 73, 25},     // the largest
        {0, 66, 5, 20, 10, 7, 50, 18},    // left of column 1
        {14, 86, 5, 20, 10, 7, 50, 18},   // X2 beyond 73
        {14, 66, 1, 20, 10, 7, 50, 18},   // top row too high for the strip
        {14, 66, 5, 26, 10, 7, 50, 18},   // below the screen
        {14, 66, 5, 18, 10, 7, 50, 18},   // fewer than 10 variables
        {1, 53, 2, 15, 10, 7, 50, 18},
        {66, 14, 5, 20, 10, 7, 50, 18},   // corners swapped
        {14, 5, 5, 20, 10, 7, 50, 18},    // WindowRight - 12 wraps below 0
    };
    for (auto& c : cases) {
        CalcSettings.WindowLeft = c.left;
        CalcSettings.WindowRight = c.right;
        CalcSettings.WindowTop = c.top;
        CalcSettings.WindowBottom = c.bottom;
        ComputeCalcGeometry();
        const CalcGeometryBlock& g = CalcGeometry;
        EXPECT_EQ(std::vector<int>({g.X1, g.Y1, g.X2, g.Y2}), std::vector<int>({c.x1, c.y1, c.x2, c.y2}))
            << int(c.left) << "," << int(c.top) << "-" << int(c.right) << "," << int(c.bottom);
    }
    CalcSettings.Decimals = 14;
    ComputeCalcGeometry();
    EXPECT_EQ(CalcGeometry.DisplayDecimals, 10);
}

TEST_F(Window, TallerWindowClosesThePanel)
{
    CalcSettings.WindowTop = 2;      // Y1 = 5
    CalcSettings.WindowBottom = 21;  // 15 variables
    Session()
        .Check([] {
            EXPECT_EQ(VisibleVariableCount, 15);
            // inner row 14 is screen row 16
            EXPECT_EQ(screen::Text(16, 45, 65), u8"╚════════════════════");
            EXPECT_EQ(screen::Text(15, 45, 45), u8"║");
            EXPECT_EQ(screen::Text(20, 17, 21), "o = 0");
        })
        .Run();
}

TEST_F(Window, SelectionMovesWithinTheList)
{
    Session()
        .Keys({key::Up})
        .Check([] { EXPECT_EQ(MarkerRow(), 9); })
        .Keys({key::Down, key::Down, key::Down})
        .Check([] {
            EXPECT_EQ(MarkerRow(), 12);
            EXPECT_EQ(StripRow(1), u8"d = ПУСТО");
            EXPECT_EQ(StripRow(2), "d = 0");
            EXPECT_EQ(CursorRowAbs(), 12);
            EXPECT_EQ(CursorColumnAbs(), 15);
            EXPECT_TRUE(CursorHidden());
            EXPECT_TRUE(M().Tones().empty());
        })
        .Keys({key::PgDn})
        .Check([] { EXPECT_EQ(MarkerRow(), 19); })
        .Keys({key::Down})
        .Check([] {
            EXPECT_EQ(MarkerRow(), 19);
            EXPECT_EQ(StripRow(1), u8"k = ПУСТО");
        })
        .Keys({key::Home})
        .Check([] { EXPECT_EQ(MarkerRow(), 9); })
        .Keys({key::End, key::Up, key::PgUp})
        .Check([] {
            EXPECT_EQ(MarkerRow(), 9);
            EXPECT_EQ(StripRow(1), u8"a = ПУСТО");
        })
        .Type("x1")   // typing does not start editing
        .Check([] {
            EXPECT_EQ(StripRow(1), u8"a = ПУСТО");
            EXPECT_TRUE(CursorHidden());
        })
        .Run();
}

TEST_F(Window, LandingOnAVariableReevaluatesIt)
{
    SetFormula('a', "b+1", 0);   // shown as stored until re-evaluated
    SetFormula('b', "1", 1);
    SetFormula('c', "1/d", 7);   // d is 0: fails
    Session()
        .Check([] { EXPECT_EQ(ListText('a'), Padded("a = 0", 27)); })
        .Keys({key::Home})   // already on a: re-evaluated in place
        .Check([] {
            EXPECT_EQ(ListText('a'), Padded("a = 2", 27));
            EXPECT_EQ(StripRow(1), "a = b+1");
            EXPECT_EQ(StripRow(2), "a = 2");
        })
        .Keys({key::Down, key::Down})
        .Check([] {
            EXPECT_EQ(ListText('c'), Padded(u8"c = ОШИБКА", 27));
            EXPECT_EQ(StripRow(1), "c = 1/d");
            EXPECT_EQ(StripRow(2), "c = 7");   // the last good value
            EXPECT_TRUE(M().Tones().empty());  // no message, no beep
        })
        .Keys({key::End, key::End})   // on the last row: in place, an empty variable
        .Check([] { EXPECT_EQ(ListText('k'), Padded("k = 0", 27)); })
        .Run();
    EXPECT_EQ(Value('a'), 2);
    EXPECT_EQ(Value('c'), 7);
}

TEST_F(Window, F9ClearsOneVariableAndF10AllShownOnes)
{
    for (char v = 'a'; v <= 'l'; ++v) SetFormula(v, "12345678", 12345678);
    Session()
        .Keys({key::Down, key::F9})
        .Check([] {
            EXPECT_EQ(ListText('b'), Padded("b = 0", 27));
            EXPECT_EQ(ListText('a'), Padded("a = 12345678", 27));
            EXPECT_EQ(StripRow(1), u8"b = ПУСТО");
            EXPECT_EQ(StripRow(2), "b = 0");
            EXPECT_EQ(MarkerRow(), 10);
            EXPECT_EQ(Formula('b'), u8"ПУСТО");
        })
        .Keys({key::Down, key::Down, key::F10})
        .Check([] {
            for (char v = 'a'; v <= 'k'; ++v) {
                EXPECT_EQ(ListText(v), Padded(std::string(1, v) + " = 0", 27)) << v;
                EXPECT_EQ(Formula(v), u8"ПУСТО") << v;
                EXPECT_EQ(Value(v), 0) << v;
            }
            EXPECT_EQ(MarkerRow(), 12);
            EXPECT_EQ(StripRow(1), u8"d = ПУСТО");
        })
        .Run();
    // The cells beyond the visible ones are not touched.
    EXPECT_EQ(Formula('l'), "12345678");
    EXPECT_EQ(Value('l'), 12345678);
    EXPECT_EQ(VariableTable[11].Name, 'l');
}

// F2 leaves the window as Esc does and hands over the selected value as its
// list row shows it, without the blanks; an empty variable only beeps.
TEST_F(Window, F2HandsOverTheSelectedValueAsShown)
{
    struct Case {
        const char* formula;
        double value;
        const char* typed;
    } cases[] = {
        {"12345678", 12345678, "12345678"},
        {"-1/8", -0.125, "-0.12500"},
        {"2/3", 2.0 / 3, "0.66667"},
        {"3e9", 3e9, "3.00000000000000E+0009"},        // beyond 2147483647: scientific, its blank gone
        {"-1e-20", -1e-20, "-0.00000"},
        {"2147483647", 2147483647, "2147483647"},
    };
    for (const Case& c : cases) {
        PowerOn();
        SetFormula('b', c.formula, c.value);
        Session s;
        s.Keys({key::Down, key::F2}).Run();
        EXPECT_TRUE(s.leftWithF2) << c.formula;
        EXPECT_EQ(std::string(s.typed.chars, s.typed.length), c.typed) << c.formula;
        for (int r = 6; r <= 19; ++r) EXPECT_EQ(screen::Text(r, 15, 65), std::string(51, ' ')) << r;
        EXPECT_FALSE(CursorHidden());
    }

    // Empty: a beep, and the window stays until Esc.
    PowerOn();
    Session s;
    s.Keys({key::F2})
        .Check([] {
            ASSERT_EQ(M().Tones().size(), 1u);
            EXPECT_EQ(M().Tones()[0], (emu::Tone{400, 400}));
            EXPECT_EQ(StripRow(1), u8"a = ПУСТО");
        })
        .Run();
    EXPECT_FALSE(s.leftWithF2);

    // A variable whose re-evaluation failed hands over its last good value.
    PowerOn();
    SetFormula('a', "1/b", 7);
    Session e;
    e.Keys({key::Home}).Check([] { EXPECT_EQ(ListText('a'), Padded(u8"a = ОШИБКА", 27)); }).Keys({key::F2}).Run();
    EXPECT_TRUE(e.leftWithF2);
    EXPECT_EQ(std::string(e.typed.chars, e.typed.length), "7");
}

TEST_F(Window, AltF5RedrawsWithTheMarkerKept)
{
    SetFormula('a', "2", 2);
    Session()
        .Keys({key::Down, key::Down, key::Down})
        .Check([] {
            // The picture is spoilt; the redraw must bring it back.
            for (int c = 15; c <= 65; ++c) M().SetCell(15, c, 'X', 0x4F);
        })
        .Keys({key::AltF5})
        .Check([] { EXPECT_EQ(screen::Text(15, 15, 16), "XX"); })   // waits for a key first
        .Keys({key::F10})    // that key is discarded whole
        .Check([] {
            EXPECT_EQ(MarkerRow(), 12);
            EXPECT_EQ(StripRow(1), "a = 2");
            EXPECT_EQ(ListText('g'), Padded("g = 0", 27));
            EXPECT_EQ(screen::Text(15, 45, 45), u8"║");
            EXPECT_EQ(Formula('a'), "2");
            EXPECT_EQ(CursorRowAbs(), 12);
        })
        .Keys({key::Down})
        .Check([] {
            EXPECT_EQ(MarkerRow(), 13);
            EXPECT_EQ(StripRow(1), u8"e = ПУСТО");
        })
        .Run();
}

TEST_F(Window, OpenedAgainItShowsTheVariablesAsLeftWithTheMarkerOnA)
{
    Session().Keys({key::Down, key::Enter, Char('7'), key::Enter, key::Down}).Run();
    Session()
        .Check([] {
            EXPECT_EQ(MarkerRow(), 9);
            EXPECT_EQ(ListText('b'), Padded("b = 7", 27));
            EXPECT_EQ(StripRow(1), u8"a = ПУСТО");
        })
        .Run();
    EXPECT_EQ(Formula('b'), "7");
}

TEST_F(Window, EraseOldMarkerBlanksLeftOfItsColumnOrBeeps)
{
    SetWindow(1, 1, 80, 25);
    MoveCursorAbs(30, 10);
    EraseOldMarker(16, 9);
    EXPECT_EQ(screen::Text(9, 14, 16), u8"░ ░");
    EXPECT_EQ(CursorColumnAbs(), 30);
    EXPECT_EQ(CursorRowAbs(), 10);
    EXPECT_TRUE(M().Tones().empty());
    EraseOldMarker(80, 24);
    EXPECT_EQ(screen::Text(24, 79, 80), u8" ░");

    // Off the usable screen: row 25, beyond column 80, or no column left of it.
    for (auto [col, row] : {std::pair{16, 25}, {81, 9}, {1, 9}, {16, 0}}) {
        M().ClearTones();
        EraseOldMarker(uint8_t(col), uint8_t(row));
        ASSERT_EQ(M().Tones().size(), 1u) << col << "," << row;
        EXPECT_EQ(M().Tones()[0], (emu::Tone{669, 500}));
        EXPECT_EQ(CursorColumnAbs(), 30);
    }
    EXPECT_EQ(screen::Text(25, 15, 15), u8"░");
    EXPECT_EQ(screen::Text(9, 1, 1), u8"░");
}

} // namespace
} // namespace calctest
