// Console services: the text screen, the cursor, windows and attributes,
// direct cell writes, framed boxes, saved screen rectangles, text output at
// the cursor, the keyboard and the speaker. Coordinates are 1-based; "Abs"
// means screen-absolute, otherwise relative to the current window.
#pragma once
#include <cstdint>
#include "arith/extended.h"
#include "base/counted_string.h"
#include "platform/far_pointer.h"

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

// --- video state --------------------------------------------------------------
void InitConsole();
void RefreshVideoState();
// The segment of the text screen in the current mode.
uint16_t VideoSegment();
// The character of a cell of the active page, screen-absolute.
uint8_t ScreenChar(uint8_t col, uint8_t row);
// Modes 2 and 7 show no colours, but for the Hercules InColor card.
bool IsMonochrome();

// --- cursor -------------------------------------------------------------------
void SetCursorNormal();
void SetCursorHidden();
// pos = row * 256 + column (screen-absolute, 1-based); shape = first scan
// line * 256 + last scan line.
void SaveCursor(uint16_t& pos, uint16_t& shape);
void RestoreCursor(uint16_t pos, uint16_t shape);
// A window-relative move outside the window is ignored; so is an absolute
// move off the screen.
void MoveCursor(uint8_t col, uint8_t row);
void MoveCursorAbs(uint8_t col, uint8_t row);
uint8_t CursorColumn();
uint8_t CursorRow();
uint8_t CursorColumnAbs();
uint8_t CursorRowAbs();

// --- window and attribute -------------------------------------------------------
// Ignored if x1 > x2, y1 > y2 or a corner lies off the screen; otherwise the
// cursor goes to the window's top-left cell.
void SetWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);
// Blanks in CurrentAttr: the whole window (cursor home) / from the cursor to
// the window's right edge (cursor stays).
void ClearWindow();
void ClearToLineEnd();
// Low nibble := c AND 0Fh, blink := c > 15 / bits 4-6 := c AND 7.
void SetForeground(uint8_t c);
void SetBackground(uint8_t c);
void SetBright();
void SetDim();

// --- direct cell writes (the cursor is not moved) --------------------------------
// Screen-absolute; every byte is a cell character (07h shows as a bullet);
// cut at the right edge, nothing off the screen.
void PutText(TextView s, uint8_t row, uint8_t col, TextAttr attr);
// Window-relative; the attribute is mapped to its monochrome equivalent in
// the monochrome modes.
void PutTextInWindow(TextView s, uint8_t row, uint8_t col, TextAttr attr);
// Starts in attrs[0]; the bytes 01h to 03h are not shown but select attrs[1]
// to attrs[3]; the byte of the attribute in force goes back to the one it
// replaced (the marks nest).
void PutTextMarked(TextView s, uint8_t row, uint8_t col, const TextAttr attrs[4]);
// The border of a box, single vertical and double horizontal lines, with the
// title centred on the top edge; the inside is not touched.
void DrawFramedBox(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, TextAttr frameAttr, TextAttr titleAttr,
                   TextView title);

// --- screen rectangles ---------------------------------------------------------------
// The cells (character, attribute) of the rectangle, row by row, to or from
// `buf`. The program keeps no heap, so a request to allocate the buffer
// fails; callers pass their own static buffer with allocate/release false.
bool SaveScreenRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, bool allocate, FarPtr& buf);
void RestoreScreenRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, bool release, FarPtr& buf);

// --- keyboard --------------------------------------------------------------------------
// The BIOS's insert state (bit 7 of 0040:0017), which Ins toggles, is the
// interrupted program's: its editors and DOS's line input show it (DOSBox-X's
// shell as the cursor's shape). From HoldInsertState on, the key services
// below keep it at the value it has now, so an Ins pressed in the pop-up is
// the pop-up's alone, and keep the cursor's shape as the pop-up sets it.
void HoldInsertState();
bool KeyWaiting();
// Scan code * 256 + character; waits, giving DOS its idle call meanwhile.
uint16_t ReadKeyCode();
// The character; an extended key as 0, then its scan code on the next call.
char ReadKeyChar();

// --- speaker ----------------------------------------------------------------------------
// A tone of `hz` on the speaker (nothing for hz <= 18), silence, and a wait
// timed by the system timer, whatever the CPU's speed.
void ToneOn(uint16_t hz);
void ToneOff();
void PauseMs(uint16_t ms);
// Waits until timer channel 0 has run through `clocks` input clocks of
// 1193182 a second, whatever divisor and mode it runs in. One routine for
// the body and the kernel (the refusal beep calls it by this name from
// assembly): in ORBISTRA.COM it lies in the kernel, and the body reaches it
// through the kernel's gate.
extern "C" void WaitTimerClocks(uint32_t clocks);
// A tone of `hz` for `ms` milliseconds, then silence.
void Beep(uint16_t hz, uint16_t ms);

// --- text output at the cursor ---------------------------------------------------
// In CurrentAttr; CR, LF, BS and BEL act; LF at the window's bottom scrolls
// the window; text wraps at its right edge. Numbers are right-aligned in
// `width` (no padding when the text is wider).
void ConsoleWrite(char c);
void ConsoleWrite(TextView s);
void ConsoleWrite(int32_t value, uint8_t width = 0);
// A real: with decimals >= 0 in fixed form (that many digits after the
// point, none and no point for 0); otherwise in scientific form, always 23
// characters: blank or "-", d.dddddddddddddd, "E", sign, four exponent
// digits. The value is first taken to 18 significant digits, then rounded
// half up at the last digit shown.
void ConsoleWrite(const Real64& value, uint8_t width = 0, int8_t decimals = -1);
void ConsoleWriteLine();
// The texts of the two number writes above, without the padding to a width.
using NumberText = ShortString<64>;
void FormatInt(int32_t value, NumberText& out);
void FormatReal(const Real64& value, int8_t decimals, NumberText& out);

// --- DOS standard output (the .COM only) ------------------------------------------
// Through DOS (handle 1, function 40h), so that the user may send it to a
// file or a pipe (ORBISTRA /? > HELP.TXT, ORBISTRA /? | MORE); on the
// screen DOS writes it at the cursor in the attribute found there.
void StdOutWrite(const char* text, uint16_t length);
void StdOutWrite(TextView s);
void StdOutWriteLine();

// --- the start's texts at the DOS prompt -----------------------------------------
// Asks DOS for its active code page, once, before the first text (the .COM only).
void ChoosePromptLetters();
// True under a code page other than 866 and 808 that DOS named: the texts
// at the prompt then go out in Latin letters, through StdOutWrite and
// PromptConsoleWrite alike.
bool PromptInLatin();
// ConsoleWrite for the start's lines that stay on the screen (the .COM only).
void PromptConsoleWrite(TextView s);
// The spelling of code page 866 character `ch` on a screen of another code
// page into `out` (1 to 4 characters; its length returned): a Cyrillic
// letter or sign that code page 437 draws otherwise in ASCII letters, any
// other character as it is. `next` is the character after it (0 at the
// end), so that a capital in a word of capitals is all capitals.
uint8_t SpellInLatin(uint8_t ch, uint8_t next, char out[4]);
// `text` spelled so through `write`, in pieces of at most 64 characters. A
// line that the spelling takes past 79 characters (counted from the start
// of `text`) is broken at the blank before the word that would pass them.
void WriteInLatin(const char* text, uint16_t length, void (*write)(const char*, uint16_t));
