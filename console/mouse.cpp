// The mouse driver's functions used here: 0 reset (AX = FFFFh when a driver
// is there), 1 show and 2 hide the pointer, 7 and 8 the horizontal and
// vertical limits in virtual-screen pixels. In the text modes a cell is 8
// pixels high and 8 wide (16 on the 40-column screens).
#include "console/mouse.h"
#include "console/console.h"
#include "platform/exit.h"
#include "platform/platform.h"

bool MousePresent;
bool MouseVisible;
MouseRange MouseLimits;

namespace {
constexpr uint8_t MouseVector = 0x33;

// Between HideProgramPointer and ShowProgramPointer.
bool ProgramPointerHidden;

void MouseCall(uint16_t function, uint16_t cx = 0, uint16_t dx = 0, Regs* out = nullptr)
{
    Regs r;
    InitRegs(r);
    r.ax = function;
    r.cx = cx;
    r.dx = dx;
    intcall(MouseVector, r, out);
}

// DOS before 6 leaves the vector null when no driver is loaded; calling it
// would jump to 0000:0000.
bool VectorSet()
{
    return PeekWord(0, MouseVector * 4) != 0 || PeekWord(0, MouseVector * 4 + 2) != 0;
}
} // namespace

void ResetMouse()
{
    MousePresent = false;
    MouseVisible = false;
    if (!VectorSet()) return;
    Regs r;
    MouseCall(0x0000, 0, 0, &r);
    MousePresent = r.ax == 0xFFFF;
}

INIT_CODE void InitMouse()
{
    ResetMouse();
    if (!MousePresent) return;
    SetMouseRange(1, 1, ScreenColumns, ScreenRows);
    AddExitStep(ResetMouse);
}

INIT_CODE void SetMouseRange(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2)
{
    if (!(x1 <= x2 && x2 <= ScreenColumns && y1 <= y2 && y2 <= ScreenRows)) return;
    MouseLimits = {x1, y1, x2, y2};
    uint16_t w = ScreenColumns >= 80 ? 8 : 16;
    MouseCall(0x0007, uint16_t((x1 - 1) * w), uint16_t((x2 - 1) * w));
    MouseCall(0x0008, uint16_t((y1 - 1) * 8), uint16_t((y2 - 1) * 8));
}

void ShowMouse()
{
    if (MouseVisible || !MousePresent) return;
    MouseVisible = true;
    MouseCall(0x0001);
}

void HideMouse()
{
    if (!MouseVisible) return;
    MouseVisible = false;
    if (MousePresent) MouseCall(0x0002);
}

void SetMouseVisible(bool visible)
{
    if (visible)
        ShowMouse();
    else
        HideMouse();
}

// A driver draws its pointer into video memory itself: it keeps the cell
// under the pointer and writes it back when the mouse moves. Over a pop-up
// it would draw on the pop-up's cells and later write the program's old
// cell into them, or a cell of the pop-up into the program's screen. Hidden
// for the whole pop-up, the pointer's cell is the program's again before
// the pop-up saves the screen, and the driver draws nothing until the
// screen is the program's once more.
//
// Function 2 lowers the driver's visibility counter and function 1 raises
// it again, never above "shown": a pointer the program keeps hidden stays
// hidden. MousePresent means the reset answered, so vector 33h leads to a
// handler and the resident manager's busy wrapper is on it: no pop-up
// starts while the interrupted program is inside the driver. A driver
// loaded after this program is not called: nothing would tell whether the
// program had been interrupted inside it.
void HideProgramPointer()
{
    if (!MousePresent || ProgramPointerHidden) return;
    ProgramPointerHidden = true;
    MouseCall(0x0002);
}

void ShowProgramPointer()
{
    if (!ProgramPointerHidden) return;
    ProgramPointerHidden = false;
    MouseCall(0x0001);
}
