// The calculator window: frame, reference panel and variable list, drawn
// over the rectangle the pop-up menu has saved.
#include "calcwin/areas.h"
#include "calcwin/window_state.h"

namespace calc {
bool RestorePosition;
uint8_t RememberedColumn, RememberedRow;
} // namespace calc

namespace {
constexpr auto Title = MakeString("КАЛЬКУЛЯТОР");
constexpr auto FunctionsHeading = MakeString("ДОП. ФУНКЦИИ");
constexpr auto OperationsHeading = MakeString("ОПЕРАЦИИ");
constexpr auto RuleLeft = MakeString("═══ ");
constexpr auto RuleRight = MakeString(" ═══");
constexpr char DoubleRule = "═"[0];
constexpr char DividerDown = "╦"[0];
constexpr char Divider = "║"[0];
constexpr char DividerRight = "╠"[0];
constexpr char DividerEnd = "╚"[0];

// The function names, eight lines of 12 characters from panel column 4.
constexpr ShortString<12> FunctionLines[8] = {
    MakeString("sin cos tg  "),
    MakeString("ctg arcsin  "),
    MakeString("arccos arctg"),
    MakeString("arcctg sqr  "),
    MakeString("sqrt exp    "),
    MakeString("ln lg abs   "),
    MakeString("trunc round "),
    MakeString("rad grad    "),
};
constexpr auto OperatorLine = MakeString("+  -  *  /  ^");

void WriteAt(uint8_t col, uint8_t row, TextView t)
{
    MoveCursor(col, row);
    ConsoleWrite(t);
}

void Repeat(char c, uint8_t count)
{
    for (; count; --count) ConsoleWrite(c);
}

// The reference panel and the divider left of it, in inner coordinates:
// the panel runs from column W - 8 to the right edge, W + 11.
void DrawReferencePanel()
{
    const CalcSettingsBlock& s = CalcSettings;
    uint8_t w = CalcGeometry.W();
    SetForeground(s.RuleColour);
    WriteAt(uint8_t(w - 8), 3, RuleLeft);
    SetForeground(s.HeadingText);
    ConsoleWrite(FunctionsHeading);
    SetForeground(s.RuleColour);
    ConsoleWrite(RuleRight);

    SetForeground(s.PanelText);
    for (uint8_t k = 0; k < 8; ++k) WriteAt(uint8_t(w - 5), uint8_t(4 + k), FunctionLines[k]);

    SetForeground(s.OperationsRule);
    MoveCursor(uint8_t(w - 8), 12);
    Repeat(DoubleRule, 3);
    SetForeground(s.HeadingText);
    WriteAt(uint8_t(w - 4), 12, OperationsHeading);
    SetForeground(s.OperationsRule);
    MoveCursor(uint8_t(w + 5), 12);
    Repeat(DoubleRule, 7);
    SetForeground(s.PanelText);
    WriteAt(uint8_t(w - 5), 13, OperatorLine);

    SetForeground(s.RuleColour);
    uint8_t divider = uint8_t(w - 9);
    for (uint8_t row = 3; row <= 13; ++row) {
        MoveCursor(divider, row);
        ConsoleWrite(row == 3 ? DividerDown : row == 12 ? DividerRight : Divider);
    }
    if (VisibleVariableCount > 11) {   // a taller window: close the panel
        MoveCursor(divider, 14);
        ConsoleWrite(DividerEnd);
        Repeat(DoubleRule, 20);
    }
}

void DrawVariableList()
{
    const CalcSettingsBlock& s = CalcSettings;
    area::VariableList();
    area::MainColours();
    ClearWindow();
    SetForeground(s.RuleColour);
    MoveCursor(1, 3);
    Repeat(DoubleRule, uint8_t(CalcGeometry.W() - 10));
    SetForeground(s.MainText);
    for (uint8_t i = 1; i <= VisibleVariableCount; ++i) {
        MoveCursor(3, uint8_t(i + 3));
        ConsoleWrite(VariableTable[i - 1].Name);
    }
    for (uint8_t i = 1; i <= VisibleVariableCount; ++i) ShowVariableRow(i);
}
} // namespace

void OpenFramedWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t textColour, uint8_t frameAttr,
                      uint8_t titleAttr, TextView title)
{
    SetWindow(x1, y1, x2, y2);
    DrawFramedBox(x1, y1, x2, y2, frameAttr, titleAttr, title);
    SetForeground(textColour);
}

void DrawCalculatorWindow()
{
    const CalcSettingsBlock& s = CalcSettings;
    ComputeCalcGeometry();
    const CalcGeometryBlock& g = CalcGeometry;
    SetCursorHidden();
    area::MainColours();
    OpenFramedWindow(g.X1, uint8_t(g.Y1 - 3), uint8_t(g.X2 + 12), g.Y2, s.MainText, s.FrameAttr, s.TitleAttr, Title);
    area::InnerArea();
    area::Colours(s.PanelBackground, s.PanelText);
    ClearWindow();
    DrawReferencePanel();
    DrawVariableList();
    ShowVariableInfo(1);   // leaves the inner area current, in the main colours
    if (calc::RestorePosition)
        MoveCursor(calc::RememberedColumn, calc::RememberedRow);
    else
        MoveCursor(1, 4);
    ConsoleWrite(SelectionMarker);
    MoveCursor(uint8_t(CursorColumn() - 1), CursorRow());
    calc::RestorePosition = false;
}
