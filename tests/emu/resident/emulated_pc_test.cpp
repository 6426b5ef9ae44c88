// What the resident program costs the machine, measured on the emulated PC:
// instructions per timer tick with no request pending, per keystroke that
// is not the hot key, and per call through a service wrapper (each the
// difference to the same machine without ORBISTRAND), the time from the hot
// key to the menu at the prompt, and the memory it keeps.
#include <gtest/gtest.h>
#include <cstdio>
#include "emu/pc.h"

namespace {
constexpr uint8_t ScanLeftShift = 0x2A, ScanC = 0x2E, ScanX = 0x2D;

struct Costs {
    uint64_t tick = 0, key = 0, wrapper = 0;
};

// The instructions from the entry of an interrupt to its return.
uint64_t Average(const emu::Pc& pc, uint8_t vector)
{
    const emu::InterruptStats& s = pc.Stats(vector);
    return s.calls ? s.instructions / s.calls : 0;
}

Costs Measure(bool resident)
{
    emu::Pc pc;
    EXPECT_TRUE(pc.Boot());
    if (resident) {
        EXPECT_TRUE(pc.RunCommand("ORBISTRAND"));
    }
    Costs c;
    // Ticks while a program waits in the BIOS (HOOKVEC 60 hooks a vector
    // nothing calls and waits for a key).
    EXPECT_TRUE(pc.RunCommand("hookvec 60"));
    pc.GetCpu().ClearStats();
    pc.Ticks(20);
    c.tick = Average(pc, 0x08);
    pc.GetCpu().ClearStats();
    pc.KeyDown(ScanX);
    pc.KeyUp(ScanX);
    pc.SettleKeys();
    c.key = Average(pc, 0x09);
    // One disk call (TICKWAIT d0: interrupt 13h function F3h, no ticks).
    pc.GetCpu().ClearStats();
    EXPECT_TRUE(pc.RunCommand("tickwait d0"));
    c.wrapper = Average(pc, 0x13);
    return c;
}
} // namespace

TEST(ResidentOnEmulatedPc, HandlerCosts)
{
    Costs bare = Measure(false), withUs = Measure(true);
    uint64_t tick = withUs.tick - bare.tick, key = withUs.key - bare.key, wrapper = withUs.wrapper - bare.wrapper;
    printf("instructions added per timer tick without a request: %llu\n", (unsigned long long)tick);
    printf("instructions added per keystroke (make and break) that is not the hot key: %llu\n",
           (unsigned long long)key);
    printf("instructions added per call through a service wrapper: %llu\n", (unsigned long long)wrapper);
    // The code paths: 4 instructions for the tick; 29 for a key without a
    // shift key held (its release included in the average); 15 per wrapped call.
    EXPECT_LE(tick, 4u);
    EXPECT_LE(key, 40u);
    EXPECT_LE(wrapper, 15u);
}

TEST(ResidentOnEmulatedPc, HotKeyToMenuAtThePrompt)
{
    emu::Pc pc;
    ASSERT_TRUE(pc.Boot());
    ASSERT_TRUE(pc.RunCommand("ORBISTRAND"));
    pc.KeyDown(ScanLeftShift);
    pc.KeyDown(ScanC);
    pc.KeyUp(ScanC);
    pc.KeyUp(ScanLeftShift);
    constexpr uint64_t Step = 65536 / 16;   // a sixteenth of a tick
    uint64_t clocks = 0;
    while (pc.Text(1, 10, 1) != "╒" && clocks < 40 * 65536) {
        ASSERT_TRUE(pc.RunClocks(Step));
        clocks += Step;
    }
    ASSERT_EQ(pc.Text(1, 10, 1), "╒");
    printf("timer ticks from the hot key to the first menu cell at the prompt: %.2f\n", double(clocks) / 65536);
    EXPECT_LE(clocks, 2u * 65536);
}

TEST(ResidentOnEmulatedPc, MemoryKeptAndGivenBack)
{
    // Measured each time after a program has run and ended, so that DOS's
    // memory chain has been through the same steps.
    emu::Pc pc;
    ASSERT_TRUE(pc.Boot());
    ASSERT_TRUE(pc.RunCommand("tickwait 0"));
    uint32_t before = pc.FreeParagraphs();
    ASSERT_TRUE(pc.RunCommand("ORBISTRAND"));
    uint32_t resident = pc.FreeParagraphs();
    printf("DOS free memory: %u bytes before loading, %u while resident (%u kept)\n", before * 16, resident * 16,
           (before - resident) * 16);
    pc.HotKey();
    pc.Key("d");
    pc.Key("y");
    pc.Ticks(2);
    ASSERT_TRUE(pc.RunCommand("tickwait 0"));
    printf("DOS free memory after unloading: %u bytes\n", pc.FreeParagraphs() * 16);
    EXPECT_EQ(pc.FreeParagraphs(), before);
}

