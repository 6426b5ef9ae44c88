// The calculator's memory: variables a, b, c, ..., each a formula as typed
// and the value it last evaluated to. Static for the life of the resident
// program, so the variables survive from one pop-up to the next. The window
// writes the table; the expression engine reads only the values.
//
// Only cells that some window can show are kept: the corners the window
// accepts (ComputeCalcGeometry) give at most 19 variable rows and an input
// field of at most 74 columns. A letter beyond the rows shown is no
// variable to the engine, so a cell no window shows is never named, written
// or read.
//
// The resident program (ORBIS_RESIDENT_PROGRAM, ORBISTRA.COM's objects)
// opens one window only, the pop-up menu's (frame (14,5)-(66,20),
// shell/calc_settings.cpp): 11 rows, a to k, and a field of 42 columns,
// so its table holds those and no more; every byte of it stays resident.
// The host build and the other 16-bit programs keep room for every window
// the calculator accepts.
#pragma once
#include <cstdint>
#include "arith/extended.h"
#include "base/counted_string.h"

#if defined(ORBIS_RESIDENT_PROGRAM)
constexpr int MaxVariables = 11;        // letters a to k
constexpr int MaxFormulaLength = 42;    // the menu's input field
#else
constexpr int MaxVariables = 19;        // letters a to s
constexpr int MaxFormulaLength = 74;    // the widest input field
#endif

using FormulaText = ShortString<MaxFormulaLength>;

// The value comes first, so that it lies on its natural boundary in every
// cell: the code reads it through references, which an unaligned member
// of a packed structure would not allow.
struct VariableCell {
    Real64 Value;            // last value
    char Name;               // 'a' + index - 1
    FormulaText Formula;     // as accepted by the editor, or "ПУСТО"
};
#if ORBIS_DOS
static_assert(sizeof(VariableCell) == 8 + 1 + 1 + MaxFormulaLength, "value, name, length byte, text");
#endif

// Index 1 to MaxVariables as the window counts them: VariableTable[i - 1].
extern VariableCell VariableTable[MaxVariables];

// Derived from the window's corners each time the window is drawn: the
// variables shown and usable (at most MaxVariables), and the longest
// formula the editor takes (at most MaxFormulaLength).
extern uint8_t VisibleVariableCount;
extern uint8_t FormulaFieldLength;
