// The body in the high memory area on the emulated PC: the A20 gate that
// the interrupted program left comes back exactly after a pop-up, on or
// off, whichever single way of switching the machine has (or through the
// XMS driver, whose count of local enables comes back too); start-up
// leaves the gate as it found it; a gate that will not switch gives the
// refusal beep instead of a pop-up.
#include <gtest/gtest.h>
#include <string>
#include "emu/pc.h"

namespace {
constexpr uint8_t ScanEsc = 0x01;

struct GateCase {
    const char* what;
    uint8_t ways;       // emu::A20Port92 | A20Kbc | A20Bios
    bool xms;           // an XMS driver without DOS=HIGH: the gate is the driver's
    bool onAtBoot;
    bool programOn;     // the state the interrupted program leaves
};

constexpr GateCase GateCases[] = {
    {"every way, the program leaves it off", emu::A20AllWays, false, false, false},
    {"every way, the program leaves it on", emu::A20AllWays, false, false, true},
    {"every way, on at power-on, the program turns it off", emu::A20AllWays, false, true, false},
    {"only port 92h", emu::A20Port92, false, false, false},
    {"only the keyboard controller", emu::A20Kbc, false, false, false},
    {"only the keyboard controller, left on", emu::A20Kbc, false, false, true},
    {"only interrupt 15h", emu::A20Bios, false, false, false},
    {"no way at all, on at power-on and left on", 0, false, true, true},
    {"the XMS driver's, left off", emu::A20AllWays, true, false, false},
    {"the XMS driver's, left on", emu::A20AllWays, true, false, true},
};

emu::PcConfig HmaMachine(const GateCase& c)
{
    emu::PcConfig config;
    config.machine.a20 = c.onAtBoot;
    config.machine.a20Ways = c.ways;
    if (c.xms) {
        config.machine.xms = true;
        config.machine.dosHigh = false;
    } else {
        config.machine.extendedFree = true;
    }
    return config;
}
} // namespace

TEST(HighMemoryOnEmulatedPc, A20ComesBackAsTheProgramLeftIt)
{
    for (const GateCase& c : GateCases) {
        SCOPED_TRACE(c.what);
        emu::Pc pc(HmaMachine(c));
        ASSERT_TRUE(pc.Boot());
        ASSERT_TRUE(pc.RunCommand("ORBISTRAND"));
        EXPECT_EQ(pc.LastExitCode(), 0);
        EXPECT_EQ(pc.GetMachine().A20(), c.onAtBoot) << "start-up changed the gate";
        ASSERT_TRUE(pc.RunCommand("ORBISTRAND /S"));
        EXPECT_NE(pc.ScreenText().find("размещение /M2: тело в HMA"), std::string::npos) << pc.ScreenText();
        if (c.ways != 0) pc.GetMachine().SetA20(c.programOn);
        ASSERT_EQ(pc.GetMachine().A20(), c.programOn);
        int localCount = pc.GetMachine().LocalA20Count();
        pc.ClearTones();
        pc.HotKey();
        ASSERT_TRUE(pc.Settle());
        EXPECT_EQ(pc.Text(1, 10, 1), "╒") << pc.ScreenText();   // the menu, drawn by the body above 1 MiB
        EXPECT_TRUE(pc.GetMachine().A20()) << "the pop-up runs with the gate on";
        pc.KeyDown(ScanEsc);
        pc.KeyUp(ScanEsc);
        ASSERT_TRUE(pc.Settle());
        EXPECT_NE(pc.Text(1, 10, 1), "╒");
        EXPECT_TRUE(pc.Tones().empty()) << "no refusal beep";
        EXPECT_EQ(pc.GetMachine().A20(), c.programOn);
        EXPECT_EQ(pc.GetMachine().LocalA20Count(), localCount);
        ASSERT_TRUE(pc.RunCommand("ORBISTRAND /U"));
        EXPECT_EQ(pc.LastExitCode(), 0);
        EXPECT_EQ(pc.GetMachine().A20(), c.programOn);
        if (c.xms) {
            EXPECT_FALSE(pc.GetMachine().HmaTaken()) << "the area goes back to the driver";
        }
    }
}

// A gate that no longer switches when a pop-up comes: the short low
// refusal beep, no menu, the gate and the screen as the program left them;
// once it switches again, the next hot key opens the menu.
TEST(HighMemoryOnEmulatedPc, APopUpThatCannotSwitchA20Beeps)
{
    emu::PcConfig config;
    config.machine.extendedFree = true;
    config.machine.a20 = false;
    emu::Pc pc(config);
    ASSERT_TRUE(pc.Boot());
    ASSERT_TRUE(pc.RunCommand("ORBISTRAND"));
    ASSERT_TRUE(pc.RunCommand("ORBISTRAND /S"));
    ASSERT_NE(pc.ScreenText().find("размещение /M2: тело в HMA"), std::string::npos) << pc.ScreenText();
    std::string screen = pc.ScreenText();
    pc.GetMachine().SetA20Ways(0);
    pc.ClearTones();
    pc.HotKey();
    ASSERT_TRUE(pc.Settle());
    EXPECT_EQ(pc.ScreenText(), screen);
    ASSERT_EQ(pc.Tones().size(), 1u);
    EXPECT_EQ(pc.Tones()[0], (emu::Tone{220, 60}));
    EXPECT_FALSE(pc.GetMachine().A20());
    pc.GetMachine().SetA20Ways(emu::A20AllWays);
    pc.HotKey();
    ASSERT_TRUE(pc.Settle());
    EXPECT_EQ(pc.Text(1, 10, 1), "╒") << pc.ScreenText();
    pc.KeyDown(ScanEsc);
    pc.KeyUp(ScanEsc);
    ASSERT_TRUE(pc.Settle());
    EXPECT_FALSE(pc.GetMachine().A20());
}
