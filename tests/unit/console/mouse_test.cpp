// The mouse layer against a mouse driver on interrupt 33h, played by the
// host in the emulated machine's place, and without one.
#include <gtest/gtest.h>
#include <vector>
#include "console/console.h"
#include "console/mouse.h"
#include "platform/exit.h"
#include "platform/host/host_machine.h"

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

struct Mouse : ::testing::Test {
    std::vector<Call> calls;

    void SetUp() override
    {
        M().Reset();
        InitConsole();
        RunExitSteps();   // nothing left over from another test
    }
    void TearDown() override { host::HookInterrupt(0x33, nullptr); }

    // A driver at some address in the vector table; `answer` is its reply to
    // the reset (FFFFh: installed).
    void InstallDriver(uint16_t answer)
    {
        M().Write16(0x33 * 4, 0x0100);
        M().Write16(0x33 * 4 + 2, 0xC800);
        Listen(answer);
    }
    // Calls are logged even through a null vector, which the program must
    // never call.
    void Listen(uint16_t answer)
    {
        host::HookInterrupt(0x33, [this, answer](Regs& r) {
            calls.push_back({r.ax, r.cx, r.dx});
            if (r.ax == 0) r.ax = answer;
        });
    }
};

TEST_F(Mouse, WithoutADriverNothingIsCalled)
{
    Listen(0xFFFF);   // the vector stays null
    InitMouse();
    EXPECT_FALSE(MousePresent);
    ShowMouse();
    HideMouse();
    SetMouseVisible(true);
    EXPECT_FALSE(MouseVisible);
    RunExitSteps();   // no exit step was registered
    EXPECT_TRUE(calls.empty());
}

TEST_F(Mouse, ADriverThatDoesNotAnswerTheReset)
{
    InstallDriver(0x0000);
    InitMouse();
    EXPECT_FALSE(MousePresent);
    ShowMouse();
    RunExitSteps();
    EXPECT_EQ(calls, (std::vector<Call>{{0, 0, 0}}));
}

TEST_F(Mouse, PresentDriverIsLimitedShownHiddenAndResetAtExit)
{
    InstallDriver(0xFFFF);
    InitMouse();
    EXPECT_TRUE(MousePresent);
    EXPECT_FALSE(MouseVisible);
    // 80 x 25 cells of 8 x 8 pixels.
    EXPECT_EQ(calls, (std::vector<Call>{{0, 0, 0}, {7, 0, 632}, {8, 0, 192}}));
    EXPECT_EQ(MouseLimits.right, 80);
    EXPECT_EQ(MouseLimits.bottom, 25);

    calls.clear();
    ShowMouse();
    ShowMouse();
    EXPECT_TRUE(MouseVisible);
    SetMouseVisible(false);
    HideMouse();
    EXPECT_FALSE(MouseVisible);
    EXPECT_EQ(calls, (std::vector<Call>{{1, 0, 0}, {2, 0, 0}}));

    calls.clear();
    SetMouseRange(10, 5, 9, 6);    // x1 > x2
    SetMouseRange(1, 1, 81, 25);   // beyond the screen
    SetMouseRange(1, 6, 80, 5);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(MouseLimits.left, 1);
    SetMouseRange(11, 2, 70, 4);
    EXPECT_EQ(calls, (std::vector<Call>{{7, 80, 552}, {8, 8, 24}}));

    calls.clear();
    ShowMouse();
    RunExitSteps();   // the program ends with an exit code: the driver is reset
    EXPECT_EQ(calls, (std::vector<Call>{{1, 0, 0}, {0, 0, 0}}));
    EXPECT_FALSE(MouseVisible);
}

TEST_F(Mouse, FortyColumnCellsAreSixteenPixelsWide)
{
    M().SetVideoMode(1);
    InitConsole();
    InstallDriver(0xFFFF);
    InitMouse();
    EXPECT_EQ(calls, (std::vector<Call>{{0, 0, 0}, {7, 0, 624}, {8, 0, 192}}));
}

} // namespace
