#include "base/variable_table.h"

VariableCell VariableTable[MaxVariables];

// The values the pop-up menu's window corners give, until the window has
// been drawn once and computed them.
uint8_t VisibleVariableCount = 11;
uint8_t FormulaFieldLength = 42;
