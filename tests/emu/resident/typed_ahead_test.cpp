// Keys typed while a program is busy wait in the BIOS keyboard buffer for
// that program. A hot key after them opens the pop-up on an empty buffer:
// the menu does not take them as its own, and the program reads them when
// the pop-up has ended, in order, in front of a value the calculator's F2
// types. TYPEIN B N keeps the machine busy for N ticks without reading a
// key (so the pop-up starts from the timer tick), then reports every key
// word it reads up to Enter.
#include <gtest/gtest.h>
#include <string>
#include "emu/pc.h"
#include "emu/scenario/keys.h"

namespace {
constexpr uint64_t Tick = 65536;
constexpr uint8_t ScanEnter = 0x1C, ScanF2 = 0x3C;

bool ScreenHas(const emu::Pc& pc, const std::string& text) { return pc.ScreenText().find(text) != std::string::npos; }

// Runs until `done` holds, at most `ticks` timer ticks.
template <typename F> bool RunUntil(emu::Pc& pc, F done, int ticks = 40)
{
    for (int i = 0; i < 8 * ticks && !done(); ++i)
        if (!pc.RunClocks(Tick / 8)) return false;
    return done();
}

bool MenuShows(const emu::Pc& pc) { return pc.Text(1, 10, 1) == "╒"; }
bool CalculatorShows(const emu::Pc& pc) { return pc.Text(5, 14, 1) == "╒"; }

// TYPEIN B busy for `ticks`, started at the prompt and busy now.
void StartBusyReader(emu::Pc& pc, int ticks)
{
    pc.Type("typein b " + std::to_string(ticks));
    pc.KeyDown(ScanEnter);
    pc.KeyUp(ScanEnter);
    ASSERT_TRUE(RunUntil(pc, [&] { return ScreenHas(pc, "TYPEIN B busy"); })) << pc.ScreenText();
}

// Each character's key, a quarter tick apart, read by no one.
void TypeWhileBusy(emu::Pc& pc, const std::string& text)
{
    for (char c : text) {
        scenario::KeyChord k;
        ASSERT_TRUE(scenario::KeyForChar(c, k));
        bool shift = k.modifiers & scenario::ModLeftShift;
        if (shift) pc.KeyDown(scenario::ScanLeftShift);
        pc.KeyDown(k.scan);
        pc.KeyUp(k.scan);
        if (shift) pc.KeyUp(scenario::ScanLeftShift);
        ASSERT_TRUE(pc.RunClocks(Tick / 4));
    }
}

// The hot key over the busy program; true once the menu shows.
bool HotKeyOpensMenu(emu::Pc& pc)
{
    pc.KeyDown(scenario::ScanLeftShift);
    pc.KeyDown(scenario::ScanC);
    pc.KeyUp(scenario::ScanC);
    pc.KeyUp(scenario::ScanLeftShift);
    return RunUntil(pc, [&] { return MenuShows(pc); });
}

// What TYPEIN got, once the busy time is over and Enter is pressed.
void ExpectTyped(emu::Pc& pc, const std::string& report)
{
    ASSERT_TRUE(RunUntil(pc, [&] { return ScreenHas(pc, "TYPEIN B waiting"); }, 300)) << pc.ScreenText();
    ASSERT_TRUE(pc.Key("Enter"));
    EXPECT_TRUE(ScreenHas(pc, report)) << pc.ScreenText();
}

emu::PcConfig Placed(emu::EmsKind ems, emu::UpperMemory upper)
{
    emu::PcConfig config;
    config.machine.ems = ems;
    config.machine.upper = upper;
    return config;
}

struct Placement {
    const char* what;
    emu::EmsKind ems;
    emu::UpperMemory upper;
};
constexpr Placement Placements[] = {
    {"whole in conventional memory", emu::EmsKind::None, emu::UpperMemory::None},
    {"the body in EMS", emu::EmsKind::Lim40, emu::UpperMemory::None},
    {"the body in EMS, the kernel in upper memory", emu::EmsKind::Lim40, emu::UpperMemory::Dos},
};

constexpr char Fifteen[] = "abefghijklmnopq";   // a full BIOS buffer, no key of the menu's
} // namespace

// Typed ahead, the hot key, Esc: the program gets the keys, words and
// order kept. `xcz`: the menu does not open the calculator by itself, and
// one Esc closes it. A full buffer: all 15.
TEST(TypedAhead, KeysStayForTheInterruptedProgram)
{
    struct Case {
        const char* ahead;
        const char* report;
        const char* words;
    } const cases[] = {
        {"xyz", "TYPEIN B 3: xyz", "2D78 1579 2C7A"},
        {"xcz", "TYPEIN B 3: xcz", "2D78 2E63 2C7A"},
        {Fifteen, "TYPEIN B 15: abefghijklmnopq", "1E61 3062 1265 2166 2267 2368 1769 246A 256B 266C"},
    };
    for (const Placement& p : Placements) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.what) + ", typed ahead: " + c.ahead);
            emu::Pc pc(Placed(p.ems, p.upper));
            ASSERT_TRUE(pc.Boot());
            ASSERT_TRUE(pc.RunCommand("ORBISTRAND"));
            StartBusyReader(pc, 60);
            TypeWhileBusy(pc, c.ahead);
            ASSERT_TRUE(HotKeyOpensMenu(pc)) << pc.ScreenText();
            ASSERT_TRUE(pc.RunClocks(2 * Tick));
            EXPECT_FALSE(CalculatorShows(pc)) << "the menu took a key typed ahead";
            pc.Key("Esc");
            EXPECT_FALSE(MenuShows(pc)) << pc.ScreenText();
            ExpectTyped(pc, c.report);
            EXPECT_TRUE(ScreenHas(pc, c.words)) << pc.ScreenText();
        }
    }
}

