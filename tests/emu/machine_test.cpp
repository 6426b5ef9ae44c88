// The emulated PC's machine with real DOS programs: the fixtures of
// tests/fixtures run at its prompt.
#include <gtest/gtest.h>
#include "emu/bda.h"
#include "emu/cpu_store_path.h"
#include "emu/cpu_translations.h"
#include "emu/pc.h"

namespace {
using emu::Pc;

std::string Row(const Pc& pc, int row) { return pc.Screen().RowText(row); }

bool ScreenHas(const Pc& pc, const std::string& text)
{
    auto img = pc.Screen();
    for (int row = 1; row <= img.rows; ++row)
        if (img.RowText(row).find(text) != std::string::npos) return true;
    return false;
}

void RunLine(Pc& pc, const std::string& line)
{
    std::string error;
    ASSERT_TRUE(pc.RunCommand(line, &error)) << error << "\n" << pc.ScreenText() << pc.Diagnostics();
}

TEST(Machine, ProgramNamesAreDos83Names)
{
    EXPECT_EQ(emu::DosName("orbistrand"), "ORBISTRA.COM");
    EXPECT_EQ(emu::DosName("ORBISTRAND.COM"), "ORBISTRA.COM");
    EXPECT_EQ(emu::DosName("C:\\keyecho.com"), "KEYECHO.COM");
    Pc pc;
    ASSERT_TRUE(pc.Boot());
    for (const char* typed : {"orbistrand", "ORBISTRA", "ORBISTRAND.COM", "orbistra.com"})
        EXPECT_NE(pc.GetShell().Find(typed), "") << typed;
    std::string error;
    EXPECT_FALSE(pc.RunCommand("NOSUCH", &error));
    EXPECT_EQ(error, "Bad command or file name");
    EXPECT_TRUE(ScreenHas(pc, "Bad command or file name"));
}

TEST(Machine, KeysReachAProgramAsTheBiosTranslatesThem)
{
    Pc pc;
    ASSERT_TRUE(pc.Boot());
    RunLine(pc, "KEYECHO");
    for (const char* key : {"a", "Shift+a", "Alt+F5", "Up", "F12", "Ctrl+Left", "Enter", "Esc"}) ASSERT_TRUE(pc.Key(key));
    EXPECT_EQ(Row(pc, 2).substr(0, 40), "1E61 1E41 6C00 48E0 8600 73E0 1C0D 011B ");
    EXPECT_EQ(pc.LastExitCode(), 7);
    EXPECT_TRUE(pc.AtPrompt());

    RunLine(pc, "KEYECHO OLD");   // function 00h: no E0h marks, no F12
    for (const char* key : {"Up", "F12", "Esc"}) ASSERT_TRUE(pc.Key(key));
    EXPECT_TRUE(ScreenHas(pc, "4800 011B ")) << pc.ScreenText();
    EXPECT_EQ(pc.LastExitCode(), 1);
}

TEST(Machine, TimerTicksReachTheUserHookAndTheBiosCount)
{
    Pc pc;
    ASSERT_TRUE(pc.Boot());
    uint32_t before = pc.GetMachine().Bda32(emu::bda::TickCount);
    RunLine(pc, "TICKS");
    ASSERT_TRUE(pc.Ticks(10));
    ASSERT_TRUE(pc.Key("Enter"));
    uint32_t after = pc.GetMachine().Bda32(emu::bda::TickCount);
    int counted = pc.LastExitCode();
    EXPECT_GE(counted, 10);
    EXPECT_LE(uint32_t(counted), after - before);
    char expect[32];
    std::snprintf(expect, sizeof expect, "ticks %04X bios %04X", counted, counted);
    EXPECT_TRUE(ScreenHas(pc, expect)) << pc.ScreenText();
}

TEST(Machine, LineInputCallsTheIdleInterruptWithInDosSet)
{
    Pc pc;
    ASSERT_TRUE(pc.Boot());
    RunLine(pc, "LINEIN");
    pc.Type("hello, world");
    EXPECT_EQ(pc.GetDos().InDos(), 1);   // DOS waits in function 0Ah
    ASSERT_TRUE(pc.Key("Backspace"));
    ASSERT_TRUE(pc.Key("D"));
    ASSERT_TRUE(pc.Key("Enter"));
    EXPECT_EQ(pc.LastExitCode(), 0) << pc.ScreenText();
    EXPECT_TRUE(ScreenHas(pc, "[hello, worlD] idle ")) << pc.ScreenText();
    EXPECT_TRUE(ScreenHas(pc, " without InDOS 0000")) << pc.ScreenText();
}

TEST(Machine, AResidentProgramKeepsItsMemoryAndVectors)
{
    Pc pc;
    ASSERT_TRUE(pc.Boot());
    uint32_t freeBefore = pc.FreeParagraphs();
    RunLine(pc, "TSR");
    EXPECT_EQ(pc.LastExitCode(), 7);
    EXPECT_EQ(pc.LastExit().type, 3);
    uint16_t seg = uint16_t(pc.Vector(0x61) >> 16);
    bool kept = false;
    uint32_t taken = 0;
    for (const emu::DosMemoryBlock& b : pc.GetDos().MemoryBlocks()) {
        if (b.owner == seg) taken += b.size;
        kept |= b.owner == seg && b.mcb == seg - 1 && b.size < 0x1000;
    }
    EXPECT_TRUE(kept) << "the program's own block, shrunk to what it kept";
    EXPECT_EQ(pc.FreeParagraphs(), freeBefore - taken - 2);   // two blocks, two headers: program and environment
    EXPECT_TRUE(pc.GetDos().ChainIntact());
    RunLine(pc, "CALL61");
    EXPECT_EQ(pc.LastExitCode(), 0x34);
    EXPECT_EQ(pc.LastExit().type, 0);
}

TEST(Machine, MemoryBlocksAllocateResizeAndFree)
{
    Pc pc;
    ASSERT_TRUE(pc.Boot());
    uint16_t largestBefore = pc.LargestFreeBlock();
    RunLine(pc, "MEMBLK");
    EXPECT_EQ(pc.LastExitCode(), 0) << pc.ScreenText();
    EXPECT_TRUE(ScreenHas(pc, "E 0009"));
    // The answer of the failed allocation is the largest block the DOS
    // chain holds beside the program's 64 KiB and the 100h paragraphs.
    char largest[16];
    std::snprintf(largest, sizeof largest, "L %04X", largestBefore - 0x1000 - 1 - 0x100 - 1 - 5);
    EXPECT_TRUE(ScreenHas(pc, largest)) << largest << "\n" << pc.ScreenText();
    EXPECT_EQ(pc.LargestFreeBlock(), largestBefore);   // everything back after the exit
    EXPECT_TRUE(pc.GetDos().ChainIntact());
}

TEST(Machine, DosVersionsAndTheirCriticalErrorFlag)
{
    const struct {
        uint8_t major, minor;
        int critical;   // relative to InDOS
    } versions[] = {{2, 11, +1}, {3, 0, -1}, {3, 30, -1}, {5, 0, -1}, {10, 0, -1}};
    for (const auto& v : versions) {
        emu::PcConfig c;
        c.machine.dosMajor = v.major;
        c.machine.dosMinor = v.minor;
        Pc pc(c);
        ASSERT_TRUE(pc.Boot());
        Regs r{};
        r.ah = 0x30;
        pc.GetMachine().Interrupt(0x21, r);
        EXPECT_EQ(r.al, v.major);
        EXPECT_EQ(r.ah, v.minor);
        r.ah = 0x34;
        pc.GetMachine().Interrupt(0x21, r);
        EXPECT_EQ(r.es, emu::DosDataSegment);
        EXPECT_EQ(r.bx, pc.GetDos().InDosOffset());
        if (v.major == 3 && v.minor == 0) {
            EXPECT_EQ(r.bx, 0x019C);
        }
        EXPECT_EQ(int(pc.GetDos().CriticalErrorOffset()) - int(r.bx), v.critical) << int(v.major) << "." << int(v.minor);
        pc.SetCriticalError(1);
        EXPECT_EQ(pc.GetMachine().Read8(emu::Linear(r.es, uint16_t(r.bx + v.critical))), 1);
    }
}

// An open on drive A: without its diskette: while the prompt's handler
// waits for the answer, DOS's critical-error flag is set and InDOS is 1
// (raised by the open, lowered for interrupt 24h, raised again by the
// console input it waits in: 2 had it not been lowered); each answer then
// does what DOS does, and back at the prompt the flag is clear and InDOS
// is the prompt's line input's 1.
TEST(Machine, ADriveNotReadyAsksInterrupt24hWithDosFlagsAsDosSetsThem)
{
    const struct {
        uint8_t major, minor;
        const char* question;
        const char* answers;   // typed one after another
        int exitType, exitCode;
        const char* shown;
    } cases[] = {
        {5, 0, "Abort, Retry, Fail?", "f", 0, 0x53, "CRITERR: error 0053"},
        {3, 30, "Abort, Retry, Fail?", "rf", 0, 0x53, "CRITERR: error 0053"},
        {5, 0, "Abort, Retry, Fail?", "xa", 2, 0, nullptr},
        {2, 11, "Abort, Retry, Ignore?", "i", 0, 0x53, "CRITERR: error 0053"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor) + " " + c.answers);
        emu::PcConfig config;
        config.machine.dosMajor = c.major;
        config.machine.dosMinor = c.minor;
        Pc pc(config);
        ASSERT_TRUE(pc.Boot());
        RunLine(pc, "criterr");
        EXPECT_TRUE(ScreenHas(pc, "CRITERR: error 0002"));   // the diskette in: no such file
        pc.EjectDiskette();
        const emu::Dos& dos = pc.GetDos();
        uint32_t errorMode = emu::Linear(emu::DosDataSegment, dos.CriticalErrorOffset());
        auto cursorLine = [&] {
            std::string t = Row(pc, pc.Screen().cursorRow);
            return t.substr(0, t.find_last_not_of(' ') + 1);
        };
        RunLine(pc, "criterr");
        for (const char* a = c.answers; *a; ++a) {
            EXPECT_TRUE(ScreenHas(pc, "Not ready reading drive A"));
            EXPECT_EQ(cursorLine(), c.question);
            EXPECT_EQ(pc.GetMachine().Read8(errorMode), 1);
            EXPECT_EQ(dos.InDos(), 1);
            pc.Type(std::string(1, *a));
            pc.Settle();
        }
        EXPECT_EQ(pc.GetMachine().Read8(errorMode), 0);
        EXPECT_EQ(dos.InDos(), 1);
        EXPECT_EQ(pc.LastExit().type, c.exitType);
        EXPECT_EQ(pc.LastExitCode(), c.exitCode);
        if (c.shown) {
            EXPECT_TRUE(ScreenHas(pc, c.shown)) << pc.ScreenText();
        }
        EXPECT_EQ(cursorLine(), "C:\\>");
    }
}

