// What the resident program costs the machine, measured on the emulated PC:
// instructions per timer tick with no request pending, per keystroke that
// is not the hot key, and per call through a service wrapper (each the
// difference to the same machine without ORBISTRAND), the time from the hot
// key to the menu at the prompt, and the memory it keeps.
#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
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
    // The code paths: 4 instructions for the tick; 31 for a key without a
    // shift key held (its release included in the average; 2 of them mark
    // the keyboard busy over our own part); 15 per wrapped call. The
    // emulated PC counts whole translated blocks, so the key's figure reads
    // higher than its path (47 here; two NOPs at the handler's entry alone
    // moved it from 38 to 47).
    EXPECT_LE(tick, 4u);
    EXPECT_LE(key, 48u);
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

// A keyboard hook loaded after ORBISTRAND (SLOWKEY) turns interrupts on and
// takes two ticks over each keyboard byte before it passes the byte on, so
// ticks arrive while IRQ 1 is in service and none of ORBISTRAND's services
// is busy. C's release comes right behind its press (the hot key): the
// ticks inside its IRQ 1 must not start the pop-up. The menu then opens
// with no interrupt in service, takes Esc, and leaves nothing masked.
TEST(ResidentOnEmulatedPc, NoPopupInsideAnotherInterrupt)
{
    emu::Pc pc;
    ASSERT_TRUE(pc.Boot());
    ASSERT_TRUE(pc.RunCommand("ORBISTRAND"));
    ASSERT_TRUE(pc.RunCommand("slowkey"));
    pc.Type("tickwait 300");   // busy without a service: the timer path
    pc.KeyDown(0x1C);
    pc.KeyUp(0x1C);
    ASSERT_TRUE(pc.RunClocks(8 * 65536));
    pc.KeyDown(ScanLeftShift);
    ASSERT_TRUE(pc.RunClocks(4 * 65536));
    pc.KeyDown(ScanC);
    pc.KeyUp(ScanC);
    uint64_t clocks = 0;
    while (pc.Text(1, 10, 1) != "╒" && clocks < 40 * 65536) {
        ASSERT_TRUE(pc.RunClocks(65536 / 8));
        clocks += 65536 / 8;
    }
    ASSERT_EQ(pc.Text(1, 10, 1), "╒") << pc.ScreenText();
    EXPECT_EQ(pc.GetMachine().InterruptController().isr, 0) << "the menu runs inside an interrupt";
    pc.KeyUp(ScanLeftShift);
    pc.KeyDown(0x01);   // Esc
    pc.KeyUp(0x01);
    ASSERT_TRUE(pc.RunClocks(16 * 65536));
    EXPECT_NE(pc.Text(1, 10, 1), "╒") << "Esc did not reach the menu";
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

// DOS's critical-error handler lowers InDOS and waits for its answer in
// console input, which calls the idle hook: at the prompt with the
// critical-error flag set (the byte before InDOS on each of these
// versions) the idle path holds the pop-up back as the others do, and
// opens it once the flag is clear.
TEST(ResidentOnEmulatedPc, IdlePathWaitsForTheCriticalErrorFlag)
{
    const std::pair<uint8_t, uint8_t> versions[] = {{3, 30}, {5, 0}, {6, 22}};
    for (auto [major, minor] : versions) {
        SCOPED_TRACE(std::to_string(major) + "." + std::to_string(minor));
        emu::PcConfig config;
        config.machine.dosMajor = major;
        config.machine.dosMinor = minor;
        emu::Pc pc(config);
        ASSERT_TRUE(pc.Boot());
        ASSERT_TRUE(pc.RunCommand("ORBISTRAND"));
        pc.SetCriticalError(1);
        pc.HotKey();
        ASSERT_TRUE(pc.RunClocks(10 * 65536));
        EXPECT_NE(pc.Text(1, 10, 1), "╒") << "the menu opened over the critical-error question";
        pc.SetCriticalError(0);
        ASSERT_TRUE(pc.RunClocks(2 * 65536));
        EXPECT_EQ(pc.Text(1, 10, 1), "╒") << pc.ScreenText();
    }
}

// A program's wait for a key through the keyboard service halts the CPU
// between polls, as the BIOS's own wait does, instead of polling flat out:
// over 20 ticks of HOOKVEC's wait, with ORBISTRAND resident, the CPU runs a
// small fraction of what it could (100,000 instructions a tick here), about
// as much as without it.
TEST(ResidentOnEmulatedPc, KeyWaitHaltsBetweenPolls)
{
    auto instructionsOverTicks = [](bool resident) {
        emu::Pc pc;
        EXPECT_TRUE(pc.Boot());
        if (resident) {
            EXPECT_TRUE(pc.RunCommand("ORBISTRAND"));
        }
        EXPECT_TRUE(pc.RunCommand("hookvec 60"));
        uint64_t before = pc.GetCpu().Instructions();
        EXPECT_TRUE(pc.Ticks(20));
        return pc.GetCpu().Instructions() - before;
    };
    uint64_t bare = instructionsOverTicks(false), withUs = instructionsOverTicks(true);
    printf("instructions over 20 ticks of a key wait: %llu without ORBISTRAND, %llu with it\n",
           (unsigned long long)bare, (unsigned long long)withUs);
    EXPECT_LE(withUs, bare + 20 * 200) << "the key wait spins";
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
    pc.SetEmsBusyTicks(0);   // this call keeps its 12 ticks; the pop-up's own calls take none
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
    ASSERT_TRUE(pc.Key("Esc"));
    ASSERT_TRUE(pc.Settle());
    ASSERT_TRUE(pc.Key("x"));
    EXPECT_NE(pc.ScreenText().find("EMSUSER OK"), std::string::npos) << pc.ScreenText();
    EXPECT_EQ(pc.ExpandedMemory().Reentries(), 0u);
}

namespace {
enum class Kept { All, Kernel, XmsKernel, None };   // of the image, in conventional memory
struct Placement {
    const char* what;
    emu::EmsKind ems;
    emu::UpperMemory upper;
    const char* command;
    uint16_t emsPages;   // taken by ORBISTRAND while resident
    Kept kept;
    void (*more)(emu::MachineConfig&) = nullptr;   // the rest of the machine, as the scenarios' names set it
};
void HmaFree(emu::MachineConfig& c)   // emu:hma
{
    c.extendedFree = true;
    c.a20 = false;
    c.a20Ways = emu::A20Port92 | emu::A20Kbc;
}
void HmaFreeVdisk(emu::MachineConfig& c)   // a RAM disk holds extended memory from 1 MiB up
{
    HmaFree(c);
    c.vdisk = true;
}
void HmaFreeNoSwitch(emu::MachineConfig& c)   // the gate off, and nothing turns it on
{
    HmaFree(c);
    c.a20Ways = 0;
}
void XmsLow(emu::MachineConfig& c)   // an XMS driver, DOS not in the HMA
{
    c.xms = true;
    c.dosHigh = false;
}
void XmsHigh(emu::MachineConfig& c) { c.xms = true; }   // emu:xms_high
void XmsSmallUpper(emu::MachineConfig& c)                // emu:xms_umb
{
    c.xms = true;
    c.upperParagraphs = 0xA80;
}
constexpr Placement Placements[] = {
    {"no EMS, no upper memory: tier 5", emu::EmsKind::None, emu::UpperMemory::None, "ORBISTRAND", 0, Kept::All},
    {"LIM 4.0: tier 1, the body in EMS, the kernel in conventional memory", emu::EmsKind::Lim40,
     emu::UpperMemory::None, "ORBISTRAND", 4, Kept::Kernel},
    {"LIM 3.2 (no 4Fh/50h): tier 5", emu::EmsKind::Lim32, emu::UpperMemory::None, "ORBISTRAND", 0, Kept::All},
    {"LIM 4.0 and upper memory: tier 1", emu::EmsKind::Lim40, emu::UpperMemory::Dos, "ORBISTRAND", 4, Kept::None},
    // The BIOS answers no extended memory: no high memory area, on to tier 4.
    {"LIM 4.0 and upper memory, /M2", emu::EmsKind::Lim40, emu::UpperMemory::Dos, "ORBISTRAND /M2", 0, Kept::None},
    {"LIM 4.0 and upper memory, /M4", emu::EmsKind::Lim40, emu::UpperMemory::Dos, "ORBISTRAND /M4", 0, Kept::None},
    {"LIM 4.0 and upper memory, /M5", emu::EmsKind::Lim40, emu::UpperMemory::Dos, "ORBISTRAND /M5", 0, Kept::All},
    {"LIM 4.0 and the XMS driver's upper memory: tier 1", emu::EmsKind::Lim40, emu::UpperMemory::Xms, "ORBISTRAND",
     4, Kept::None},
    {"no XMS driver, extended memory free, A20 off: tier 2, the body in the HMA", emu::EmsKind::None,
     emu::UpperMemory::None, "ORBISTRAND", 0, Kept::Kernel, HmaFree},
    {"the same with upper memory: tier 2, the kernel in an upper block", emu::EmsKind::None, emu::UpperMemory::Dos,
     "ORBISTRAND", 0, Kept::None, HmaFree},
    {"the same with a VDISK header: tier 5", emu::EmsKind::None, emu::UpperMemory::None, "ORBISTRAND", 0, Kept::All,
     HmaFreeVdisk},
    {"the same with no way to switch A20: tier 5", emu::EmsKind::None, emu::UpperMemory::None, "ORBISTRAND", 0,
     Kept::All, HmaFreeNoSwitch},
    {"the HMA free, /M4: no upper memory, tier 5", emu::EmsKind::None, emu::UpperMemory::None, "ORBISTRAND /M4", 0,
     Kept::All, HmaFree},
    {"XMS without DOS=HIGH: tier 2, the HMA from the driver", emu::EmsKind::None, emu::UpperMemory::None,
     "ORBISTRAND", 0, Kept::Kernel, XmsLow},
    {"XMS and DOS=HIGH alone: tier 3, the body in XMS", emu::EmsKind::None, emu::UpperMemory::None, "ORBISTRAND", 0,
     Kept::XmsKernel, XmsHigh},
    {"XMS, DOS=HIGH and an upper block of 42 KiB: tier 3, the kernel in the block", emu::EmsKind::None,
     emu::UpperMemory::Dos, "ORBISTRAND", 0, Kept::None, XmsSmallUpper},
    {"XMS, DOS=HIGH and an upper block of 42 KiB, /M4: tier 4", emu::EmsKind::None, emu::UpperMemory::Dos,
     "ORBISTRAND /M4", 0, Kept::All, XmsSmallUpper},
};

emu::PcConfig WithEms(emu::EmsKind kind, emu::UpperMemory upper = emu::UpperMemory::None)
{
    emu::PcConfig config;
    config.machine.ems = kind;
    config.machine.upper = upper;
    return config;
}
} // namespace

// The conventional memory kept and the EMS pages taken in each placement
// (the first row is the whole image; with the body away only the kernel
// stays, 7.7 KiB, at most 8: the keys typed ahead kept from the pop-up,
// the one rule of every pop-up path and the timer count that holds over any
// divisor cost it 560 bytes over 6.8 KiB, the A20 gate, bringing in the body
// from wherever it went and the status answer 400 more); the calculator
// works wherever the body is, and unloading gives back both.
TEST(ResidentOnEmulatedPc, MemoryKeptInEachPlacement)
{
    uint32_t whole = 0;
    for (const Placement& p : Placements) {
        SCOPED_TRACE(p.what);
        emu::PcConfig config = WithEms(p.ems, p.upper);
        if (p.more) p.more(config.machine);
        emu::Pc pc(config);
        ASSERT_TRUE(pc.Boot());
        ASSERT_TRUE(pc.RunCommand("tickwait 0"));
        uint32_t before = pc.FreeParagraphs();
        ASSERT_TRUE(pc.RunCommand(p.command));
        EXPECT_EQ(pc.LastExitCode(), 0);
        uint32_t kept = (before - pc.FreeParagraphs()) * 16;
        uint16_t pages = uint16_t(emu::EmsTotalPages - pc.ExpandedMemory().FreePages());
        printf("%s: %u bytes of conventional memory kept, %u EMS pages taken\n", p.what, kept, pages);
        EXPECT_EQ(pages, p.emsPages);
        if (&p == &Placements[0]) whole = kept;
        switch (p.kept) {
        case Kept::All: EXPECT_EQ(kept, whole); break;
        case Kept::Kernel: EXPECT_LE(kept, 8u * 1024); EXPECT_GT(kept, 0u); break;   // the kernel and its block header
        case Kept::XmsKernel:   // the kernel, its part for the body in XMS, and the block header
            EXPECT_LE(kept, 9u * 1024);
            EXPECT_GT(kept, 0u);
            break;
        case Kept::None: EXPECT_EQ(kept, 0u); break;
        }
        pc.HotKey();
        pc.Key("c");
        pc.Key("Enter");
        pc.Type("sqrt(2)*2^10");
        pc.Key("Enter");
        pc.Ticks(2);
        EXPECT_EQ(pc.Text(9, 17, 14), "a = 1448.15469");
        pc.Key("Esc");
        pc.Key("d");
        pc.Key("y");
        pc.Ticks(2);
        ASSERT_TRUE(pc.RunCommand("tickwait 0"));
        EXPECT_EQ(pc.FreeParagraphs(), before);
        EXPECT_EQ(pc.ExpandedMemory().FreePages(), emu::EmsTotalPages);
        EXPECT_EQ(pc.ExpandedMemory().OpenHandles(), 1);
    }
}

// A driver that refuses to save the mapping or to map the body when the
// hot key comes: no pop-up, a short low beep (as long with the BIOS's timer
// in mode 2 as in mode 3, and under a program that runs the timer at 1 kHz,
// FASTTMR), the interrupted program's pages and mapping as they were; once
// the driver works again, so does the hot key.
TEST(ResidentOnEmulatedPc, RefusedMappingMeansNoPopup)
{
    struct Case {
        int function, timerMode;
        bool fastTimer;
    };
    for (auto [function, timerMode, fastTimer] :
         {Case{0x4F, 3, false}, {0x50, 3, false}, {0x50, 2, false}, {0x50, 3, true}, {0x4F, 2, true}}) {
        SCOPED_TRACE(testing::Message() << "function " << function << ", timer mode " << timerMode
                                        << (fastTimer ? ", timer at 1 kHz" : ""));
        emu::PcConfig config = WithEms(emu::EmsKind::Lim40);
        config.machine.timerMode = uint8_t(timerMode);
        emu::Pc pc(config);
        ASSERT_TRUE(pc.Boot());
        ASSERT_TRUE(pc.RunCommand("ORBISTRAND"));
        if (fastTimer) {
            ASSERT_TRUE(pc.RunCommand("fasttmr r"));
        }
        ASSERT_TRUE(pc.RunCommand("emsuser"));
        pc.ClearTones();
        pc.ExpandedMemory().FailFunction(function, 0x80);
        pc.HotKey();
        pc.Ticks(3);
        EXPECT_NE(pc.Text(1, 10, 1), "╒");
        ASSERT_EQ(pc.Tones().size(), 1u);
        EXPECT_EQ(pc.Tones()[0], (emu::Tone{220, 60}));
        pc.ExpandedMemory().FailFunction(0, 0);
        ASSERT_TRUE(pc.Key("r"));
        pc.HotKey();
        pc.Ticks(3);
        EXPECT_EQ(pc.Text(1, 10, 1), "╒");
        pc.Key("Esc");
        ASSERT_TRUE(pc.Key("x"));
        EXPECT_NE(pc.ScreenText().find("EMSUSER OK"), std::string::npos) << pc.ScreenText();
    }
}

// The code ranges (offsets in ORBISTRAND's segment) of the .text sections
// the link map gives for an object file, within the near part.
std::vector<std::pair<uint32_t, uint32_t>> TextRanges(const std::string& object)
{
    std::ifstream map(emu::DefaultProgramFolder() + "/ORBISTRA.map");
    std::vector<std::pair<uint32_t, uint32_t>> out;
    std::string line, previous;
    while (std::getline(map, line)) {
        bool text = line.rfind(" .text", 0) == 0 || previous.rfind(" .text", 0) == 0;
        size_t at = line.find("0x");
        if (text && line.find(object) != std::string::npos && at != std::string::npos) {
            size_t used = 0;
            uint32_t start = uint32_t(std::stoul(line.substr(at), &used, 16));
            uint32_t size = uint32_t(std::stoul(line.substr(line.find("0x", at + used)), nullptr, 16));
            if (size && start >= 0x100 && start < 0x10000) out.push_back({start, start + size - 1});
        }
        previous = line;
    }
    return out;
}

// A value the link map gives a symbol ("0x... name = ...").
uint32_t MapValue(const std::string& name)
{
    std::ifstream map(emu::DefaultProgramFolder() + "/ORBISTRA.map");
    std::string line;
    while (std::getline(map, line))
        if (line.find(" " + name + " = ") != std::string::npos)
            return uint32_t(std::stoul(line.substr(line.find("0x")), nullptr, 16));
    ADD_FAILURE() << name << " is not in the link map";
    return 0;
}

// DOS gives a .COM its stack at the top of the segment, where start-up moves
// the far code. With ticks this short, several timer interrupts arrive
// while start-up moves it and zeroes .bss; the resident far code is still
// byte for byte the file's.
TEST(ResidentOnEmulatedPc, TicksDuringStartUpLeaveTheFarCodeAsTheFileHasIt)
{
    std::ifstream file(emu::DefaultProgramFolder() + "/ORBISTRA.COM", std::ios::binary);
    std::vector<char> image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The executable's header (its size in paragraphs at offset 8) comes
    // before the image that DOS puts at PSP:0100h.
    ASSERT_GE(image.size(), 0x20u);
    ASSERT_EQ(std::string(image.data(), 2), "MZ");
    image.erase(image.begin(), image.begin() + uint8_t(image[8]) * 16);
    uint32_t load = MapValue("__farcode_load") - 0x100, size = MapValue("__farcode_size");
    ASSERT_GT(size, 0u);
    ASSERT_LE(load + size, image.size());
    emu::PcConfig config;
    config.instructionsPerTick = 2000;
    emu::Pc pc(config);
    ASSERT_TRUE(pc.Boot());
    ASSERT_TRUE(pc.RunCommand("ORBISTRAND"));
    // The whole image in conventional memory: the far code right behind .bss.
    uint32_t farCode = (pc.Vector(0x08) >> 16) * 16 + MapValue("__bss_end");
    std::vector<uint32_t> changed;
    for (uint32_t i = 0; i < size; ++i)
        if (pc.GetMachine().Read8(farCode + i) != uint8_t(image[load + i])) changed.push_back(i);
    EXPECT_TRUE(changed.empty()) << changed.size() << " bytes changed, the first at far offset " << std::hex
                                 << changed.front();
}

// What the mapping costs a pop-up (hot key, menu, Esc): the instructions
// run in the body's mapping code and in intcall, with the body in EMS
// less without, and those of the interrupt 67h calls from their entry
// (our wrapper) to the return.
TEST(ResidentOnEmulatedPc, InstructionsTheMappingAdds)
{
    // The kernel's own intcall makes the mapping's calls.
    auto mapping = TextRanges("expanded_memory.cpp.o"), intcall = TextRanges("kernel.objs/intcall.S.o");
    ASSERT_FALSE(mapping.empty());
    ASSERT_EQ(intcall.size(), 1u);
    uint64_t count[2] = {}, ems = 0;
    for (int withEms = 0; withEms < 2; ++withEms) {
        emu::Pc pc(WithEms(withEms ? emu::EmsKind::Lim40 : emu::EmsKind::None));
        ASSERT_TRUE(pc.Boot());
        ASSERT_TRUE(pc.RunCommand("ORBISTRAND"));
        ASSERT_TRUE(pc.RunCommand("hookvec 60"));
        uint32_t base = (pc.Vector(0x08) >> 16) * 16;
        std::vector<int> ranges;
        for (auto [begin, end] : mapping) ranges.push_back(pc.AddCountRange(base + begin, base + end));
        ranges.push_back(pc.AddCountRange(base + intcall[0].first, base + intcall[0].second));
        pc.GetCpu().ClearStats();
        // Esc once the menu waits for a key (one typed ahead of the pop-up
        // would be HOOKVEC's): the two runs make the same calls.
        pc.KeyDown(ScanLeftShift);
        pc.KeyDown(ScanC);
        pc.KeyUp(ScanC);
        pc.KeyUp(ScanLeftShift);
        ASSERT_TRUE(pc.Settle());
        pc.KeyDown(0x01);
        pc.KeyUp(0x01);
        ASSERT_TRUE(pc.Settle());
        EXPECT_GT(pc.Stats(0x10).calls, 0u);   // the menu drew
        for (int r : ranges) count[withEms] += pc.RangeCount(r);
        if (withEms) {
            // 4F00h for each of the four frame pages, 50h; 50h unmapping,
            // 4F01h for each page
            EXPECT_EQ(pc.Stats(0x67).calls, 10u);
            ems = pc.Stats(0x67).instructions;
        }
    }
    uint64_t added = count[1] - count[0] + ems;
    printf("instructions the mapping adds to a pop-up: %llu (%llu in the mapping code and intcall, %llu inside "
           "interrupt 67h up to the driver)\n", (unsigned long long)added, (unsigned long long)(count[1] - count[0]),
           (unsigned long long)ems);
    EXPECT_GT(count[1], count[0]);
    // One record a page, so that a page that would come back as ours stays
    // unmapped: about 1,600 instructions (520 with one record for all four
    // pages and no unmapping), against millions for drawing the menu.
    EXPECT_LT(added, 2000u);
}

// ORBISTRAND /U from the prompt unloads the resident copy outside any
// pop-up: its EMS pages go back at once.
TEST(ResidentOnEmulatedPc, UnloadFromThePromptFreesThePages)
{
    emu::Pc pc(WithEms(emu::EmsKind::Lim40));
    ASSERT_TRUE(pc.Boot());
    ASSERT_TRUE(pc.RunCommand("ORBISTRAND"));
    EXPECT_EQ(pc.ExpandedMemory().FreePages(), emu::EmsTotalPages - 4);
    ASSERT_TRUE(pc.RunCommand("ORBISTRAND /U"));
    EXPECT_EQ(pc.LastExitCode(), 0);
    EXPECT_EQ(pc.ExpandedMemory().FreePages(), emu::EmsTotalPages);
    EXPECT_EQ(pc.ExpandedMemory().OpenHandles(), 1);
}

// A driver that refuses a step of the placement at start-up (the frame,
// the save size, the pages, the mapping): ORBISTRAND goes on to the next
// tier, here upper memory, takes no EMS page and works.
TEST(ResidentOnEmulatedPc, RefusalsAtStartUpFallToTheNextTier)
{
    for (uint8_t function : {uint8_t(0x41), uint8_t(0x4F), uint8_t(0x43), uint8_t(0x50)}) {
        SCOPED_TRACE(function);
        emu::Pc pc(WithEms(emu::EmsKind::Lim40, emu::UpperMemory::Dos));
        ASSERT_TRUE(pc.Boot());
        pc.ExpandedMemory().FailFunction(function, 0x80);
        ASSERT_TRUE(pc.RunCommand("ORBISTRAND"));
        EXPECT_EQ(pc.LastExitCode(), 0);
        EXPECT_EQ(pc.ExpandedMemory().FreePages(), emu::EmsTotalPages);
        EXPECT_EQ(pc.ExpandedMemory().OpenHandles(), 1);
        EXPECT_GE(pc.Vector(0x16) >> 16, 0xA000u);   // the whole image in the upper block
        pc.ExpandedMemory().FailFunction(0, 0);
        pc.HotKey();
        pc.Key("c");
        pc.Key("Enter");
        pc.Type("6*7");
        pc.Key("Enter");
        pc.Ticks(2);
        EXPECT_EQ(pc.Text(9, 17, 6), "a = 42");
        // No mapping at pop-up time; at start-up a refused mapping is
        // followed by the unmapping that clears what the driver may have
        // mapped before it refused.
        EXPECT_EQ(pc.ExpandedMemory().Calls(0x50), function == 0x50 ? 2u : 0u);
        pc.Key("Esc");
        pc.Key("Esc");
    }
}

// A program that freed its EMS pages without unmapping them leaves freed
// pages in the frame; the mapping ORBISTRAND saves names them, and the
// driver refuses to put it back (A3h). After loading and after a pop-up the
// frame shows none of ORBISTRAND's pages all the same: they are unmapped.
TEST(ResidentOnEmulatedPc, FrameShowsNoneOfOurPagesOutsideAPopup)
{
    for (bool careless : {false, true}) {
        SCOPED_TRACE(careless ? "after EMSCARE L" : "on a frame nobody used");
        emu::Pc pc(WithEms(emu::EmsKind::Lim40));
        ASSERT_TRUE(pc.Boot());
        if (careless) {
            ASSERT_TRUE(pc.RunCommand("emscare l"));
        }
        ASSERT_TRUE(pc.RunCommand("ORBISTRAND"));
        ASSERT_EQ(pc.ExpandedMemory().OpenHandles(), 2);   // the system's, ours
        auto ours = [&] {
            int n = 0;
            for (int p = 0; p < emu::EmsPhysicalPages; ++p) {
                emu::EmsMapping m = pc.ExpandedMemory().Mapping(p);
                n += m.handle != emu::EmsUnmapped && !m.freed;
            }
            return n;
        };
        EXPECT_EQ(ours(), 0) << "after loading";
        pc.HotKey();
        pc.Key("Esc");
        pc.Ticks(2);
        EXPECT_EQ(ours(), 0) << "after a pop-up";
    }
}

// The BIOS toggles its insert state (bit 7 of 0040:0017) at each Ins; an Ins
// pressed in the editor is the pop-up's, so the interrupted program finds the
// state as it left it, during the pop-up and after it, grey key or keypad's.
TEST(ResidentOnEmulatedPc, InsInThePopupLeavesTheBiosInsertState)
{
    for (const char* ins : {"Ins", "KP0"}) {
        SCOPED_TRACE(ins);
        emu::Pc pc;
        ASSERT_TRUE(pc.Boot());
        ASSERT_TRUE(pc.RunCommand("ORBISTRAND"));
        pc.Key(ins);   // at the prompt the key is the prompt's: the state turns over
        uint8_t before = pc.GetMachine().Bda8(0x17) & 0x80;
        EXPECT_EQ(before, 0x80);
        pc.HotKey();
        pc.Key("c");
        pc.Key("Enter");
        pc.Type("12");
        pc.Key("Left");
        pc.Key(ins);
        EXPECT_EQ(pc.GetMachine().Bda8(0x17) & 0x80, before);
        pc.Type("3");
        pc.Key("Enter");
        EXPECT_EQ(pc.Text(9, 15, 9), "► a = 13 ");
        pc.Key("Esc");
        pc.Key("Esc");
        EXPECT_EQ(pc.GetMachine().Bda8(0x17) & 0x80, before);
    }
}

// The copy in an XMS upper block, a slow XMS driver in front of the real
// one (SLOWXMS, loaded first, so that ORBISTRAND calls it too), and a
// program inside a long call of it when a timer tick starts the pop-up: the
// unload asked for there must not enter the driver again (its function
// 11h). The block goes back at DOS's next idle call, at the prompt.
TEST(ResidentOnEmulatedPc, UnloadFromATimerPopupLeavesTheXmsDriverAlone)
{
    emu::PcConfig config;
    config.machine.upper = emu::UpperMemory::Xms;
    config.machine.upperParagraphs = 0x1400;
    emu::Pc pc(config);
    ASSERT_TRUE(pc.Boot());
    ASSERT_TRUE(pc.RunCommand("slowxms"));
    uint32_t timerBefore = pc.Vector(0x08), keyboardBefore = pc.Vector(0x09), idleBefore = pc.Vector(0x28);
    ASSERT_TRUE(pc.RunCommand("ORBISTRAND /M4"));   // the whole image in the block, not the body in XMS
    ASSERT_EQ(pc.GetMachine().XmsUpperBlocks().size(), 1u);
    uint32_t idleOurs = pc.Vector(0x28);
    pc.Type("slowxms b 40");   // 80 ticks inside the driver
    pc.KeyDown(0x1C);
    pc.KeyUp(0x1C);
    ASSERT_TRUE(pc.RunClocks(8 * 65536));
    pc.HotKey();
    for (int i = 0; i < 80 && pc.Text(1, 10, 1) != "╒"; ++i) ASSERT_TRUE(pc.RunClocks(65536 / 4));
    ASSERT_EQ(pc.Text(1, 10, 1), "╒");
    pc.Key("d");
    pc.KeyDown(0x15);   // y, and two ticks: not long enough for the move to end
    pc.KeyUp(0x15);
    ASSERT_TRUE(pc.RunClocks(2 * 65536));
    // Still inside the driver's move: everything is given back already but
    // the block and the hook of DOS's idle call, which gives the block back.
    ASSERT_FALSE(pc.AtPrompt());
    EXPECT_EQ(pc.Vector(0x08), timerBefore);
    EXPECT_EQ(pc.Vector(0x09), keyboardBefore);
    EXPECT_EQ(pc.Vector(0x28), idleOurs);
    EXPECT_EQ(pc.GetMachine().XmsUpperBlocks().size(), 1u);
    for (int i = 0; i < 120 && !pc.AtPrompt(); ++i) ASSERT_TRUE(pc.RunClocks(65536));
    ASSERT_TRUE(pc.Settle());
    EXPECT_NE(pc.ScreenText().find("SLOWXMS re-entered 0 times"), std::string::npos) << pc.ScreenText();
    EXPECT_EQ(pc.GetMachine().XmsUpperBlocks().size(), 0u) << "the block did not go back at the prompt";
    EXPECT_EQ(pc.Vector(0x28), idleBefore);
    ASSERT_TRUE(pc.RunCommand("statechk hooks"));
    EXPECT_NE(pc.ScreenText().find("STATECHK hooks: none."), std::string::npos) << pc.ScreenText();
}

// Unloading from a pop-up closes the resident copy's open handles and no
// other: a close of a free handle would fail and leave DOS's extended error
// (function 59h) changed for the interrupted program.
TEST(ResidentOnEmulatedPc, UnloadLeavesTheExtendedErrorAlone)
{
    emu::Pc pc;
    ASSERT_TRUE(pc.Boot());
    ASSERT_TRUE(pc.RunCommand("ORBISTRAND"));
    ASSERT_TRUE(pc.RunCommand("hookvec 60"));
    uint16_t before = pc.GetDos().LastError();
    pc.HotKey();
    pc.Key("d");
    pc.Key("y");
    pc.Ticks(2);
    EXPECT_EQ(pc.GetDos().LastError(), before);
    pc.Key("x");   // HOOKVEC ends
    ASSERT_TRUE(pc.RunCommand("statechk hooks"));
    EXPECT_NE(pc.ScreenText().find("STATECHK hooks: none."), std::string::npos) << pc.ScreenText();
}

// Unloaded from a pop-up inside a program's wait for a key (interrupt 16h
// function 00h): the wait goes on in the BIOS, not in the memory the
// resident copy gave back to DOS.
TEST(ResidentOnEmulatedPc, UnloadInsideAKeyWaitLeavesOurMemory)
{
    emu::Pc pc;
    ASSERT_TRUE(pc.Boot());
    ASSERT_TRUE(pc.RunCommand("ORBISTRAND"));
    uint32_t base = (pc.Vector(0x16) >> 16) * 16;
    ASSERT_TRUE(pc.RunCommand("hookvec 60"));
    pc.HotKey();
    pc.Key("d");
    pc.Key("y");
    pc.Ticks(2);
    ASSERT_NE(pc.Vector(0x16) >> 16, base / 16) << "not unloaded";
    int ours = pc.AddCountRange(base, base + 0xFFFF);
    pc.Ticks(10);
    EXPECT_EQ(pc.RangeCount(ours), 0u) << "instructions run in the memory given back";
    pc.Key("x");
    EXPECT_NE(pc.ScreenText().find("HOOKVEC 60: restored"), std::string::npos) << pc.ScreenText();
}

// The hot key pressed while ORBISTRAND goes resident (after its start-up
// line, while it places itself; ticks every 2,000 instructions fall inside):
// no pop-up starts on the stack that start-up still runs on, and the copy
// works. (This machine's DOS and placement leave no moment for one even
// without the mend: the request waited for DOS here; the mend holds the
// pop-ups back until DOS function 31h on every machine.)
TEST(ResidentOnEmulatedPc, NoPopupWhileGoingResident)
{
    for (emu::EmsKind ems : {emu::EmsKind::None, emu::EmsKind::Lim40}) {
        SCOPED_TRACE(ems == emu::EmsKind::None ? "conventional memory" : "the body in EMS");
        emu::PcConfig config = WithEms(ems);
        config.instructionsPerTick = 2000;
        emu::Pc pc(config);
        ASSERT_TRUE(pc.Boot());
        pc.Type("ORBISTRAND");
        pc.KeyDown(0x1C);
        pc.KeyUp(0x1C);
        bool pressed = false, menuBeforePrompt = false;
        for (int i = 0; i < 4000 && !(pressed && pc.AtPrompt()); ++i) {
            ASSERT_TRUE(pc.RunClocks(65536 / 16));
            if (!pressed && pc.ScreenText().find("ORBISTRAND загружен") != std::string::npos) {
                pc.KeyDown(ScanLeftShift);
                pc.KeyDown(ScanC);
                pc.KeyUp(ScanC);
                pc.KeyUp(ScanLeftShift);
                pressed = true;
            }
            menuBeforePrompt = menuBeforePrompt || pc.Text(1, 10, 1) == "╒";
        }
        ASSERT_TRUE(pressed);
        ASSERT_TRUE(pc.AtPrompt()) << pc.ScreenText();
        EXPECT_FALSE(menuBeforePrompt) << "a pop-up started while the program went resident";
        EXPECT_EQ(pc.LastExitCode(), 0);
        pc.HotKey();
        pc.Key("c");
        pc.Key("Enter");
        pc.Type("6*7");
        pc.Key("Enter");
        pc.Ticks(2);
        EXPECT_EQ(pc.Text(9, 17, 6), "a = 42") << pc.ScreenText();
    }
}

// While a handler of another line, a serial port's (IRQ 3, 4) or a mouse's
// on the second controller (IRQ 12), runs with interrupts on before its
// end of interrupt, a hot key over a busy program waits; the menu opens
// once the line's end of interrupt has come.
TEST(ResidentOnEmulatedPc, PopupWaitsForOtherLinesInService)
{
    for (int irq : {3, 4, 12}) {
        SCOPED_TRACE("IRQ " + std::to_string(irq));
        emu::Pc pc;
        ASSERT_TRUE(pc.Boot());
        ASSERT_TRUE(pc.RunCommand("ORBISTRAND"));
        pc.Type("tickwait 200");
        pc.KeyDown(0x1C);
        pc.KeyUp(0x1C);
        ASSERT_TRUE(pc.RunClocks(4 * 65536));
        pc.GetMachine().SetInService(irq, true);
        pc.KeyDown(ScanLeftShift);
        pc.KeyDown(ScanC);
        pc.KeyUp(ScanC);
        pc.KeyUp(ScanLeftShift);
        ASSERT_TRUE(pc.RunClocks(6 * 65536));
        EXPECT_NE(pc.Text(1, 10, 1), "╒") << "the menu opened inside IRQ " << irq;
        pc.GetMachine().SetInService(irq, false);
        ASSERT_TRUE(pc.RunClocks(3 * 65536));
        EXPECT_EQ(pc.Text(1, 10, 1), "╒") << pc.ScreenText();
    }
}

// What the A20 gate costs a pop-up with the body in the high memory area
// (hot key, menu, Esc over a program waiting for a key): the instructions
// run in the gate's code and the body's dispatch, with the program's gate
// left off (switched on and off again through port 92h) and on (one wrap
// test), and the time from the hot key to the menu against the same pop-up
// with the image in conventional memory.
TEST(ResidentOnEmulatedPc, InstructionsTheA20GateAdds)
{
    std::vector<std::pair<uint32_t, uint32_t>> gate;
    for (const char* object : {"kernel.objs/a20_switch.S.o", "kernel.objs/high_memory.cpp.o", "kernel.objs/body_mapping.cpp.o"})
        for (auto range : TextRanges(object)) gate.push_back(range);
    ASSERT_GE(gate.size(), 3u);
    struct Run {
        const char* what;
        const char* command;
        bool programOn;
        uint64_t gate = 0, clocks = 0;
    } runs[] = {{"the program's gate off", "ORBISTRAND", false}, {"the program's gate on", "ORBISTRAND", true},
                {"the whole image in conventional memory", "ORBISTRAND /M5", false}};
    for (Run& run : runs) {
        emu::PcConfig config;
        config.machine.extendedFree = true;
        config.machine.a20 = false;
        emu::Pc pc(config);
        ASSERT_TRUE(pc.Boot());
        ASSERT_TRUE(pc.RunCommand(run.command));
        ASSERT_TRUE(pc.RunCommand("hookvec 60"));
        pc.GetMachine().SetA20(run.programOn);
        uint32_t base = (pc.Vector(0x08) >> 16) * 16;
        std::vector<int> ranges;
        for (auto [begin, end] : gate) ranges.push_back(pc.AddCountRange(base + begin, base + end));
        pc.KeyDown(ScanLeftShift);
        pc.KeyDown(ScanC);
        pc.KeyUp(ScanC);
        pc.KeyUp(ScanLeftShift);
        constexpr uint64_t Step = 65536 / 16;   // a sixteenth of a tick
        while (pc.Text(1, 10, 1) != "╒" && run.clocks < 40 * 65536) {
            ASSERT_TRUE(pc.RunClocks(Step));
            run.clocks += Step;
        }
        ASSERT_TRUE(pc.Settle());
        ASSERT_EQ(pc.Text(1, 10, 1), "╒");
        pc.KeyDown(0x01);
        pc.KeyUp(0x01);
        ASSERT_TRUE(pc.Settle());
        for (int r : ranges) run.gate += pc.RangeCount(r);
        EXPECT_EQ(pc.GetMachine().A20(), run.programOn);
        printf("%s: %llu instructions in the A20 gate's code and the dispatch, %.2f ticks from the hot key to the menu\n",
               run.what, (unsigned long long)run.gate, double(run.clocks) / 65536);
    }
    // Two switches and the wrap tests around them, a few hundred
    // instructions against the millions of drawing the menu; one wrap test
    // when the gate is on already.
    EXPECT_GT(runs[0].gate, runs[1].gate);
    EXPECT_LT(runs[0].gate, 600u);
    EXPECT_LT(runs[1].gate, 100u);
    EXPECT_LE(runs[0].clocks, runs[2].clocks + 65536 / 16);
}
