// The calculator's key loop. The selection is the row of the hidden cursor,
// which waits on the marker in column 1: variable i is on inner row i + 3.
#include "calcwin/areas.h"
#include "console/keys.h"
#include "calcwin/window_state.h"

namespace {
uint8_t Selected() { return uint8_t(CursorRow() - 3); }
uint8_t RowOf(uint8_t i) { return uint8_t(i + 3); }

// The marker onto variable `target`, which is then re-evaluated and shown.
void MoveMarker(uint8_t target)
{
    uint8_t oldRow = CursorRowAbs();
    MoveCursor(1, RowOf(target));
    ConsoleWrite(SelectionMarker);
    MoveCursor(1, RowOf(target));
    EraseOldMarker(uint8_t(CursorColumnAbs() + 1), oldRow);
}

void Reevaluate(uint8_t i)
{
    RecomputeVariable(i);
    ShowVariableInfo(i);
}

void Step(int8_t delta)
{
    uint8_t i = Selected();
    if ((delta < 0 && i == 1) || (delta > 0 && i == VisibleVariableCount)) return;
    uint8_t target = uint8_t(i + delta);
    MoveMarker(target);
    Reevaluate(target);
}

void Jump(uint8_t target)
{
    if (Selected() != target) MoveMarker(target);
    Reevaluate(target);
}

void ClearSelected()
{
    uint8_t i = Selected();
    ClearVariable(i);
    ShowVariableRow(i);
    MoveCursor(1, RowOf(i));
    ShowVariableInfo(i);
}

void ClearAll()
{
    uint8_t row = CursorRow();
    ClearAllVariables();
    for (uint8_t i = 1; i <= VisibleVariableCount; ++i) ShowVariableRow(i);
    MoveCursor(1, row);
    ShowVariableInfo(uint8_t(row - 3));
}

void Redraw()
{
    calc::RememberedColumn = CursorColumn();
    calc::RememberedRow = CursorRow();
    calc::RestorePosition = true;
    if (ReadKeyChar() == 0) ReadKeyChar();   // any key, an extended one whole
    DrawCalculatorWindow();
}

void EditSelected()
{
    uint8_t r = CursorRow();
    MoveCursor(5, r);
    ConsoleWrite(LiteralText("= "));
    Real64 value;
    FormulaText text;
    EditFormula(value, text);
    VariableTable[r - 4].Value = value;
    WriteValue(value, ValueForm::List);
    BlankToFieldEnd();
    RecomputeOthers(uint8_t(r - 3));
    MoveCursor(1, r);
}

// F2: the selected value, without the blanks, to be typed into the
// interrupted program. An empty variable has no value: a beep.
bool TakeSelectedValue(NumberText& typed)
{
    const VariableCell& c = VariableTable[Selected() - 1];
    if (IsEmptyFormula(c.Formula)) {
        Beep(400, 400);
        return false;
    }
    NumberText shown{};
    FormatValue(c.Value, ValueForm::List, shown);
    typed.Clear();
    for (uint8_t i = 0; i < shown.length; ++i)
        if (shown.chars[i] != ' ') typed.Append(shown.chars[i]);
    return true;
}

void HandleExtended(uint8_t scan)
{
    switch (scan) {
    case key::Up: Step(-1); break;
    case key::Down: Step(+1); break;
    case key::PgDn: case key::End: Jump(VisibleVariableCount); break;
    case key::PgUp: case key::Home: Jump(1); break;
    case key::F9: ClearSelected(); break;
    case key::F10: ClearAll(); break;
    case key::AltF5: Redraw(); break;
    default: break;
    }
}
} // namespace

// Off the usable screen (row 25 included) the old marker is left alone and
// the speaker says so.
void EraseOldMarker(uint8_t column, uint8_t row)
{
    if (column < 2 || column > 80 || row < 1 || row > 24) {
        Beep(669, 500);
        return;
    }
    uint8_t col = CursorColumnAbs(), cursorRow = CursorRowAbs();
    MoveCursorAbs(uint8_t(column - 1), row);
    ConsoleWrite(' ');
    MoveCursorAbs(col, cursorRow);
}

bool RunCalculator(uint8_t exitTextColour, uint8_t exitBackground, NumberText& typed)
{
    calc::RestorePosition = false;
    DrawCalculatorWindow();
    bool typeValue = false;
    while (!typeValue) {
        area::MainColours();
        char c = ReadKeyChar();
        if (c == 0) {
            uint8_t scan = uint8_t(ReadKeyChar());
            if (scan == key::F2)
                typeValue = TakeSelectedValue(typed);
            else
                HandleExtended(scan);
        } else if (c == key::Enter) {
            EditSelected();
        } else if (c == key::Esc) {
            break;
        }
    }
    ClearWindow();
    SetForeground(exitTextColour);
    SetBackground(exitBackground);
    SetCursorNormal();
    return typeValue;
}