TEST(Machine, ABusyDiskTakesItsTicksWithInterruptsRunning)
{
    Pc pc;
    ASSERT_TRUE(pc.Boot());
    RunLine(pc, "DISK13");
    EXPECT_EQ(pc.LastExitCode(), 0);
    pc.SetDiskBusyTicks(5);
    RunLine(pc, "DISK13");
    EXPECT_GE(pc.LastExitCode(), 5);   // the ticks went on counting meanwhile
    EXPECT_LE(pc.LastExitCode(), 6);
    EXPECT_EQ(pc.GetMachine().DiskCalls(), 2u);
}

TEST(Machine, HltWaitsForTheNextInterrupt)
{
    Pc pc;
    ASSERT_TRUE(pc.Boot());
    RunLine(pc, "HLTWAIT");
    EXPECT_EQ(pc.LastExitCode(), 5);
    RunLine(pc, "HLTWAKE");   // STI, HLT with a timer request waiting: HLT first, then the tick
    EXPECT_EQ(pc.LastExitCode(), 1);
}

TEST(Machine, MouseDriverPresentAbsentOrSilent)
{
    for (auto kind : {emu::MouseKind::Present, emu::MouseKind::Absent, emu::MouseKind::Silent}) {
        emu::PcConfig c;
        c.machine.mouse = kind;
        Pc pc(c);
        ASSERT_TRUE(pc.Boot());
        EXPECT_EQ(pc.Vector(0x33) == 0, kind == emu::MouseKind::Absent);
    }
}

