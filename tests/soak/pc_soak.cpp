// The whole program on the emulated PC, over and over: load and unload
// cycles, and random pop-ups over a program that checks its own state
// (SOAKCHK.COM). Figures go to standard output; any fault fails the run.
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>
#include <memory>
#include "emu/pc.h"
#include "emu/scenario/keys.h"
#include "tests/soak/typed_ahead.h"

namespace {

uint64_t Setting(const char* name, uint64_t fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

bool ScreenHas(const emu::Pc& pc, const std::string& text)
{
    auto img = pc.Screen();
    for (int row = 1; row <= img.rows; ++row)
        if (img.RowText(row).find(text) != std::string::npos) return true;
    return false;
}

std::vector<uint32_t> Vectors(const emu::Pc& pc)
{
    std::vector<uint32_t> v;
    for (int i = 0; i < 256; ++i) v.push_back(pc.Vector(uint8_t(i)));
    return v;
}

bool MenuShown(const emu::Pc& pc) { return pc.Text(1, 10, 1) == "╒"; }

// The hot key, then unloading chosen in the menu and confirmed.
void AskToUnload(emu::Pc& pc)
{
    pc.HotKey();
    pc.Ticks(3);
    ASSERT_TRUE(MenuShown(pc)) << pc.ScreenText();
    pc.Key("d");
    pc.Key("y");
    pc.Ticks(2);
}

// 100 times: ORBISTRAND loaded, a second copy refused, unloading refused
// while HOOKVEC holds interrupt 09h, then unloaded: every vector and all
// free memory exactly as before the first load.
TEST(Soak, LoadAndUnload)
{
    int cycles = static_cast<int>(Setting("SOAK_CYCLES", 100));
    emu::Pc pc;
    ASSERT_TRUE(pc.Boot());
    std::string error;
    ASSERT_TRUE(pc.RunCommand("tickwait 0", &error)) << error;   // DOS's chain through one program's run
    const std::vector<uint32_t> vectors = Vectors(pc);
    const uint32_t free = pc.FreeParagraphs();
    const uint16_t largest = pc.LargestFreeBlock();
    auto t0 = std::chrono::steady_clock::now();
    for (int cycle = 0; cycle < cycles; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        ASSERT_TRUE(pc.RunCommand("ORBISTRAND", &error)) << error;
        ASSERT_EQ(pc.LastExit().type, 3) << pc.ScreenText();
        ASSERT_LT(pc.FreeParagraphs(), free);
        ASSERT_TRUE(pc.RunCommand("ORBISTRAND", &error)) << error;
        ASSERT_EQ(pc.LastExitCode(), 1) << pc.ScreenText();
        ASSERT_TRUE(ScreenHas(pc, "ORBISTRAND уже загружен...")) << pc.ScreenText();

        ASSERT_TRUE(pc.RunCommand("hookvec 09", &error)) << error;
        ASSERT_NO_FATAL_FAILURE(AskToUnload(pc));
        ASSERT_TRUE(ScreenHas(pc, "ORBISTRAND не выгружается")) << pc.ScreenText();
        pc.Key("Space");
        pc.Key("Esc");
        pc.Ticks(2);
        pc.Key("x");   // HOOKVEC ends and puts 09h back
        pc.Ticks(2);
        ASSERT_TRUE(ScreenHas(pc, "HOOKVEC 09: restored")) << pc.ScreenText();

        ASSERT_NO_FATAL_FAILURE(AskToUnload(pc));
        ASSERT_TRUE(pc.RunCommand("tickwait 0", &error)) << error;
        ASSERT_EQ(pc.FreeParagraphs(), free);
        ASSERT_EQ(pc.LargestFreeBlock(), largest);
        std::vector<uint32_t> now = Vectors(pc);
        for (int i = 0; i < 256; ++i) ASSERT_EQ(now[size_t(i)], vectors[size_t(i)]) << "vector " << i;
        ASSERT_FALSE(pc.Faulted()) << pc.Diagnostics();
    }
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("load and unload: %d cycles, every vector and %u bytes of free memory back each time, %.1f s\n", cycles,
                free * 16, s);
}

// --- random pop-ups ----------------------------------------------------------

struct PopupFigures {
    int hotKeys = 0, menus = 0, agedOut = 0;
    int typedAhead = 0, typedBefore = 0;
    int longestWait = 0;   // quarter ticks from a hot key to its menu   // keys typed ahead; hot keys that had some waiting
    int visits[4] = {};
    // Where the hot keys and the menus came: between SOAKCHK's moments, then
    // in each of its five kinds.
    int pressedIn[6] = {}, menuIn[6] = {};
    uint64_t instructions = 0;
};

const char* const FormulaParts[] = {"1", "2.5", "pi", "a", "b", "k", "1e38", "1e-37", "0", "sin(30)", "sqrt(2)",
                                    "ln(", "exp(", "arctg(1)", "(", ")", "+", "-", "*", "/", "^", ".", "e", "9"};
const char* const RandomKeys[] = {"Up", "Down", "PgUp", "PgDn", "Home", "End", "Enter", "Backspace", "Del", "Left",
                                  "Right", "Ins", "F3", "F9", "F10", "Alt+F5", "a", "1", "+", "(", ")", "x", "Space",
                                  "7", "^", "d", "n", "y", "Tab", "F1"};

class PopupRun {
public:
    PopupRun(uint8_t major, uint8_t minor, uint32_t diskTicks, bool ems, bool neighbours, bool timerPoll,
             bool fastTimer, bool typeAhead, uint32_t seed)
        : rng_(seed), neighbours_(neighbours), timerPoll_(timerPoll), fastTimer_(fastTimer), typeAhead_(typeAhead),
          ems_(ems)
    {
        emu::PcConfig c;
        c.machine.dosMajor = major;
        c.machine.dosMinor = minor;
        c.diskBusyTicks = diskTicks;
        if (ems) {   // expanded and upper memory, as DOSBox has them by default
            c.machine.ems = emu::EmsKind::Lim40;
            c.machine.upper = emu::UpperMemory::Dos;
        }
        pc_ = std::make_unique<emu::Pc>(c);
    }

    void Start()
    {
        ASSERT_TRUE(pc_->Boot());
        std::string error;
        // The neighbours of a real PC: before ORBISTRAND, a vector 67h that
        // leads to a BIOS's bare IRET, or freed EMS pages left in the frame;
        // after it, a keyboard hook that takes two ticks over each byte with
        // interrupts on.
        if (neighbours_) {
            ASSERT_TRUE(pc_->RunCommand(ems_ ? "emscare l" : "dummyvec 67", &error)) << error;
        }
        ASSERT_TRUE(pc_->RunCommand("ORBISTRAND", &error)) << error;
        if (neighbours_) {
            ASSERT_TRUE(pc_->RunCommand("slowkey", &error)) << error;
        }
        // A timer hook after it that asks the keyboard service for a key at
        // every tick, inside IRQ 0 before the BIOS's end of interrupt.
        if (timerPoll_) {
            ASSERT_TRUE(pc_->RunCommand("tmrpoll", &error)) << error;
        }
        // In front of them all, channel 0 at 1 kHz with the BIOS's tick
        // chained at 18.2 Hz, as games and music players run it.
        if (fastTimer_) {
            ASSERT_TRUE(pc_->RunCommand("fasttmr r", &error)) << error;
            ASSERT_TRUE(ScreenHas(*pc_, "FASTTMR resident")) << pc_->ScreenText();
        }
        pc_->Type("soakchk");   // lower case: Shift+C is the hot key's chord
        pc_->KeyDown(0x1C);
        pc_->KeyUp(0x1C);
        for (int t = 0; t < 100 && !ScreenHas(*pc_, "SOAKCHK running"); ++t) ASSERT_TRUE(pc_->RunClocks(65536));
        ASSERT_TRUE(ScreenHas(*pc_, "SOAKCHK running")) << pc_->ScreenText();
    }

    // One hot key at a random moment of SOAKCHK's rounds, and a random visit.
    void Popup(PopupFigures& f)
    {
        ASSERT_TRUE(pc_->RunClocks(Pick(6 * 65536) + 1));
        if (typeAhead_ && Pick(3) == 0) {
            // Typed while SOAKCHK reads no key and does not look for one
            // (interrupt 28h, 13h, the busy loop): they wait for the round's end.
            for (int step = 0; step < 64 && (Moment() == 0 || Moment() == 1 || Moment() == 3); ++step)
                ASSERT_TRUE(pc_->RunClocks(65536 / 16));
            ASSERT_NO_FATAL_FAILURE(TypeAhead(f));
            ASSERT_TRUE(pc_->RunClocks(Pick(65536 / 2)));
        }
        if (Waiting()) ++f.typedBefore;
        scenario::ScreenImage before = pc_->Screen();
        ++f.hotKeys;
        ++f.pressedIn[Moment()];
        pc_->KeyDown(scenario::ScanLeftShift);
        pc_->KeyDown(scenario::ScanC);
        pc_->KeyUp(scenario::ScanC);
        pc_->KeyUp(scenario::ScanLeftShift);
        // The request waits while DOS or the disk is busy, and ages.
        int step = 0;
        for (; step < 4 * 60 && !MenuShown(*pc_); ++step) ASSERT_TRUE(pc_->RunClocks(65536 / 4));
        if (!MenuShown(*pc_)) {
            ++f.agedOut;
            return;
        }
        ++f.menus;
        ++f.menuIn[Moment()];
        f.longestWait = std::max(f.longestWait, step);
        pc_->Settle();
        // Each key only while the pop-up is open: Esc in the window closes it,
        // and a key after that would reach SOAKCHK.
        auto press = [&](const char* key) {
            if (!SameScreen(before)) pc_->Key(key);
        };
        int visit = int(Pick(4));
        ++f.visits[visit];
        switch (visit) {
        case 0: break;
        case 1:
            press("c");
            for (int n = int(Pick(3)) + 1; n > 0; --n) {
                for (int d = int(Pick(4)); d > 0; --d) press("Down");
                press("Enter");
                std::string formula;
                for (int k = int(Pick(8)) + 1; k > 0; --k) formula += FormulaParts[Pick(sizeof FormulaParts / sizeof *FormulaParts)];
                if (!SameScreen(before)) pc_->Type(formula);
                press("Enter");
                if (Pick(2)) press("Esc");   // a message away, the editor or the window left
            }
            break;
        case 2:
            press("d");
            press("n");
            break;
        default:
            press("c");
            for (int k = int(Pick(20)) + 1; k > 0; --k) press(RandomKeys[Pick(sizeof RandomKeys / sizeof *RandomKeys)]);
            break;
        }
        // Esc until the pop-up is gone (the program's screen back as it was);
        // F9 between two, for the editor, which keeps a rejected formula
        // until it is corrected or emptied. Looked at before each key: a key
        // after the pop-up closed would reach SOAKCHK.
        for (int k = 0; k < 16 && !SameScreen(before); ++k) {
            pc_->Key(k % 2 ? "F9" : "Esc");
            pc_->Settle();
        }
        ASSERT_TRUE(SameScreen(before)) << "the pop-up did not close, or the screen came back changed\n"
                                        << pc_->ScreenText();
        ASSERT_FALSE(pc_->Faulted()) << pc_->Diagnostics();
        ASSERT_NO_FATAL_FAILURE(CheckKeys(false));
    }

    // The keys typed ahead all taken, "q" ends SOAKCHK; its verdict, and
    // its key log exactly the keys typed ahead.
    void Finish(PopupFigures& f)
    {
        for (int t = 0; t < 200 && (Taken().size() < typed_.size() || Waiting()); ++t)
            ASSERT_TRUE(pc_->RunClocks(65536));
        ASSERT_NO_FATAL_FAILURE(CheckKeys(true));
        pc_->Key("q");
        ASSERT_TRUE(pc_->RunClocks(40 * 65536));
        ASSERT_TRUE(pc_->AtPrompt()) << pc_->ScreenText();
        char keys[48];
        std::snprintf(keys, sizeof keys, "SOAKCHK keys %zu check %04X", typed_.size(), soak::KeyCheck(typed_));
        EXPECT_TRUE(ScreenHas(*pc_, "faults 0")) << pc_->ScreenText();
        EXPECT_TRUE(ScreenHas(*pc_, keys)) << keys << "\n" << pc_->ScreenText();
        EXPECT_EQ(pc_->LastExitCode(), 0) << pc_->ScreenText();
        f.instructions += pc_->Instructions();
        auto img = pc_->Screen();
        for (int row = 1; row <= img.rows; ++row)
            if (img.RowText(row).rfind("SOAKCHK ", 0) == 0 && img.RowText(row).find("running") == std::string::npos)
                std::printf("    %s\n", img.RowText(row).substr(0, img.RowText(row).find_last_not_of(' ') + 1).c_str());
    }

    int Lost() const { return int(typed_.size()) - int(taken_); }

private:
    // A few keys typed while SOAKCHK is busy, each once the keyboard's
    // interrupt has stored it in the BIOS buffer; never more than fit.
    void TypeAhead(PopupFigures& f)
    {
        int n = int(Pick(5)) + 1;
        for (int i = 0; i < n && Waiting() < 10; ++i) {
            soak::AheadKey key = soak::PickAheadKey(rng_);
            scenario::KeyChord k;
            ASSERT_TRUE(scenario::ParseKeyName(key.name, k)) << key.name;
            if (k.modifiers & scenario::ModRightShift) pc_->KeyDown(scenario::ScanRightShift);
            pc_->KeyDown(k.scan, k.extended);
            pc_->KeyUp(k.scan, k.extended);
            if (k.modifiers & scenario::ModRightShift) pc_->KeyUp(scenario::ScanRightShift);
            const emu::Machine& m = pc_->GetMachine();
            for (int step = 0; step < 64 && !(m.KeyboardQueueEmpty() && !((m.InterruptController().irr
                                                                              | m.InterruptController().isr) & 2));
                 ++step)
                ASSERT_TRUE(pc_->RunClocks(65536 / 8));
            typed_.push_back(key.word);
            ++f.typedAhead;
        }
    }

    // Keys waiting in the BIOS buffer (0040:001A head, 001C tail, the ring
    // between 0040:0080 and 0040:0082).
    int Waiting() const
    {
        const emu::Machine& m = pc_->GetMachine();
        int size = m.Bda16(0x82) - m.Bda16(0x80);
        return ((m.Bda16(0x1C) - m.Bda16(0x1A)) % size + size) % size / 2;
    }

    // SOAKCHK's key log (its address at 0040:00F2).
    std::vector<uint16_t> Taken() const
    {
        const emu::Machine& m = pc_->GetMachine();
        uint32_t log = uint32_t(m.Bda16(0xF4)) * 16 + m.Bda16(0xF2);
        std::vector<uint16_t> keys(m.Read16(log));
        for (size_t i = 0; i < keys.size(); ++i) keys[i] = m.Read16(log + 2 + uint32_t(i) * 2);
        return keys;
    }

    // Every key SOAKCHK took is the next one typed ahead for it: any other
    // came out of a pop-up. At the end, all of them.
    void CheckKeys(bool all)
    {
        std::vector<uint16_t> taken = Taken();
        taken_ = taken.size();
        for (size_t i = 0; i < taken.size(); ++i) {
            ASSERT_LT(i, typed_.size()) << "SOAKCHK took a key nobody typed for it: " << std::hex << taken[i];
            ASSERT_EQ(taken[i], typed_[i]) << "SOAKCHK's key " << i << " of " << typed_.size() << " typed ahead";
        }
        if (all) {
            ASSERT_EQ(taken.size(), typed_.size()) << "keys typed ahead never reached SOAKCHK";
        }
    }

    // SOAKCHK's moment under way (0040:00F0).
    int Moment() const { return pc_->GetMachine().Read8(0x4F0) % 6; }
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
    bool SameScreen(const scenario::ScreenImage& s) const
    {
        scenario::ScreenImage now = pc_->Screen();
        return now.chars == s.chars && now.attrs == s.attrs && now.cursorRow == s.cursorRow
               && now.cursorCol == s.cursorCol && now.cursorVisible == s.cursorVisible;
    }

    std::mt19937 rng_;
    bool neighbours_, timerPoll_, fastTimer_, typeAhead_, ems_;
    std::vector<uint16_t> typed_;   // the key words typed ahead so far, in order
    size_t taken_ = 0;
    std::unique_ptr<emu::Pc> pc_;
};

// Pop-ups at random moments over SOAKCHK on DOS 2.11, 3.30 and 5.00, each
// with the disk busy for a few ticks and for more than a second a call,
// and on DOS 5.00 with expanded and upper memory too, and with neighbours
// loaded (PopupRun::Start); keys typed ahead for SOAKCHK before some hot
// keys with the disk busy long, and with TMRPOLL and FASTTMR.
TEST(Soak, RandomPopups)
{
    int perRun = static_cast<int>(Setting("SOAK_POPUPS", 170));
    uint32_t seed = static_cast<uint32_t>(Setting("SOAK_SEED", uint64_t(std::time(nullptr))));
    struct Machine {
        uint8_t major, minor;
        uint32_t diskTicks;
        bool ems, neighbours, timerPoll, fastTimer, typeAhead;
    } machines[] = {{2, 11, 3, false, false, false, false, false},  {2, 11, 25, false, false, false, false, false},
                    {3, 30, 3, false, false, false, false, false},  {3, 30, 25, false, false, false, false, false},
                    {5, 0, 3, false, false, false, false, false},   {5, 0, 25, false, false, false, false, false},
                    {5, 0, 3, true, false, false, false, false},    {5, 0, 25, true, false, false, false, false},
                    {5, 0, 3, false, true, false, false, false},    {5, 0, 3, true, true, false, false, false},
                    {5, 0, 3, false, false, true, false, false},    {5, 0, 3, true, true, true, false, false},
                    {3, 30, 25, false, false, false, false, true},  {5, 0, 3, false, false, true, true, true},
                    {5, 0, 3, true, true, true, true, true}};
    std::printf("random pop-ups: %d a machine, seed %u\n", perRun, seed);
    PopupFigures total;
    int lost = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (const Machine& m : machines) {
        SCOPED_TRACE("DOS " + std::to_string(m.major) + "." + std::to_string(m.minor) + ", disk busy "
                     + std::to_string(m.diskTicks) + " ticks" + (m.ems ? ", EMS and upper memory" : "")
                     + (m.neighbours ? ", with neighbours" : "") + (m.timerPoll ? ", TMRPOLL" : "")
                     + (m.fastTimer ? ", FASTTMR R" : "") + (m.typeAhead ? ", keys typed ahead" : "")
                     + ", seed " + std::to_string(seed));
        PopupFigures f;
        PopupRun run(m.major, m.minor, m.diskTicks, m.ems, m.neighbours, m.timerPoll, m.fastTimer, m.typeAhead,
                     seed++);
        run.Start();
        if (HasFatalFailure()) return;
        for (int i = 0; i < perRun; ++i) {
            SCOPED_TRACE("pop-up " + std::to_string(i));
            run.Popup(f);
            if (HasFatalFailure()) return;
        }
        run.Finish(f);
        if (HasFatalFailure()) return;
        lost += run.Lost();
        std::printf("  DOS %u.%02u%s%s%s%s, disk %2u ticks a call: %d hot keys, %d menus, %d aged out; visits: Esc %d, "
                    "formulas %d, D then N %d, random keys %d\n",
                    m.major, m.minor, m.ems ? " with EMS" : "", m.neighbours ? " and neighbours" : "",
                    m.timerPoll ? " and TMRPOLL" : "", m.fastTimer ? " and FASTTMR R" : "", m.diskTicks,
                    f.hotKeys, f.menus, f.agedOut,
                    f.visits[0], f.visits[1], f.visits[2], f.visits[3]);
        std::printf("    the longest wait for a menu: %.2f ticks\n", f.longestWait / 4.0);
        if (m.typeAhead)
            std::printf("    typed ahead: %d keys, %d hot keys with some still waiting, %d lost\n", f.typedAhead,
                        f.typedBefore, run.Lost());
        for (int k = 0; k < 6; ++k) {
            total.pressedIn[k] += f.pressedIn[k];
            total.menuIn[k] += f.menuIn[k];
        }
        total.hotKeys += f.hotKeys;
        total.menus += f.menus;
        total.agedOut += f.agedOut;
        total.typedAhead += f.typedAhead;
        total.typedBefore += f.typedBefore;
        total.instructions += f.instructions;
    }
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("random pop-ups: %d hot keys, %d menus, %d aged out while a service was busy; "
                "%.0f million instructions in %.1f s\n",
                total.hotKeys, total.menus, total.agedOut, double(total.instructions) / 1e6, s);
    std::printf("keys typed ahead: %d, every one taken by SOAKCHK in order after the pop-ups (%d hot keys with "
                "some waiting), %d lost, none of the pop-ups' keys leaked\n",
                total.typedAhead, total.typedBefore, lost);
    const char* const kinds[6] = {"between calls", "INT 16h", "INT 28h", "DOS 0Bh", "INT 13h", "a busy loop"};
    for (int k = 0; k < 6; ++k)
        std::printf("  %-13s: %4d hot keys pressed, %4d menus came\n", kinds[k], total.pressedIn[k], total.menuIn[k]);
    // Hot keys came in every kind of moment.
    for (int k = 1; k < 6; ++k) EXPECT_GT(total.pressedIn[k], 0) << kinds[k];
}

} // namespace
