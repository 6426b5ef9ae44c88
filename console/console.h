// Console services: the text screen, the cursor, windows and attributes,
// and text output at the cursor. Coordinates are 1-based; "Abs" means
// screen-absolute, otherwise relative to the current window.
#pragma once
#include <cstdint>
#include "base/counted_string.h"

using TextAttr = uint8_t;

extern TextAttr CurrentAttr;
extern uint8_t VideoMode;
extern uint8_t ScreenColumns;
extern uint8_t ScreenRows;
extern bool IsTextMode;
extern uint8_t HerculesKind;   // 0 none, 1 Hercules, 2 Hercules Plus, 3 InColor

// The current window, screen-absolute corners.
struct ConsoleWindow {
    uint8_t left, top, right, bottom;
};
extern ConsoleWindow Window;

void InitConsole();
void RefreshVideoState();

void SetBright();
void SetDim();

void MoveCursorAbs(uint8_t col, uint8_t row);
uint8_t CursorColumnAbs();
uint8_t CursorRowAbs();

// Text at the cursor in CurrentAttr. CR, LF, BS and BEL act; LF at the
// window's bottom scrolls the window; text wraps at its right edge.
void ConsoleWrite(char c);
void ConsoleWrite(TextView s);
void ConsoleWriteLine();

// The segment of the text screen in the current mode.
uint16_t VideoSegment();