TEST(Machine, RunsAreDeterministicAndCounted)
{
    uint64_t counts[2];
    for (uint64_t& n : counts) {
        Pc pc;
        ASSERT_TRUE(pc.Boot());
        RunLine(pc, "KEYECHO");
        int range = pc.AddCountRange(emu::Linear(0xF000, 0), emu::Linear(0xF000, 0xFFFF));
        ASSERT_TRUE(pc.Key("a"));
        ASSERT_TRUE(pc.Key("Esc"));
        EXPECT_GT(pc.RangeCount(range), 0u);
        EXPECT_GT(pc.Stats(0x16).calls, 0u);
        EXPECT_GT(pc.Stats(0x09).instructions, 0u);   // the keyboard interrupt, entry to IRET
        n = pc.Instructions();
    }
    EXPECT_EQ(counts[0], counts[1]);
}

// A service counts the same whether it is entered by INT or by a far call
// to the address in its vector with the flags pushed (intcall's way): its
// calls, and the instructions from its entry to its return. SVCCALL's own
// handler of 1Ah passes each call on to the BIOS's handler by a far call:
// part of the same call, not another one.
TEST(Machine, ServicesAreCountedAlikeEnteredByIntOrByFarCall)
{
    emu::InterruptStats seen[2];
    const char* lines[2] = {"SVCCALL INT", "SVCCALL CALL"};
    for (int way = 0; way < 2; ++way) {
        Pc pc;
        ASSERT_TRUE(pc.Boot());
        pc.GetCpu().ClearStats();
        RunLine(pc, lines[way]);
        EXPECT_EQ(pc.LastExitCode(), 0) << lines[way];
        seen[way] = pc.Stats(0x1A);
    }
    for (const emu::InterruptStats& s : seen) {
        EXPECT_EQ(s.calls, 3u);
        // PUSHF and CALL, the BIOS's trap and IRET, the handler's IRET
        EXPECT_EQ(s.lastInstructions, 5u);
        EXPECT_EQ(s.instructions, 15u);
    }
}

