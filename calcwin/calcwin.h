// The calculator window: its settings and geometry, the window and its key
// loop, the formula editor, the error message line, the variables' list
// rows and information strip, and the display rule for values.
#pragma once
#include <cstdint>
#include "arith/extended.h"
#include "base/counted_string.h"
#include "base/variable_table.h"
#include "console/console.h"

// The 23 setting bytes, in this order. The pop-up menu writes all but
// RuleColour before each call of RunCalculator. Colours are console colour
// numbers (foreground 0-15, background 0-7); FrameAttr and TitleAttr are
// whole attribute bytes; the window corners are screen-absolute.
#pragma pack(push, 1)
struct CalcSettingsBlock {
    uint8_t MainBackground;    // variable list, and in force during the key loop
    uint8_t MainText;
    uint8_t PanelBackground;   // the whole inner area at first; the reference panel
    uint8_t PanelText;
    uint8_t OperationsRule;    // the rules either side of the operations heading
    uint8_t HeadingText;
    uint8_t FrameAttr;
    uint8_t TitleAttr;
    uint8_t InfoText;          // the information strip showing a variable
    uint8_t ReservedColour10;  // read by no part of the calculator
    uint8_t ReservedColour11;
    uint8_t InfoBackground;
    uint8_t EditText;          // the input line and its messages
    uint8_t ReservedColour14;
    uint8_t ReservedColour15;
    uint8_t EditBackground;
    uint8_t RuleColour;        // divider lines; not written by the menu
    uint8_t ErrorText;
    uint8_t WindowLeft;        // the frame's corners
    uint8_t WindowRight;
    uint8_t WindowTop;
    uint8_t WindowBottom;
    uint8_t Decimals;          // for values that are not whole numbers
};
#pragma pack(pop)
static_assert(sizeof(CalcSettingsBlock) == 23, "the calculator's settings are 23 bytes");

extern CalcSettingsBlock CalcSettings;

// Derived from CalcSettings at every (re)draw, screen-absolute, 1-based: the
// calculator area (the frame is (X1, Y1-3)-(X2+12, Y2)) and the decimals
// shown. VisibleVariableCount and FormulaFieldLength (base/variable_table.h) are
// set with it.
struct CalcGeometryBlock {
    uint8_t X1, Y1, X2, Y2;
    uint8_t DisplayDecimals;
    uint8_t W() const { return uint8_t(X2 - X1); }
};
extern CalcGeometryBlock CalcGeometry;

void ComputeCalcGeometry();

// --- the window -----------------------------------------------------------------
// Draws the window over the rectangle the caller has saved and runs the key
// loop until Esc or F2; then leaves exitTextColour on exitBackground in force
// and the cursor visible. The caller restores the rectangle and the cursor.
// True after F2: `typed` holds the selected variable's value as its list row
// shows it, blanks left out, for the interrupted program.
bool RunCalculator(uint8_t exitTextColour, uint8_t exitBackground, NumberText& typed);
void DrawCalculatorWindow();
void OpenFramedWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t textColour, uint8_t frameAttr,
                      uint8_t titleAttr, TextView title);
// Blanks the cell left of (column, row), screen-absolute, and keeps the
// cursor; beeps instead when the position is off the usable screen.
void EraseOldMarker(uint8_t column, uint8_t row);

constexpr char SelectionMarker = 0x10;   // a right-pointing triangle

// --- the formula editor and its error line ----------------------------------------
// Edits the formula of the variable on the cursor's row (inner row - 3)
// until a text is accepted, stores formula and value in its cell, and
// returns them with the cursor back where it was, hidden.
void EditFormula(Real64& value, FormulaText& text);
// The variable being edited, 1-based (its letter labels the input line).
extern uint8_t EditedVariable;
// The message of an error code in the strip's first row, until Esc.
void ShowEngineError(uint8_t code);

// --- variables ---------------------------------------------------------------------
inline constexpr auto EmptyFormula = MakeString("ПУСТО");
bool IsEmptyFormula(TextView formula);

void InitVariables();
void ClearAllVariables();
void ClearVariable(uint8_t i);
// The editor's accepted formula and its value into cell i.
void StoreVariable(uint8_t i, const Real64& value, TextView formula);
void RecomputeVariable(uint8_t i);
void RecomputeOthers(uint8_t e);
void ShowVariableRow(uint8_t i);
void ShowVariableInfo(uint8_t i);

enum class ValueForm : uint8_t { List, Strip };
// A value at the cursor: whole, fixed with DisplayDecimals, or scientific
// beyond 2147483647 in magnitude (from 2147483647 on in the strip).
void WriteValue(const Real64& v, ValueForm form);
// The same text, kept instead of written.
void FormatValue(const Real64& v, ValueForm form, NumberText& out);
