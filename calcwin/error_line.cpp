// The error message line: the first row of the information strip, above
// the input line, while the editor waits for the user to acknowledge a
// rejected formula with Esc.
#include "calcwin/areas.h"
#include "console/keys.h"
#include "engine/engine.h"

namespace {
// A left-pointing triangle and a box corner: a return-key sign.
constexpr auto ReturnGlyph = MakeString("\x11┘");

// Each code's tail is the start of this text: " Esc", " Esc." and up to 23
// blanks, which together with the message make most lines 45 characters.
constexpr auto TailText = MakeString(" Esc.                       ");
constexpr uint8_t TailLength[16] = {
    0,
    6,    // 1  expression too long: " Esc. "
    17,   // 2  too many operations: 12 blanks
    19,   // 3  invalid argument: 14 blanks
    28,   // 4  input error: 23 blanks
    17,   // 5  formula too complex: 12 blanks
    25,   // 6  division by zero: 20 blanks
    14,   // 7  number too large: 9 blanks
    5,    // 8  invalid operation: " Esc."
    17,   // 9  invalid variable: 12 blanks
    19,   // 10 bracket balance: 14 blanks
    9,    // 11 result too large: 4 blanks
    10,   // 12 argument too large: 5 blanks
    4,    // 13 number below minimum: " Esc"
    6,    // 14 nesting too deep: " Esc. "
    4,    // 15 numeric range: " Esc"
};
static_assert(sizeof TailText.chars == 28, "the longest tail");

constexpr auto Label = MakeString(" = ");

void WriteInputLabel()
{
    MoveCursor(5, 2);
    SetForeground(CalcSettings.EditText);
    ConsoleWrite(VariableTable[EditedVariable - 1].Name);
    ConsoleWrite(Label);
}

// Any key but Esc is ignored; an extended key is taken whole, so its scan
// code is never read as a character.
void WaitForEsc()
{
    for (;;) {
        char c = ReadKeyChar();
        if (c == 0)
            ReadKeyChar();
        else if (c == key::Esc)
            return;
    }
}
} // namespace

void ShowEngineError(uint8_t code)
{
    Beep(659, 220);
    SetForeground(CalcSettings.ErrorText);
    MoveCursor(2, 1);
    if (code >= 1 && code <= 15) {
        ConsoleWrite(ErrorMessage(code));
        ConsoleWrite(ReturnGlyph);
        ConsoleWrite(TextView{TailText.chars, TailLength[code]});
    }
    SetCursorNormal();
    WriteInputLabel();
    WaitForEsc();
    MoveCursor(1, 1);
    ClearToLineEnd();
    WriteInputLabel();
    SetCursorHidden();
}