// Each interrupt counts from its entry to its own return, also when the
// next one is already waiting as the first returns (a key pressed and
// released at once: IRQ 1 comes again right at the return address).
TEST(Machine, BackToBackInterruptsAreEachCountedToTheirReturn)
{
    Pc pc;
    ASSERT_TRUE(pc.Boot());
    pc.GetCpu().ClearStats();
    pc.KeyDown(0x2D);
    pc.KeyUp(0x2D);
    ASSERT_TRUE(pc.SettleKeys());
    const emu::InterruptStats& s = pc.Stats(0x09);
    EXPECT_EQ(s.calls, 2u);
    // The ROM's handler: PUSH, IN, the trap, MOV, OUT, POP, IRET; the same
    // for the press and the release.
    EXPECT_EQ(s.maxInstructions, 7u);
    EXPECT_EQ(s.instructions, 14u);
}

TEST(Machine, TheInterruptedProgramsRegistersAreKept)
{
    Pc pc;
    ASSERT_TRUE(pc.Boot());
    uint16_t shell = pc.GetDos().CurrentPsp();
    RunLine(pc, "SPIN");   // its loop counts down EAX from 4000000; timer ticks interrupt it
    const emu::Cpu::Snapshot& s = pc.InterruptedProgram();
    ASSERT_TRUE(s.valid);
    EXPECT_EQ(s.vector, 0x08);
    EXPECT_NE(s.frame.cs, shell);
    EXPECT_EQ(s.frame.cs, s.regs.ds);   // a .COM: CS = DS
    EXPECT_LT(s.regs.eax, 4000000u);
    EXPECT_GT(s.regs.eax, 0u);
}

// Stores into code the CPU has run drop its translation, also in pages that
// were only data until the code was written (stores there take libunicorn's
// fast path until the page holds code).
TEST(Machine, StoresIntoCodeReachTheCode)
{
    Pc pc;
    ASSERT_TRUE(pc.Boot());
    RunLine(pc, "SMCODE");
    EXPECT_EQ(pc.LastExitCode(), 0) << pc.ScreenText();
    for (const char* line : {"1 1234", "2 5678", "3 0077", "4 4321"}) EXPECT_TRUE(ScreenHas(pc, line)) << line;
}

// Code that writes into itself has its blocks translated again and again;
// libunicorn 2.0.1 keeps all of that code until its buffer of 1 GiB is full
// and then fails (SIGSEGV, SIGBUS or an assertion). The CPU drops the cache
// in time: SMCODE LOOP translates 1.2 GB of code in all and still computes
// right.
TEST(Machine, CodeWrittenOverAndOverDoesNotFillTheTranslationBuffer)
{
    Pc pc;
    ASSERT_TRUE(pc.Boot());
    uint64_t before = pc.GetCpu().Translations();
    RunLine(pc, "smcode loop");   // lower case: Shift+C is the hot key's chord
    pc.RunClocks(60 * 65536);
    ASSERT_TRUE(pc.AtPrompt()) << pc.ScreenText();
    EXPECT_EQ(pc.LastExitCode(), 0);
    EXPECT_TRUE(ScreenHas(pc, "L ok")) << pc.ScreenText();
    std::printf("translations: %llu, cache dropped %llu times\n",
                (unsigned long long)(pc.GetCpu().Translations() - before), (unsigned long long)pc.GetCpu().TranslationFlushes());
    if (emu::translations::Counted()) {
        EXPECT_GE(pc.GetCpu().TranslationFlushes(), 2u);
    }
}

