// The one-line formula editor in the information strip. The input field
// is row 2 from column 9; character k of the text stands in column k + 8,
// and the cursor never goes beyond column FormulaFieldLength + 8.
#include "calcwin/areas.h"
#include "calcwin/screen_number.h"
#include "console/keys.h"
#include "engine/engine.h"

uint8_t EditedVariable = 1;

namespace {
constexpr uint8_t FieldColumn = 9;
constexpr uint8_t FieldRow = 2;
constexpr auto Label = MakeString(" = ");

// Digits, Latin letters (capitals as small letters) and ( ) * + - . / ^;
// 0 for anything else.
char AcceptedChar(char c)
{
    if (c >= 'A' && c <= 'Z') return char(c + 32);
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) return c;
    switch (c) {
    case '(': case ')': case '*': case '+': case '-': case '.': case '/': case '^': return c;
    default: return 0;
    }
}

uint8_t FieldEnd() { return uint8_t(FormulaFieldLength + 8); }

void BlankField()
{
    MoveCursor(FieldColumn, FieldRow);
    ClearToLineEnd();
}

void ShowText(const FormulaText& text, uint8_t cursorColumn)
{
    BlankField();
    ConsoleWrite(text);
    MoveCursor(cursorColumn, FieldRow);
}

void Insert(FormulaText& text, uint8_t p, char c)
{
    for (uint8_t k = text.length; k >= p; --k) text.chars[k] = text.chars[k - 1];
    text.chars[p - 1] = c;
    ++text.length;
}

void Remove(FormulaText& text, uint8_t p)
{
    for (uint8_t k = p; k < text.length; ++k) text.chars[k - 1] = text.chars[k];
    --text.length;
}

bool AllBlanks(const FormulaText& text)
{
    for (uint8_t k = 0; k < text.length; ++k)
        if (text.chars[k] != ' ') return false;
    return true;
}

enum class Outcome : uint8_t { Editing, Finish };

struct EditState {
    FormulaText& text;
    const FormulaText& saved;
    TextView before;   // the formula at the call; empty for an empty variable
    bool insertMode;
};

Outcome HandleChar(EditState& s, char typed, uint8_t p)
{
    FormulaText& text = s.text;
    if (typed == key::Enter) return Outcome::Finish;
    if (typed == key::Esc) {
        text = s.saved;   // the edits of this pass are dropped
        return Outcome::Finish;
    }
    if (typed == key::Backspace) {
        if (text.length && p > 1) {
            Remove(text, uint8_t(p - 1));
            ShowText(text, uint8_t(CursorColumn() - 1));
        }
        return Outcome::Editing;
    }
    char c = AcceptedChar(typed);
    if (!c || text.length >= FormulaFieldLength) return Outcome::Editing;
    if (p == text.length + 1)
        text.Append(c);
    else if (s.insertMode)
        Insert(text, p, c);
    else
        text.chars[p - 1] = c;
    ShowText(text, uint8_t(CursorColumn() + 1));
    return Outcome::Editing;
}

// F4: the number from the interrupted program's screen, inserted at the
// cursor as typed characters would be, the cursor behind it. No number, or
// one that does not fit in the field: a beep and nothing changes.
void InsertScreenNumber(FormulaText& text, uint8_t p)
{
    uint8_t n = ScreenNumber.length;
    if (n == 0 || text.length + n > FormulaFieldLength) {
        Beep(659, 200);
        return;
    }
    for (uint8_t i = 0; i < n; ++i) Insert(text, uint8_t(p + i), ScreenNumber.chars[i]);
    ShowText(text, uint8_t(CursorColumn() + n));
}

Outcome HandleExtended(EditState& s, uint8_t scan, uint8_t p)
{
    FormulaText& text = s.text;
    uint8_t col = CursorColumn();
    s.insertMode = scan != key::Ins;
    switch (scan) {
    case key::Del:
        if (text.length && p <= text.length) {
            Remove(text, p);
            ShowText(text, col);
        }
        break;
    case key::Left:
        if (col > FieldColumn) MoveCursor(uint8_t(col - 1), FieldRow);
        break;
    case key::Right:
        if (col < text.length + FieldColumn) MoveCursor(uint8_t(col + 1), FieldRow);
        break;
    case key::Home: MoveCursor(FieldColumn, FieldRow); break;
    case key::End: MoveCursor(uint8_t(text.length + FieldColumn), FieldRow); break;
    case key::F4: InsertScreenNumber(text, p); break;
    case key::F3:
        text.Assign(s.before);
        return Outcome::Finish;
    case key::F9:
        text.Clear();
        return Outcome::Finish;
    default: break;
    }
    return Outcome::Editing;
}

