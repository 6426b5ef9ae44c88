#include "shell/calc_settings.h"
#include "calcwin/calcwin.h"

namespace {
// The calculator's frame in the menu. ComputeCalcGeometry makes of it
// 11 variable rows and a field of 42 columns, what the resident program's
// variable table holds (base/variable_table.h).
constexpr uint8_t Left = 14, Right = 66, Top = 5, Bottom = 20;
static_assert(Bottom - (Top + 3) - 1 <= MaxVariables, "a row for every variable of the table");
static_assert((Right - 12) - Left + 2 <= MaxFormulaLength, "the field's formula fits in a cell");
} // namespace

void WriteMenuCalcSettings()
{
    CalcSettingsBlock& s = CalcSettings;
    s.MainBackground = 0;
    s.MainText = 15;
    s.PanelBackground = 0;
    s.PanelText = 15;
    s.OperationsRule = 7;
    s.HeadingText = 11;
    s.FrameAttr = 7;
    s.TitleAttr = 11;
    s.InfoText = 14;
    s.ReservedColour10 = 7;
    s.ReservedColour11 = 11;
    s.InfoBackground = 0;
    s.EditText = 14;
    s.ReservedColour14 = 7;
    s.ReservedColour15 = 11;
    s.EditBackground = 0;
    s.ErrorText = 12;
    s.WindowLeft = Left;
    s.WindowRight = Right;
    s.WindowTop = Top;
    s.WindowBottom = Bottom;
    s.Decimals = 5;
}
