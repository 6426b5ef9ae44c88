// The formula editor and its error line, through the emulated keyboard:
// what the input line shows, what is stored, and the speaker's tones.
#include "tests/unit/calcwin/calc_session.h"
#include "calcwin/screen_number.h"

namespace calctest {
namespace {

// The input field, screen row 7 from column 23, trailing blanks dropped.
std::string Field()
{
    std::string s = screen::Text(7, 23, 64);
    return s.erase(s.find_last_not_of(' ') + 1);
}
int FieldCursor() { return CursorColumnAbs() - 22; }   // 1 = the field's first column

// The return sign after each message: a left triangle and a box corner.
const std::string ReturnSign = u8"\u25C4\u2518";

// The message row, screen row 6 from column 16, as written (45 characters).
std::string MessageRow(size_t cells = 45) { return screen::Text(6, 16, int(15 + cells)); }

struct Editor : ::testing::Test {
    void SetUp() override { PowerOn(); }
};

TEST_F(Editor, EnterOnAnEmptyVariableLeavesItEmpty)
{
    Session()
        .Keys({key::Enter})
        .Check([] {
            EXPECT_EQ(screen::Text(7, 19, 22), "a = ");
            EXPECT_EQ(Field(), "");
            EXPECT_EQ(screen::Text(6, 15, 65), std::string(51, ' '));
            EXPECT_EQ(screen::Attr(7, 23), 0x0Eu);
            EXPECT_FALSE(CursorHidden());
            EXPECT_EQ(FieldCursor(), 1);
        })
        .Keys({key::Enter})
        .Check([] {
            EXPECT_EQ(StripRow(1), u8"a = ПУСТО");
            EXPECT_EQ(StripRow(2), "a = 0");
            EXPECT_EQ(ListText('a'), Padded("a = 0", 27));
            EXPECT_EQ(MarkerRow(), 9);
            EXPECT_TRUE(CursorHidden());
            EXPECT_EQ(CursorColumnAbs(), 15);
        })
        .Run();
    EXPECT_EQ(Formula('a'), u8"ПУСТО");
    EXPECT_TRUE(M().Tones().empty());
}

TEST_F(Editor, AcceptedFormulaIsStoredShownAndOthersFollow)
{
    SetFormula('b', "a*3", 0);
    Session()
        .Keys({key::Enter})
        .Type("2")
        .Check([] {
            EXPECT_EQ(Field(), "2");
            EXPECT_EQ(FieldCursor(), 2);
        })
        .Keys({key::Enter})
        .Check([] {
            EXPECT_EQ(ListText('a'), Padded("a = 2", 27));
            EXPECT_EQ(ListText('b'), Padded("b = 6", 27));
            EXPECT_EQ(StripRow(1), "a = 2");
            EXPECT_EQ(StripRow(2), "a = 2");
            EXPECT_EQ(MarkerRow(), 9);
        })
        .Keys({key::Enter, Char('5'), key::Enter})
        .Check([] {
            EXPECT_EQ(ListText('b'), Padded("b = 15", 27));
            EXPECT_EQ(Value('b'), 15);
        })
        .Run();
}

// One pass in index order: d = f sees f's value from before the pass.
TEST_F(Editor, OthersAreReevaluatedOnceInIndexOrder)
{
    SetFormula('d', "f", 2);
    SetFormula('f', "2*a", 2);
    SetFormula('g', "f+1", 3);
    Session()
        .Type("5")
        .Keys({key::Enter})   // typing alone does nothing; Enter opens the editor
        .Type("5")
        .Keys({key::Enter})
        .Check([] {
            EXPECT_EQ(ListText('f'), Padded("f = 10", 27));
            EXPECT_EQ(ListText('d'), Padded("d = 2", 27));
            EXPECT_EQ(ListText('g'), Padded("g = 11", 27));
        })
        .Keys({key::Down, key::Down, key::Down})   // landing on d brings it up to date
        .Check([] { EXPECT_EQ(ListText('d'), Padded("d = 10", 27)); })
        .Run();
}

TEST_F(Editor, FirstKeyReplacesCursorKeysEdit)
{
    SetFormula('a', "3", 3);
    SetFormula('b', "2*a", 6);
    Session()
        .Keys({key::Down, key::Enter})
        .Check([] {
            EXPECT_EQ(Field(), "2*a");
            EXPECT_EQ(FieldCursor(), 1);
        })
        .Keys({Char('5')})
        .Check([] { EXPECT_EQ(Field(), "5"); })
        .Keys({key::Enter})
        .Check([] { EXPECT_EQ(Formula('b'), "5"); })
        .Run();

    PowerOn();
    SetFormula('a', "3", 3);
    SetFormula('b', "2*a", 6);
    Session().Keys({key::Down, key::Enter, key::Home, Char('5'), key::Enter}).Run();
    EXPECT_EQ(Formula('b'), "52*a");
    EXPECT_EQ(Value('b'), 156);

    PowerOn();
    SetFormula('b', "2*a", 6);
    Session()
        .Keys({key::Down, key::Enter, key::End, Char('5')})
        .Check([] { EXPECT_EQ(Field(), "2*a5"); })
        .Keys({key::Enter})
        .Check([] { EXPECT_NE(MessageRow(), std::string(45, ' ')); })   // rejected by the engine
        .Keys({key::Esc, key::F3})
        .Run();
    EXPECT_EQ(Formula('b'), "2*a");
}

TEST_F(Editor, CapitalsAreStoredAsSmallLettersAndOtherCharactersRefused)
{
    SetFormula('a', "30", 30);
    Session()
        .Keys({key::Down, key::Enter})
        .Type("SIN(A) ,\x8F")   // a blank, a comma and a Cyrillic letter are refused
        .Check([] { EXPECT_EQ(Field(), "sin(a)"); })
        .Keys({key::Enter})
        .Run();
    EXPECT_EQ(Formula('b'), "sin(a)");
    EXPECT_NEAR(Value('b'), 0.5, 1e-15);
}

TEST_F(Editor, InsertOverwriteBackspaceDelAndCursorKeys)
{
    SetFormula('a', "123", 123);
    Session()
        .Keys({key::Enter, key::Home, key::Ins, Char('9')})
        .Check([] {
            EXPECT_EQ(Field(), "923");
            EXPECT_EQ(FieldCursor(), 2);
        })
        .Keys({Char('8')})   // still overwriting
        .Check([] { EXPECT_EQ(Field(), "983"); })
        .Keys({key::Left, Char('7')})   // an extended key: inserting again
        .Check([] {
            EXPECT_EQ(Field(), "9783");
            EXPECT_EQ(FieldCursor(), 3);
        })
        .Keys({key::Ins, key::End, Char('4')})   // at the end: appended in either mode
        .Check([] { EXPECT_EQ(Field(), "97834"); })
        .Keys({key::Right, key::Right})   // not beyond one past the end
        .Check([] { EXPECT_EQ(FieldCursor(), 6); })
        .Keys({key::Del})   // at the end: nothing
        .Check([] { EXPECT_EQ(Field(), "97834"); })
        .Keys({key::Home, key::Backspace, key::Left})   // at the start: nothing
        .Check([] {
            EXPECT_EQ(Field(), "97834");
            EXPECT_EQ(FieldCursor(), 1);
        })
        .Keys({key::Del, key::Right, key::Backspace})
        .Check([] {
            EXPECT_EQ(Field(), "834");
            EXPECT_EQ(FieldCursor(), 1);
        })
        .Keys({key::Enter})
        .Run();
    EXPECT_EQ(Formula('a'), "834");
    EXPECT_TRUE(M().Tones().empty());
}

// F4 inserts the number taken from the interrupted program's screen as if
// it had been typed at the cursor; without one, or without room, it beeps.
TEST_F(Editor, F4InsertsTheScreenNumberAtTheCursor)
{
    ScreenNumber.Assign(TextView{"1.5", 3});
    SetFormula('b', "9", 9);
    Session()
        .Keys({key::Enter})
        .Type("2*()")
        .Keys({key::Left, key::F4})
        .Check([] {
            EXPECT_EQ(Field(), "2*(1.5)");
            EXPECT_EQ(FieldCursor(), 7);   // behind the number
        })
        .Keys({key::Enter, key::Down, key::Enter, key::F4})   // the first key: replaces "9", as typing does
        .Check([] { EXPECT_EQ(Field(), "1.5"); })
        .Keys({key::Enter})
        .Run();
    EXPECT_EQ(Formula('a'), "2*(1.5)");
    EXPECT_EQ(Value('a'), 3);
    EXPECT_EQ(Formula('b'), "1.5");
    EXPECT_TRUE(M().Tones().empty());
}

TEST_F(Editor, F4WithoutANumberOrRoomBeeps)
{
    ScreenNumber.Clear();
    const std::string forty(40, '1');
    Session()
        .Keys({key::Enter, key::F4})
        .Check([] {
            ASSERT_EQ(M().Tones().size(), 1u);
            EXPECT_EQ(M().Tones()[0], (emu::Tone{659, 200}));
            EXPECT_EQ(Field(), "");
            ScreenNumber.Assign(TextView{"1.5", 3});
        })
        .Type(forty)
        .Keys({key::F4})   // 43 characters would not fit in 42
        .Check([&] {
            EXPECT_EQ(M().Tones().size(), 2u);
            EXPECT_EQ(Field(), forty);
            ScreenNumber.Assign(TextView{"25", 2});
        })
        .Keys({key::F4})   // exactly full: the cursor stays on the last character, as typing leaves it
        .Check([&] {
            EXPECT_EQ(Field(), forty + "25");
            EXPECT_EQ(FieldCursor(), 42);
        })
        .Keys({key::Esc})
        .Run();
}

TEST_F(Editor, FullFieldBeepsOnTheLastCharacterAndRefusesMore)
{
    const std::string text = [] {
        std::string t;
        for (int i = 0; i < 20; ++i) t += "1+";
        return t + "10";   // 42 characters
    }();
    Session()
        .Keys({key::Enter})
        .Type(text.substr(0, 41))
        .Check([] {
            EXPECT_TRUE(M().Tones().empty());
            EXPECT_EQ(FieldCursor(), 42);
        })
        .Type(text.substr(41))
        .Check([&] {
            ASSERT_EQ(M().Tones().size(), 1u);
            EXPECT_EQ(M().Tones()[0], (emu::Tone{659, 200}));
            EXPECT_EQ(FieldCursor(), 42);   // on the last character, column 64
            EXPECT_EQ(CursorColumnAbs(), 64);
            EXPECT_EQ(Field(), text);
        })
        .Type("5")   // the 43rd: refused silently
        .Check([&] {
            EXPECT_EQ(Field(), text);
            EXPECT_EQ(M().Tones().size(), 1u);
        })
        .Keys({key::Home, key::End})   // End on a full field beeps as well
        .Check([] {
            EXPECT_EQ(M().Tones().size(), 2u);
            EXPECT_EQ(FieldCursor(), 42);
        })
        .Keys({key::Enter})
        .Run();
    EXPECT_EQ(Formula('a'), text);
    EXPECT_EQ(Value('a'), 30);
}

TEST_F(Editor, RejectedTextShowsItsMessageUntilEsc)
{
    Session()
        .Keys({key::Enter})
        .Type("1/0")
        .Keys({key::Enter})
        .Check([] {
            ASSERT_EQ(M().Tones().size(), 1u);
            EXPECT_EQ(M().Tones()[0], (emu::Tone{659, 220}));
            EXPECT_EQ(MessageRow(), Padded(u8"Деление на нуль!  " + ReturnSign + " Esc.", 45));
            EXPECT_EQ(screen::Attr(6, 16), 0x0Cu);
            EXPECT_EQ(screen::Attr(6, 60), 0x0Cu);
            EXPECT_EQ(screen::Text(7, 19, 22), "a = ");
            EXPECT_EQ(screen::Attr(7, 19), 0x0Eu);
            EXPECT_FALSE(CursorHidden());
        })
        .Keys({key::Enter, Char('x'), key::F9})   // only Esc closes it
        .Check([] { EXPECT_EQ(MessageRow(5), u8"Делен"); })
        .Keys({key::Esc})
        .Check([] {
            EXPECT_EQ(screen::Text(6, 15, 65), std::string(51, ' '));
            EXPECT_EQ(screen::Attr(6, 16), 0x0Eu);
            EXPECT_EQ(Field(), "1/0");   // the rejected text again, cursor at its start
            EXPECT_EQ(FieldCursor(), 1);
            EXPECT_EQ(Formula('a'), u8"ПУСТО");
            EXPECT_EQ(ListText('a'), Padded("a = 0", 27));
        })
        .Type("+5")   // edits of this pass...
        .Keys({key::Esc})   // ...dropped: the rejected text is submitted again
        .Check([] {
            EXPECT_EQ(M().Tones().size(), 2u);
            EXPECT_EQ(MessageRow(5), u8"Делен");
        })
        .Keys({key::Esc})
        .Check([] { EXPECT_EQ(Field(), "1/0"); })
        .Keys({key::F3})   // the formula from before the editor: empty
        .Run();
    EXPECT_EQ(Formula('a'), u8"ПУСТО");
}

TEST_F(Editor, EscF3AndF9FinishTheEditor)
{
    SetFormula('a', "4", 4);
    SetFormula('b', "2*a", 0);
    Session()
        .Keys({key::Down, key::Enter, key::End, Char('+'), Char('1'), key::Esc})   // Esc: unchanged
        .Check([] {
            EXPECT_EQ(Formula('b'), "2*a");
            EXPECT_EQ(ListText('b'), Padded("b = 8", 27));
        })
        .Keys({key::Enter, Char('7'), key::F3})   // F3: the formula from before
        .Check([] { EXPECT_EQ(Formula('b'), "2*a"); })
        .Keys({key::Enter, key::F9})   // F9: emptied
        .Check([] {
            EXPECT_EQ(Formula('b'), u8"ПУСТО");
            EXPECT_EQ(ListText('b'), Padded("b = 0", 27));
            EXPECT_EQ(StripRow(1), u8"b = ПУСТО");
        })
        .Run();
    EXPECT_EQ(Value('b'), 0);
}

TEST_F(Editor, NumberLimitAndOneLetterVariables)
{
    Session()
        .Keys({key::Enter})
        .Type("9e38")
        .Keys({key::Enter})
        .Check([] { EXPECT_EQ(MessageRow(), Padded(u8"Слишком велик модуль числа!  " + ReturnSign + " Esc.", 45)); })
        .Keys({key::Esc, key::F9})
        .Keys({key::Enter})
        .Type("1e38")   // not above the limit as stored
        .Keys({key::Enter})
        .Check([] {
            EXPECT_EQ(ListText('a'), "a =  1.00000000000000E+0038");
            EXPECT_EQ(StripRow(2), "a =  1.00000000000000E+0038");
        })
        .Keys({key::Down, key::Enter})
        .Type("z")
        .Keys({key::Enter})
        .Check([] { EXPECT_EQ(MessageRow(), Padded(u8"Недопустимая переменная!  " + ReturnSign + " Esc.", 45)); })
        .Keys({key::Esc})
        .Type("l")   // beyond the 11 shown variables; the first key replaces "z"
        .Keys({key::Enter})
        .Check([] { EXPECT_EQ(MessageRow(8), u8"Недопуст"); })
        .Keys({key::Esc})
        .Type("k")
        .Keys({key::Enter})
        .Run();
    EXPECT_EQ(Formula('a'), "1e38");
    EXPECT_EQ(Value('a'), 1e38);
    EXPECT_EQ(Formula('b'), "k");
    EXPECT_EQ(M().Tones().size(), 3u);
}

// Each code's message, return sign and tail, as ShowEngineError writes
// them while the editor waits.
TEST_F(Editor, EveryCodeHasItsMessageAndTail)
{
    const char* const lines[] = {
        u8"Слишком длинное выражение!  ◄┘ Esc. ",
        u8"Слишком много операций!  ◄┘ Esc.            ",
        u8"Недопустимый аргумент!  ◄┘ Esc.              ",
        u8"Ошибка ввода!  ◄┘ Esc.                       ",
        u8"Слишком сложная формула!  ◄┘ Esc.            ",
        u8"Деление на нуль!  ◄┘ Esc.                    ",
        u8"Слишком велик модуль числа!  ◄┘ Esc.         ",
        u8"Недопустимое применение операции!  ◄┘ Esc.",
        u8"Недопустимая переменная!  ◄┘ Esc.            ",
        u8"Нарушен баланс скобок!  ◄┘ Esc.              ",
        u8"Слишком велик модуль результата!  ◄┘ Esc.    ",
        u8"Слишком велик модуль аргумента!  ◄┘ Esc.     ",
        u8"Число меньше минимально допустимого!  ◄┘ Esc",
        u8"Вложенность скобок больше 4!  ◄┘ Esc. ",
        u8"Нарушен числовой диапозон!  ◄┘ Esc",
    };
    SetWindow(15, 6, 65, 7);   // the strip, as the editor leaves it
    EditedVariable = 3;
    for (uint8_t code = 0; code <= 16; ++code) {
        SetBackground(0);
        SetForeground(14);
        ClearWindow();
        M().ClearTones();
        std::string seen;
        host::HookInterrupt(0x28, [&](Regs&) {
            seen = screen::Text(6, 15, 65);
            EXPECT_EQ(screen::Text(7, 19, 22), "c = ");
            M().PushKey(key::Esc);
        });
        ShowEngineError(code);
        host::HookInterrupt(0x28, nullptr);
        bool known = code >= 1 && code <= 15;
        EXPECT_EQ(seen, Padded(" " + std::string(known ? lines[code - 1] : ""), 51)) << int(code);
        EXPECT_EQ(M().Tones(), (std::vector<emu::Tone>{{659, 220}})) << int(code);
        EXPECT_EQ(screen::Text(6, 15, 65), std::string(51, ' '));
        EXPECT_TRUE(CursorHidden());
        EXPECT_EQ(CursorColumnAbs(), 23);
    }
}

// The largest window on the screen: 19 variables and a 69-column field.
// The last variable takes a formula that fills the whole field and keeps all
// of it; the variable above it keeps its own.
TEST_F(Editor, LargestWindowStoresAFullFieldInTheLastVariable)
{
    CalcSettings.WindowLeft = 1;     // X1 = 1
    CalcSettings.WindowRight = 80;   // X2 = 68: the field is 69 columns
    CalcSettings.WindowTop = 2;      // Y1 = 5
    CalcSettings.WindowBottom = 25;  // 19 variables, a to s
    SetFormula('r', "3", 3);
    std::string full = "sqrt(16)";
    for (int i = 0; i < 6; ++i) full += "+sqrt(16)";
    full += "+1+1+11";   // 69 characters, 10 operands
    Session()
        .Keys({key::End, key::Enter})
        .Type(full + "+1")   // the 70th and 71st characters are refused
        .Keys({key::Enter})
        .Run();
    EXPECT_EQ(VisibleVariableCount, 19);
    EXPECT_EQ(FormulaFieldLength, 69);
    EXPECT_EQ(Formula('s'), full);
    EXPECT_EQ(Value('s'), 41);
    EXPECT_EQ(Formula('r'), "3");
    EXPECT_EQ(Value('r'), 3);
}

} // namespace
} // namespace calctest
