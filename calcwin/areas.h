// Inside the calculator window: its areas as console windows, and its
// colour pairs. The inner area, the information strip (its top two rows)
// and the variable list (its left part) share their top-left cell, so
// positions in the inner area are positions in the other two as well.
#pragma once
#include "calcwin/calcwin.h"
#include "console/console.h"

namespace area {
void InnerArea();
void InfoStrip();
void VariableList();
void Colours(uint8_t background, uint8_t text);
void MainColours();
} // namespace area

// Blanks from the cursor to the end of a list row's value field, inner
// column W - 11.
void BlankToFieldEnd();
