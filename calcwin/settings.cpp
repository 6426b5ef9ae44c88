// The calculator's settings and the window geometry derived from them.
#include "calcwin/calcwin.h"

// Built in: the values the pop-up menu writes, and the divider colour,
// which only this block sets.
CalcSettingsBlock CalcSettings = {
    0, 15, 0, 15, 7, 11,   // list and reference panel colours
    0x07, 0x0B,            // frame and title attributes
    14, 7, 11, 0,          // information strip
    14, 7, 11, 0,          // input line
    7,                     // RuleColour
    12,                    // ErrorText
    14, 66, 5, 20,         // frame (14,5)-(66,20)
    5,                     // Decimals
};

CalcGeometryBlock CalcGeometry;

void ComputeCalcGeometry()
{
    const CalcSettingsBlock& s = CalcSettings;
    CalcGeometryBlock& g = CalcGeometry;
    g.X1 = s.WindowLeft;
    g.Y1 = uint8_t(s.WindowTop + 3);
    g.X2 = uint8_t(s.WindowRight - 12);
    g.Y2 = s.WindowBottom;
    // Room for the list, the reference panel and ten variables on a 25-row
    // screen; anything else gets the built-in corners, frame (10,4)-(62,18).
    if (g.X2 - g.X1 < 40 || g.X2 > 73 || g.X1 < 1 || g.Y1 < 5 || g.Y2 > 25 || g.Y2 - g.Y1 < 11) {
        g.X1 = 10;
        g.X2 = 50;
        g.Y1 = 7;
        g.Y2 = 18;
    }
    VisibleVariableCount = uint8_t(g.Y2 - g.Y1 - 1);
    FormulaFieldLength = uint8_t(g.X2 - g.X1 + 2);
    g.DisplayDecimals = s.Decimals < 10 ? s.Decimals : 10;
}
