// The calculator window's areas as console windows, and its colours.
#include "calcwin/areas.h"

void area::InnerArea()
{
    const CalcGeometryBlock& g = CalcGeometry;
    // One cell inside the frame, which runs from (X1, Y1-3) to (X2+12, Y2), so the border lies
    // outside the window.
    SetWindow(uint8_t(g.X1 + 1), uint8_t(g.Y1 - 2), uint8_t(g.X2 + 11), uint8_t(g.Y2 - 1));
}

void area::InfoStrip()
{
    const CalcGeometryBlock& g = CalcGeometry;
    SetWindow(uint8_t(g.X1 + 1), uint8_t(g.Y1 - 2), uint8_t(g.X2 + 11), uint8_t(g.Y1 - 1));
}

void area::VariableList()
{
    const CalcGeometryBlock& g = CalcGeometry;
    // Ends 21 columns left of the inner area's right edge, X2 + 11, but on the same bottom row.
    SetWindow(uint8_t(g.X1 + 1), uint8_t(g.Y1 - 2), uint8_t(g.X2 - 10), uint8_t(g.Y2 - 1));
}

void area::Colours(uint8_t background, uint8_t text)
{
    SetBackground(background);
    SetForeground(text);
}

void area::MainColours() { Colours(CalcSettings.MainBackground, CalcSettings.MainText); }