// Keys typed after the hot key, before the pop-up has started (it waits
// for the next tick over a busy program), are the pop-up's: `c` right
// behind the hot key opens the calculator, and the program still gets the
// keys typed before the hot key, and not the `c`.
TEST(TypedAhead, KeysAfterTheHotKeyAreThePopupsOwn)
{
    emu::Pc pc;
    ASSERT_TRUE(pc.Boot());
    ASSERT_TRUE(pc.RunCommand("ORBISTRAND"));
    StartBusyReader(pc, 60);
    TypeWhileBusy(pc, "xy");
    pc.KeyDown(scenario::ScanLeftShift);
    pc.KeyDown(scenario::ScanC);
    pc.KeyUp(scenario::ScanC);
    pc.KeyUp(scenario::ScanLeftShift);
    pc.KeyDown(scenario::ScanC);   // c, inside the same tick
    pc.KeyUp(scenario::ScanC);
    EXPECT_FALSE(MenuShows(pc)) << "the pop-up started before the key after the hot key";
    ASSERT_TRUE(RunUntil(pc, [&] { return CalculatorShows(pc); })) << pc.ScreenText();
    pc.Key("Esc");
    pc.Key("Esc");
    EXPECT_FALSE(MenuShows(pc)) << pc.ScreenText();
    ExpectTyped(pc, "TYPEIN B 2: xy");
}

// F2 behind keys typed ahead: the full buffer first, then the value, 37
// keys in all, more than the BIOS buffer holds, fed as the program reads.
// And a value typed into a program that is still busy, whose rest is still
// waiting when the hot key comes again: all of it arrives, in order.
TEST(TypedAhead, TypedValueFollowsTheKeysTypedAhead)
{
    for (const Placement& p : Placements) {
        SCOPED_TRACE(p.what);
        emu::Pc pc(Placed(p.ems, p.upper));
        ASSERT_TRUE(pc.Boot());
        ASSERT_TRUE(pc.RunCommand("ORBISTRAND"));
        StartBusyReader(pc, 60);
        TypeWhileBusy(pc, Fifteen);
        ASSERT_TRUE(HotKeyOpensMenu(pc)) << pc.ScreenText();
        pc.Key("c");
        pc.Key("Enter");
        pc.Type("3e9*7");
        pc.Key("Enter");
        pc.Key("F2");
        ExpectTyped(pc, "TYPEIN B 37: abefghijklmnopq2.10000000000000E+0010");

        ASSERT_TRUE(pc.RunCommand("cls"));
        StartBusyReader(pc, 60);
        ASSERT_TRUE(HotKeyOpensMenu(pc)) << pc.ScreenText();
        pc.Key("c");
        pc.KeyDown(ScanF2);   // a's value, 22 keys: 15 into the BIOS buffer, 7 waiting
        pc.KeyUp(ScanF2);
        ASSERT_TRUE(RunUntil(pc, [&] { return !MenuShows(pc); }));
        ASSERT_TRUE(pc.RunClocks(Tick));   // the pop-up's end
        ASSERT_TRUE(HotKeyOpensMenu(pc)) << pc.ScreenText();
        pc.Key("Esc");
        ExpectTyped(pc, "TYPEIN B 22: 2.10000000000000E+0010");
    }
}

// Whichever way the pop-up ends the keys come back: a pop-up the EMS driver
// refuses to map (a beep instead of the menu), and an unload from the menu,
// after which ORBISTRAND's memory is DOS's again and its hooks are gone.
TEST(TypedAhead, KeysComeBackWhenRefusedAndAfterAnUnload)
{
    {
        SCOPED_TRACE("refused");
        emu::Pc pc(Placed(emu::EmsKind::Lim40, emu::UpperMemory::None));
        ASSERT_TRUE(pc.Boot());
        ASSERT_TRUE(pc.RunCommand("ORBISTRAND"));
        StartBusyReader(pc, 40);
        TypeWhileBusy(pc, "xyz");
        pc.ClearTones();
        pc.ExpandedMemory().FailFunction(0x50, 0x80);
        pc.KeyDown(scenario::ScanLeftShift);
        pc.KeyDown(scenario::ScanC);
        pc.KeyUp(scenario::ScanC);
        pc.KeyUp(scenario::ScanLeftShift);
        ASSERT_TRUE(RunUntil(pc, [&] { return !pc.Tones().empty(); }));
        EXPECT_FALSE(MenuShows(pc));
        ExpectTyped(pc, "TYPEIN B 3: xyz");
    }
    for (const Placement& p : Placements) {
        SCOPED_TRACE(std::string("unloaded, ") + p.what);
        emu::Pc pc(Placed(p.ems, p.upper));
        ASSERT_TRUE(pc.Boot());
        ASSERT_TRUE(pc.RunCommand("ORBISTRAND"));
        uint32_t ours = pc.Vector(0x16);
        StartBusyReader(pc, 60);
        TypeWhileBusy(pc, Fifteen);
        ASSERT_TRUE(HotKeyOpensMenu(pc)) << pc.ScreenText();
        pc.Key("d");
        pc.Key("y");
        ASSERT_TRUE(RunUntil(pc, [&] { return pc.Vector(0x16) != ours; }));
        ExpectTyped(pc, "TYPEIN B 15: abefghijklmnopq");
    }
}
