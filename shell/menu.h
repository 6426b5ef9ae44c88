// The pop-up menu: four lines at the top of the interrupted program's
// screen, opening the calculator (C), unloading the resident copy (D) or
// leaving (Esc), with every cell and the cursor put back when it closes.
#pragma once
#include <cstdint>
#include "console/console.h"
#include "platform/far_pointer.h"

extern TextAttr MenuNormalAttr, MenuHighlightAttr, MenuTitleAttr;
extern TextAttr StatusAttrs[4];

// The screen under the menu (columns 10 to 70, rows 1 to 4) and under the
// calculator (columns 14 to 66, rows 5 to 20), cells of two bytes, and the
// references to them that start-up sets.
extern uint8_t MenuScreenSave[61 * 4 * 2];
extern uint8_t CalcScreenSave[53 * 16 * 2];
extern FarPtr MenuSaveRef, CalcSaveRef;

// The pop-up procedure registered for the hot key.
STACK_ARGS void PopUpMenu(FarPtr registers);

// The menu's beep: 400 Hz for 400 ms.
void Beep();
uint16_t WaitKeyCode();
void ChooseMenuColours();
void DrawMenu();
void ClearMessageLine();
void ShowMessage(TextView text);
void ShowMessageAndWait(TextView text);
// True when the calculator was left with F2 (its value in ValueToType).
bool OpenCalculator();
extern NumberText ValueToType;