namespace {
// The hot key pressed while a program's disk call keeps interrupt 13h busy
// for `busyTicks`; true when the menu shows afterwards.
bool MenuAfterBusyDisk(uint32_t busyTicks)
{
    emu::Pc pc;
    EXPECT_TRUE(pc.Boot());
    EXPECT_TRUE(pc.RunCommand("ORBISTRAND"));
    pc.SetDiskBusyTicks(busyTicks);
    pc.Type("tickwait d0");
    pc.KeyDown(0x1C);   // Enter, and the program starts its disk call
    pc.KeyUp(0x1C);
    EXPECT_TRUE(pc.RunClocks(2 * 65536));
    pc.KeyDown(ScanLeftShift);
    pc.KeyDown(ScanC);
    pc.KeyUp(ScanC);
    pc.KeyUp(ScanLeftShift);
    EXPECT_TRUE(pc.RunClocks(uint64_t(busyTicks + 5) * 65536));
    EXPECT_TRUE(pc.Settle());
    return pc.Text(1, 10, 1) == "╒";
}
} // namespace

TEST(ResidentOnEmulatedPc, RequestAgesOnlyWhileTheDiskIsBusy)
{
    EXPECT_TRUE(MenuAfterBusyDisk(20));
    EXPECT_TRUE(MenuAfterBusyDisk(34));
    EXPECT_FALSE(MenuAfterBusyDisk(40));
    EXPECT_FALSE(MenuAfterBusyDisk(80));
}

// Inside a program's key wait the pop-up, which uses DOS, waits while the
// critical-error flag is set, without ageing, and starts once it is clear.
TEST(ResidentOnEmulatedPc, RequestWaitsForDosWithoutAgeing)
{
    emu::PcConfig config;
    config.machine.dosMajor = 3;
    config.machine.dosMinor = 30;   // the flag is the byte before InDOS
    emu::Pc pc(config);
    ASSERT_TRUE(pc.Boot());
    ASSERT_TRUE(pc.RunCommand("ORBISTRAND"));
    ASSERT_TRUE(pc.RunCommand("hookvec 60"));
    pc.SetCriticalError(1);
    pc.KeyDown(ScanLeftShift);
    pc.KeyDown(ScanC);
    pc.KeyUp(ScanC);
    pc.KeyUp(ScanLeftShift);
    ASSERT_TRUE(pc.RunClocks(60 * 65536));
    EXPECT_NE(pc.Text(1, 10, 1), "╒");
    pc.SetCriticalError(0);
    ASSERT_TRUE(pc.RunClocks(2 * 65536));
    EXPECT_EQ(pc.Text(1, 10, 1), "╒");
}

namespace {
// The blocks DOS's chain gives the resident program's PSP, for a machine.
std::vector<emu::DosMemoryBlock> ResidentBlocks(const emu::PcConfig& config)
{
    emu::Pc pc(config);
    EXPECT_TRUE(pc.Boot());
    EXPECT_TRUE(pc.RunCommand("ORBISTRAND"));
    uint16_t seg = pc.GetMachine().Read16(0x16 * 4 + 2);   // the keyboard service: ours
    std::vector<emu::DosMemoryBlock> owned;
    for (const emu::DosMemoryBlock& b : pc.GetDos().MemoryBlocks())
        if (b.owner == seg) owned.push_back(b);
    return owned;
}
} // namespace

// Staying resident gives the environment back: one block is left, the
// program's own, which from DOS 4 on carries the program's name.
TEST(ResidentOnEmulatedPc, EnvironmentGivenBackNameKept)
{
    for (uint8_t major : {3, 5}) {
        emu::PcConfig c;
        c.machine.dosMajor = major;
        c.machine.dosMinor = major == 3 ? 30 : 0;
        std::vector<emu::DosMemoryBlock> owned = ResidentBlocks(c);
        ASSERT_EQ(owned.size(), 1u) << "DOS " << int(major);
        EXPECT_EQ(owned[0].mcb + 1, owned[0].owner);   // the PSP's own block
        EXPECT_EQ(std::string(owned[0].name), major >= 4 ? "ORBISTRA" : std::string(8, '\0').c_str());
    }
}

