// The calculator's memory: 24 variables a to x, each a formula as typed and
// the value it last evaluated to. Static for the life of the resident
// program, so the variables survive from one pop-up to the next. The window
// writes the table; the expression engine reads only the values.
#pragma once
#include <cstdint>
#include "arith/extended.h"
#include "base/counted_string.h"

constexpr int MaxVariables = 24;

#pragma pack(push, 1)
struct VariableCell {
    char Name;               // 'a' + index - 1
    Real64 Value;            // last value
    CountedString Formula;   // as accepted by the editor, or "ПУСТО"
};
#pragma pack(pop)
static_assert(sizeof(VariableCell) == 265, "a variable cell is 265 bytes");

// Index 1 to 24 as the window counts them: VariableTable[i - 1].
extern VariableCell VariableTable[MaxVariables];

// Derived from the window's corners each time the window is drawn: the
// variables shown and usable, and the longest formula the editor takes.
extern uint8_t VisibleVariableCount;
extern uint8_t FormulaFieldLength;
