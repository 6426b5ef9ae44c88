// The mouse layer against the emulated machine's mouse driver on interrupt
// 33h, which logs every call: present, absent (null vector) and silent (a
// vector that answers nothing).
#include <gtest/gtest.h>
#include <vector>
#include "console/console.h"
#include "console/mouse.h"
#include "platform/exit.h"
#include "platform/platform.h"
#include "emu/host/host_machine.h"

namespace {

emu::Machine& M() { return host::TheMachine(); }

struct Call {
    uint16_t ax, cx, dx;
    bool operator==(const Call& o) const { return ax == o.ax && cx == o.cx && dx == o.dx; }
};
std::ostream& operator<<(std::ostream& os, const Call& c)
{
    return os << "{" << c.ax << "," << c.cx << "," << c.dx << "}";
}

std::vector<Call> Calls()
{
    std::vector<Call> calls;
    for (const emu::MouseCall& c : M().MouseCalls()) calls.push_back({c.ax, c.cx, c.dx});
    M().ClearMouseCalls();
    return calls;
}

void PowerOn(emu::MouseKind mouse, uint8_t videoMode = 3)
{
    emu::MachineConfig config;
    config.mouse = mouse;
    config.videoMode = videoMode;
    M().Reset(config);
    InitConsole();
    RunExitSteps();   // nothing left over from another test
    M().ClearMouseCalls();
}

TEST(Mouse, WithoutADriverNothingIsCalled)
{
    for (emu::MouseKind kind : {emu::MouseKind::Absent, emu::MouseKind::Silent}) {
        PowerOn(kind);
        InitMouse();
        EXPECT_FALSE(MousePresent);
        ShowMouse();
        HideMouse();
        SetMouseVisible(true);
        EXPECT_FALSE(MouseVisible);
        RunExitSteps();   // no exit step was registered
        EXPECT_TRUE(Calls().empty());
    }
}

TEST(Mouse, PresentDriverIsLimitedShownHiddenAndResetAtExit)
{
    PowerOn(emu::MouseKind::Present);
    InitMouse();
    EXPECT_TRUE(MousePresent);
    EXPECT_FALSE(MouseVisible);
    // 80 x 25 cells of 8 x 8 pixels.
    EXPECT_EQ(Calls(), (std::vector<Call>{{0, 0, 0}, {7, 0, 632}, {8, 0, 192}}));
    EXPECT_EQ(MouseLimits.right, 80);
    EXPECT_EQ(MouseLimits.bottom, 25);

    ShowMouse();
    ShowMouse();
    EXPECT_TRUE(MouseVisible);
    SetMouseVisible(false);
    HideMouse();
    EXPECT_FALSE(MouseVisible);
    EXPECT_EQ(Calls(), (std::vector<Call>{{1, 0, 0}, {2, 0, 0}}));

    SetMouseRange(10, 5, 9, 6);    // x1 > x2
    SetMouseRange(1, 1, 81, 25);   // beyond the screen
    SetMouseRange(1, 6, 80, 5);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(MouseLimits.left, 1);
    SetMouseRange(11, 2, 70, 4);
    EXPECT_EQ(Calls(), (std::vector<Call>{{7, 80, 552}, {8, 8, 24}}));

    ShowMouse();
    RunExitSteps();   // the program ends with an exit code: the driver is reset
    EXPECT_EQ(Calls(), (std::vector<Call>{{1, 0, 0}, {0, 0, 0}}));
    EXPECT_FALSE(MouseVisible);
}

// What the interrupted program itself asks of the driver.
void ProgramCalls(uint16_t function)
{
    Regs r;
    InitRegs(r);
    r.ax = function;
    intcall(0x33, r, &r);
}

// The pop-up hides the interrupted program's pointer and shows it again,
// each once: the driver's counter comes back to where the program had it,
// the pointer's cell to its own colours while hidden, and this program's
// own MouseVisible stays false.
TEST(Mouse, TheProgramsPointerIsHiddenForAPopUpAndGivenBack)
{
    const struct {
        const char* program;
        std::vector<uint16_t> calls;   // the program's own, after the reset
        int counter;                   // the driver's, before and after the pop-up
    } cases[] = {
        {"shows its pointer", {1}, 0},
        {"never shows it", {}, -1},
        {"shows and hides it again", {1, 2}, -1},
        {"hides it twice", {2}, -2},
    };
    for (const auto& c : cases) {
        PowerOn(emu::MouseKind::Present);
        InitMouse();
        for (uint16_t f : c.calls) ProgramCalls(f);
        ASSERT_EQ(M().Pointer().counter, c.counter) << c.program;
        int row = M().Pointer().y / 8 + 1, col = M().Pointer().x / 8 + 1;
        uint8_t plain = 0x07, shown = c.counter == 0 ? 0x70 : plain;
        EXPECT_EQ(M().AttrAt(row, col), shown) << c.program;
        Calls();

        HideProgramPointer();
        HideProgramPointer();   // once is enough: the counter goes down by one
        EXPECT_EQ(M().Pointer().counter, c.counter - 1) << c.program;
        EXPECT_EQ(M().AttrAt(row, col), plain) << c.program;
        ShowProgramPointer();
        ShowProgramPointer();
        EXPECT_EQ(M().Pointer().counter, c.counter) << c.program;
        EXPECT_EQ(M().AttrAt(row, col), shown) << c.program;
        EXPECT_EQ(Calls(), (std::vector<Call>{{2, 0, 0}, {1, 0, 0}})) << c.program;
        EXPECT_FALSE(MouseVisible);
        RunExitSteps();
    }

    // Without a driver nothing is called, and a show without a hide calls nothing.
    for (emu::MouseKind kind : {emu::MouseKind::Absent, emu::MouseKind::Silent}) {
        PowerOn(kind);
        InitMouse();
        HideProgramPointer();
        ShowProgramPointer();
        EXPECT_TRUE(Calls().empty());
    }
    PowerOn(emu::MouseKind::Present);
    InitMouse();
    Calls();
    ShowProgramPointer();
    EXPECT_TRUE(Calls().empty());
    RunExitSteps();
}

TEST(Mouse, FortyColumnCellsAreSixteenPixelsWide)
{
    PowerOn(emu::MouseKind::Present, 1);
    InitMouse();
    EXPECT_EQ(Calls(), (std::vector<Call>{{0, 0, 0}, {7, 0, 624}, {8, 0, 192}}));
    RunExitSteps();
}

} // namespace