// While a pop-up runs, DOS works for the resident copy: its PSP is the
// current one and its disk transfer area in force, wherever the copy lives (conventional memory, DOS's upper
// memory, the XMS driver's); afterwards the interrupted program's again.
TEST(ResidentOnEmulatedPc, PopupRunsUnderTheCopysPsp)
{
    for (emu::UpperMemory upper : {emu::UpperMemory::None, emu::UpperMemory::Dos, emu::UpperMemory::Xms}) {
        emu::PcConfig c;
        c.machine.upper = upper;
        c.machine.upperParagraphs = 0x1400;
        emu::Pc pc(c);
        ASSERT_TRUE(pc.Boot());
        ASSERT_TRUE(pc.RunCommand("ORBISTRAND"));
        uint16_t copy = uint16_t(pc.Vector(0x16) >> 16);
        EXPECT_EQ(copy >= 0xA000, upper != emu::UpperMemory::None);
        ASSERT_TRUE(pc.RunCommand("hookvec 60"));   // a program waiting for a key
        uint16_t program = pc.GetDos().CurrentPsp();
        pc.HotKey();
        pc.Ticks(3);
        ASSERT_EQ(pc.Text(1, 10, 1), "╒");
        EXPECT_EQ(pc.GetDos().CurrentPsp(), copy) << int(upper);
        EXPECT_EQ(pc.GetDos().DtaSegment(), copy) << int(upper);
        EXPECT_EQ(pc.GetDos().DtaOffset(), 0x80) << int(upper);
        pc.Key("Esc");
        pc.Ticks(2);
        EXPECT_EQ(pc.GetDos().CurrentPsp(), program) << int(upper);
        EXPECT_EQ(pc.GetDos().DtaSegment(), program) << int(upper);
    }
}

// The hot key pressed while a program is inside an expanded-memory call
// (EMSUSER's check of its map, made to take 12 ticks): the pop-up starts
// only once the call has ended, and the program's pages and mapping come
// through it.
TEST(ResidentOnEmulatedPc, HotKeyInsideAnEmsCallWaitsForItsEnd)
{
    emu::PcConfig config;
    config.machine.ems = emu::EmsKind::Lim40;
    emu::Pc pc(config);
    ASSERT_TRUE(pc.Boot());
    ASSERT_TRUE(pc.RunCommand("ORBISTRAND"));
    ASSERT_TRUE(pc.RunCommand("emsuser"));
    pc.SetEmsBusyTicks(12);
    pc.KeyDown(0x13);   // r: check, map anew, check
    pc.KeyUp(0x13);
    constexpr uint64_t Step = 65536 / 16;
    for (int i = 0; i < 16 * 10 && !pc.ExpandedMemory().InCall(); ++i) ASSERT_TRUE(pc.RunClocks(Step));
    ASSERT_TRUE(pc.ExpandedMemory().InCall());
    ASSERT_TRUE(pc.RunClocks(2 * 65536));
    pc.KeyDown(ScanLeftShift);
    pc.KeyDown(ScanC);
    pc.KeyUp(ScanC);
    pc.KeyUp(ScanLeftShift);
    uint64_t clocks = 0;
    bool wasInCall = false;
    while (pc.Text(1, 10, 1) != "╒" && clocks < 40 * 65536) {
        wasInCall = wasInCall || pc.ExpandedMemory().InCall();
        ASSERT_TRUE(pc.RunClocks(Step));
        clocks += Step;
    }
    ASSERT_EQ(pc.Text(1, 10, 1), "╒");
    EXPECT_TRUE(wasInCall);
    EXPECT_FALSE(pc.ExpandedMemory().InCall());
    EXPECT_GE(clocks, 6u * 65536);
    pc.SetEmsBusyTicks(0);
    ASSERT_TRUE(pc.Key("Esc"));
    ASSERT_TRUE(pc.Settle());
    ASSERT_TRUE(pc.Key("x"));
    EXPECT_NE(pc.ScreenText().find("EMSUSER OK"), std::string::npos) << pc.ScreenText();
    EXPECT_EQ(pc.ExpandedMemory().Reentries(), 0u);
}
