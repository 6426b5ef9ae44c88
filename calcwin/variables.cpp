// The variables as the window shows and re-evaluates them. Coordinates are
// those of the window's inner area; variable i has list row i + 3.
#include "platform/platform.h"
#include "calcwin/calcwin.h"
#include "calcwin/areas.h"
#include "engine/engine.h"

namespace {
VariableCell& Cell(uint8_t i) { return VariableTable[i - 1]; }

constexpr uint8_t ValueColumn = 5;   // "= " and the value
constexpr uint8_t MarkColumn = 7;    // the failure mark, after the "= "
constexpr auto EqualsSign = MakeString("= ");
constexpr auto FailureMark = MakeString("ОШИБКА");
constexpr auto Label = MakeString(" = ");

void EmptyCell(VariableCell& c)
{
    c.Value = Real64{0};
    c.Formula.Assign(EmptyFormula);
}

// Steps shared by the re-evaluation of one variable and of all others: the
// row shows the new value, or the failure mark over the old one.
void Reevaluate(uint8_t i)
{
    VariableCell& c = Cell(i);
    Real64 result{0};
    uint8_t code = 0;
    EvaluateFormula(c.Formula, result, code);
    if (code == 0) {
        c.Value = result;
        MoveCursor(ValueColumn, uint8_t(i + 3));
        ConsoleWrite(EqualsSign);
        WriteValue(result, ValueForm::List);
    } else {
        MoveCursor(MarkColumn, uint8_t(i + 3));
        ConsoleWrite(FailureMark);
    }
    BlankToFieldEnd();
}
} // namespace

// So that a shorter value leaves nothing of a longer one.
void BlankToFieldEnd()
{
    uint8_t last = uint8_t(CalcGeometry.W() - 11);
    for (uint8_t col = CursorColumn(); col <= last; ++col) ConsoleWrite(' ');
}

bool IsEmptyFormula(TextView formula) { return SameText(formula, EmptyFormula); }

// At start-up, before the calculator is first opened.
INIT_CODE void InitVariables()
{
    for (uint8_t i = 1; i <= MaxVariables; ++i) {
        Cell(i).Name = char('a' + i - 1);
        EmptyCell(Cell(i));
    }
}

// Only the variables shown; the cells beyond keep what they hold.
void ClearAllVariables()
{
    for (uint8_t i = 1; i <= VisibleVariableCount; ++i) {
        Cell(i).Name = char('a' + i - 1);
        EmptyCell(Cell(i));
    }
}

void ClearVariable(uint8_t i) { EmptyCell(Cell(i)); }

// The text is never longer than the input field, so all of it fits.
void StoreVariable(uint8_t i, const Real64& value, TextView formula)
{
    Cell(i).Value = value;
    Cell(i).Formula.Assign(formula);
}

void RecomputeVariable(uint8_t i)
{
    uint8_t col = CursorColumn();
    if (IsEmptyFormula(Cell(i).Formula)) return;
    Reevaluate(i);
    MoveCursor(col, uint8_t(i + 3));
}

// One pass in index order with the values stored at each moment: a formula
// naming a variable further down sees its value from before the pass.
void RecomputeOthers(uint8_t e)
{
    for (uint8_t k = 1; k <= VisibleVariableCount; ++k)
        if (k != e && !IsEmptyFormula(Cell(k).Formula)) Reevaluate(k);
}

void ShowVariableRow(uint8_t i)
{
    MoveCursor(ValueColumn, uint8_t(i + 3));
    ConsoleWrite(EqualsSign);
    WriteValue(Cell(i).Value, ValueForm::List);
    BlankToFieldEnd();
}

void ShowVariableInfo(uint8_t i)
{
    const VariableCell& c = Cell(i);
    uint8_t col = CursorColumnAbs(), row = CursorRowAbs();
    area::InfoStrip();
    area::Colours(CalcSettings.InfoBackground, CalcSettings.InfoText);
    ClearWindow();
    MoveCursor(2, 1);
    ConsoleWrite(c.Name);
    ConsoleWrite(Label);
    ConsoleWrite(c.Formula);
    MoveCursor(2, 2);
    ConsoleWrite(c.Name);
    ConsoleWrite(Label);
    WriteValue(c.Value, ValueForm::Strip);
    area::InnerArea();
    area::MainColours();
    MoveCursorAbs(col, row);
}
