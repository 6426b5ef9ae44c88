// Inside the calculator window: its areas as console windows, and its
// colour pairs. The inner area, the information strip (its top two rows)
// and the variable list (its left part) share their top-left cell, so
// positions in the inner area are positions in the other two as well.
#pragma once
#include "calcwin/calcwin.h"
#include "console/console.h"

namespace area {
inline void InnerArea()
{
    const CalcGeometryBlock& g = CalcGeometry;
    SetWindow(uint8_t(g.X1 + 1), uint8_t(g.Y1 - 2), uint8_t(g.X2 + 11), uint8_t(g.Y2 - 1));
}

inline void InfoStrip()
{
    const CalcGeometryBlock& g = CalcGeometry;
    SetWindow(uint8_t(g.X1 + 1), uint8_t(g.Y1 - 2), uint8_t(g.X2 + 11), uint8_t(g.Y1 - 1));
}

inline void VariableList()
{
    const CalcGeometryBlock& g = CalcGeometry;
    SetWindow(uint8_t(g.X1 + 1), uint8_t(g.Y1 - 2), uint8_t(g.X2 - 10), uint8_t(g.Y2 - 1));
}

inline void Colours(uint8_t background, uint8_t text)
{
    SetBackground(background);
    SetForeground(text);
}

inline void MainColours() { Colours(CalcSettings.MainBackground, CalcSettings.MainText); }
} // namespace area

// Blanks from the cursor to the end of a list row's value field, inner
// column W - 11.
void BlankToFieldEnd();

// The beeps of the window and the editor.
inline void Beep(uint16_t hz, uint16_t ms)
{
    ToneOn(hz);
    PauseMs(ms);
    ToneOff();
}
