// The mouse layer against the emulated machine's mouse driver on interrupt
// 33h, which logs every call: present, absent (null vector) and silent (a
// vector that answers nothing).
#include <gtest/gtest.h>
#include <vector>
#include "console/console.h"
#include "console/mouse.h"
#include "platform/exit.h"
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

TEST(Mouse, FortyColumnCellsAreSixteenPixelsWide)
{
    PowerOn(emu::MouseKind::Present, 1);
    InitMouse();
    EXPECT_EQ(Calls(), (std::vector<Call>{{0, 0, 0}, {7, 0, 624}, {8, 0, 192}}));
    RunExitSteps();
}

} // namespace
