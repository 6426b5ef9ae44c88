/*
 * Resets the shared CalcSettings block to constants each time the menu opens the calculator, so
 * earlier values there do not carry over.
 */
#include "shell/calc_settings.h"
#include "calcwin/calcwin.h"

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
    // These corners must stay those of the rectangle OpenCalculator saves: 53 columns by 16 rows,
    // the size of CalcScreenSave.
    s.WindowLeft = 14;
    s.WindowRight = 66;
    s.WindowTop = 5;
    s.WindowBottom = 20;
    s.Decimals = 5;
}
