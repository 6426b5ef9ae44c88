// The calculator window: frame, reference panel and variable list, drawn
// over the rectangle the pop-up menu has saved.
#include "calcwin/areas.h"
#include "calcwin/window_state.h"
#include <cstddef>

namespace calc {
bool RestorePosition;
uint8_t RememberedColumn, RememberedRow;
} // namespace calc

namespace {
constexpr auto Title = MakeString("КАЛЬКУЛЯТОР");
constexpr char DoubleRule = "═"[0];
constexpr char DividerEnd = "╚"[0];

// The reference panel's texts, in inner coordinates: columns from W, the
// colour by its field in the settings.
struct PanelText {
    int8_t column;   // W + column
    uint8_t row;
    uint8_t colour;  // offset of the colour's field in CalcSettingsBlock
    TextView text;
};

template <unsigned M>
constexpr TextView Text(const char (&s)[M])
{
    return TextView{s, uint8_t(M - 1)};
}

#define COLOUR(field) uint8_t(offsetof(CalcSettingsBlock, field))
constexpr PanelText Panel[] = {
    {-8, 3, COLOUR(RuleColour), Text("═══ ")},
    {-4, 3, COLOUR(HeadingText), Text("ДОП. ФУНКЦИИ")},
    {8, 3, COLOUR(RuleColour), Text(" ═══")},            // to the right edge
    {-5, 4, COLOUR(PanelText), Text("sin cos tg  ")},
    {-5, 5, COLOUR(PanelText), Text("ctg arcsin  ")},
    {-5, 6, COLOUR(PanelText), Text("arccos arctg")},
    {-5, 7, COLOUR(PanelText), Text("arcctg sqr  ")},
    {-5, 8, COLOUR(PanelText), Text("sqrt exp    ")},
    {-5, 9, COLOUR(PanelText), Text("ln lg abs   ")},
    {-5, 10, COLOUR(PanelText), Text("trunc round ")},
    {-5, 11, COLOUR(PanelText), Text("rad grad    ")},
    {-8, 12, COLOUR(OperationsRule), Text("═══")},          // W - 5 stays blank
    {-4, 12, COLOUR(HeadingText), Text("ОПЕРАЦИИ")},        // W + 4 stays blank
    {5, 12, COLOUR(OperationsRule), Text("═══════")},       // to the right edge
    {-5, 13, COLOUR(PanelText), Text("+  -  *  /  ^")},
};
// The divider, column W - 9, rows 3 to 13: it meets the rules of rows 3 and 12.
constexpr auto Divider = MakeString("╦║║║║║║║║╠║");
#undef COLOUR

uint8_t ColourOf(uint8_t field) { return reinterpret_cast<const uint8_t*>(&CalcSettings)[field]; }

void WriteAt(uint8_t col, uint8_t row, TextView t)
{
    MoveCursor(col, row);
    ConsoleWrite(t);
}

void Repeat(char c, uint8_t count)
{
    for (; count; --count) ConsoleWrite(c);
}

// The reference panel and the divider left of it: the panel runs from
// inner column W - 8 to the right edge, W + 11.
void DrawReferencePanel()
{
    uint8_t w = CalcGeometry.W();
    for (const PanelText& t : Panel) {
        SetForeground(ColourOf(t.colour));
        WriteAt(uint8_t(w + t.column), t.row, t.text);
    }
    SetForeground(CalcSettings.RuleColour);
    uint8_t divider = uint8_t(w - 9);
    for (uint8_t k = 0; k < Divider.length; ++k) {
        MoveCursor(divider, uint8_t(3 + k));
        ConsoleWrite(Divider.chars[k]);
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