// One editing pass, from the saved text to a key that finishes it. This and
// Judge keep frames of their own: folded into EditFormula, the registers run
// out and the 16-bit code grows by some 600 bytes of spills.
[[gnu::noinline]] void EditingPass(EditState& s)
{
    SetCursorNormal();
    bool firstKey = true;
    s.text = s.saved;
    ShowText(s.text, FieldColumn);
    for (;;) {
        char typed = ReadKeyChar();
        bool extended = typed == 0;
        uint8_t scan = extended ? uint8_t(ReadKeyChar()) : 0;
        uint8_t p = uint8_t(CursorColumn() - 8);
        // Typing at once replaces the old formula; a cursor key first lets
        // the user edit it. F4 types a number.
        bool types = extended ? scan == key::F4 && ScreenNumber.length : AcceptedChar(typed) != 0;
        if (firstKey && CursorColumn() == FieldColumn && s.text.length && types) {
            s.text.Clear();
            BlankField();
        }
        firstKey = false;
        Outcome o = extended ? HandleExtended(s, scan, p) : HandleChar(s, typed, p);
        if (CursorColumn() > FieldEnd()) {
            MoveCursor(FieldEnd(), FieldRow);
            Beep(659, 200);
        }
        if (o == Outcome::Finish) return;
    }
}

// The code of a finished text, 0 when it is accepted.
[[gnu::noinline]] uint8_t Judge(const FormulaText& text, Real64& value)
{
    uint8_t code = 0;
    value = Real64{0};
    EvaluateFormula(text, value, code);
    if (text.length == 0 || IsEmptyFormula(text)) {
        code = 0;
        value = Real64{0};
    }
    if (text.length == 1 && text.chars[0] >= 'a' && text.chars[0] <= 'z' && !IsVariableLetter(text.chars[0]))
        code = ErrInvalidVariable;
    // A plain number beyond the limit is the one magnitude the engine lets
    // through: it is refused here.
    if (Compare(Abs(FromReal64(value)), MagnitudeLimit) == Ordering::Greater && CheckNumberText(text, code))
        code = ErrNumberTooLarge;
    return code;
}

} // namespace

void EditFormula(Real64& value, FormulaText& text)
{
    uint8_t homeColumn = CursorColumnAbs(), homeRow = CursorRowAbs();
    EditedVariable = uint8_t(CursorRow() - 3);
    const VariableCell& cell = VariableTable[EditedVariable - 1];
    text.Clear();
    area::InfoStrip();
    area::Colours(CalcSettings.EditBackground, CalcSettings.EditText);
    ClearWindow();

    // The cell keeps its formula until a text is accepted, so it stays the
    // formula at the call for every pass.
    TextView before = cell.Formula;
    if (IsEmptyFormula(before)) before.length = 0;
    FormulaText saved;
    saved.Assign(before);
    MoveCursor(5, FieldRow);
    ConsoleWrite(cell.Name);
    ConsoleWrite(Label);

    EditState s{text, saved, before, true};
    for (;;) {
        EditingPass(s);
        uint8_t code = Judge(text, value);
        if (code) ShowEngineError(code);
        if (text.length == 0 || AllBlanks(text) || IsEmptyFormula(text)) {
            code = 0;
            text.Assign(EmptyFormula);
            value = Real64{0};
        }
        saved = text;
        if (code == 0) break;
    }
    StoreVariable(EditedVariable, value, text);
    // The strip as the window shows a variable; it leaves the inner area
    // current, in the main colours.
    ShowVariableInfo(EditedVariable);
    MoveCursorAbs(homeColumn, homeRow);
    SetCursorHidden();
}
