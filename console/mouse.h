// The mouse driver, interrupt 33h: detected and reset at start-up, the
// pointer kept to the text screen, reset again when the program ends with
// an exit code; the pointer hidden or shown on request; the interrupted
// program's pointer hidden while a pop-up has the screen.
#pragma once
#include <cstdint>

extern bool MousePresent;   // a driver answered the reset
extern bool MouseVisible;   // this program has the pointer shown

// The pointer range last set, text cells, 1-based.
struct MouseRange {
    uint8_t left, top, right, bottom;
};
extern MouseRange MouseLimits;

void ResetMouse();
void InitMouse();
void SetMouseRange(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);   // start-up only
void ShowMouse();
void HideMouse();
void SetMouseVisible(bool visible);

// The interrupted program's pointer, taken off the screen for a pop-up and
// put back after it (functions 2 and 1), leaving the driver's visibility
// counter as the program had it. MouseVisible is this program's own and
// stays as it is.
void HideProgramPointer();
void ShowProgramPointer();