// Stores to pages without code stay on libunicorn's fast path: SPIN STORES
// stores a word 2,000,000 times into its data, and only the stores into
// pages that hold code (the program's own start-up, the stack page beside
// it) may take the slow path. When every store takes it, the count is the
// number of stores. Counted, not timed: the speed itself is orbis-bench's.
TEST(Machine, StoresToDataStayOnTheFastPath)
{
    if (!emu::store_path::Enabled()) GTEST_SKIP() << "stores take libunicorn's own path with this version";
    Pc pc;
    ASSERT_TRUE(pc.Boot());
    uint64_t before = pc.GetCpu().SlowStores();
    RunLine(pc, "SPIN STORES");
    uint64_t slow = pc.GetCpu().SlowStores() - before;
    std::printf("stores on the slow path: %llu of 2,000,000 to the data\n", (unsigned long long)slow);
    EXPECT_LT(slow, 20000u);
}

// A program loads glyphs through interrupt 10h AX=1100h and reads them back
// from A000h with the VGA's font-access values, in 25 rows of 16 and in
// 50 rows of 8; it reads the registers before and after and puts them back.
// The BIOS's load leaves the index registers at 04h and 06h, and the
// program puts back what it found after the load.
TEST(Machine, AProgramReadsItsFontBackFromPlane2)
{
    const std::string registers = "SEQ 01 2:03 4:03 GC 08 4:00 5:10 6:0E";
    const std::string afterLoad = "SEQ 04 2:03 4:03 GC 06 4:00 5:10 6:0E";
    for (uint16_t ax : {0x1114, 0x1112}) {
        Pc pc;
        ASSERT_TRUE(pc.Boot());
        Regs r{};
        r.ax = ax;
        pc.GetMachine().Interrupt(0x10, r);
        for (uint16_t port : {0x3C4, 0x3CE})   // the index registers as the mode set left them
            pc.GetMachine().PortOut(port, port == 0x3C4 ? 0x01 : 0x08);
        RunLine(pc, "FONTLOAD R");
        EXPECT_EQ(pc.LastExitCode(), 0) << pc.ScreenText();
        EXPECT_EQ(Row(pc, 2).substr(0, registers.size()), registers) << pc.ScreenText();
        EXPECT_EQ(Row(pc, 3).substr(0, 7), "READ OK") << pc.ScreenText();
        EXPECT_EQ(Row(pc, 4).substr(0, afterLoad.size()), afterLoad) << pc.ScreenText();
        const emu::Machine& m = pc.GetMachine();
        EXPECT_FALSE(m.FontWindowOpen());
        int height = ax == 0x1112 ? 8 : 16;
        for (int row = 0; row < height; ++row)   // the checker at 81h
            EXPECT_EQ(m.Plane2(0x81 * 32 + uint32_t(row)), row & 1 ? 0x55 : 0xAA) << row;
    }
}

// The machine counts the hardware interrupts taken while plane 2 is behind
// A000h: none while FONTLOAD R keeps them off, the tick it waits for with
// FONTLOAD R I. The font reads back either way.
TEST(Machine, InterruptsWhilePlane2IsBehindA000AreCounted)
{
    Pc pc;
    ASSERT_TRUE(pc.Boot());
    const emu::FontWindowStats& use = pc.GetMachine().FontWindowUse();
    EXPECT_EQ(use.opens, 0u);
    RunLine(pc, "FONTLOAD R");
    EXPECT_TRUE(ScreenHas(pc, "READ OK")) << pc.ScreenText();
    EXPECT_EQ(use.opens, 1u);
    EXPECT_EQ(use.interrupts, 0u);
    EXPECT_GT(use.longestClocks, 0u);
    EXPECT_LT(use.longestClocks, 65536u);   // well inside a tick
    RunLine(pc, "FONTLOAD R I");
    EXPECT_EQ(pc.LastExitCode(), 0) << pc.ScreenText();
    EXPECT_EQ(use.opens, 2u);
    EXPECT_GE(use.interrupts, 1u);
    EXPECT_GE(use.longestClocks, 65536u / 2);   // the wait for a tick
}

} // namespace
