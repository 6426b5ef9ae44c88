// orbis-bench: the resident program's costs on the emulated PC, printed as
// figures (a measurement, not a test: nothing here passes or fails).
//
//   orbis-bench [--folder DIR]...
//
// For machines without and with upper and expanded memory: the
// conventional and upper memory and the EMS pages that ORBISTRAND keeps
// while resident, where its copy lives, and
// whether unloading gives every vector and every free paragraph back; then
// the instructions it adds per timer tick with no request pending and per
// keystroke that is not the hot key (each the difference to the same
// machine without it), and the timer ticks from the hot key to the first
// cell of the menu at the prompt. Last, the emulated CPU's speed in host
// time: the one figure here that depends on how busy the host is. The
// programs come from the build folder unless --folder names others.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "emu/pc.h"

namespace {
constexpr uint8_t ScanLeftShift = 0x2A, ScanC = 0x2E, ScanX = 0x2D, ScanEsc = 0x01;

struct Machine {
    const char* name;
    emu::UpperMemory upper;
    uint16_t upperParagraphs;
    emu::EmsKind ems = emu::EmsKind::None;
    bool xms = false;   // an XMS driver with DOS=HIGH
};

struct Memory {
    uint32_t conventional = 0;   // free paragraphs, all blocks
    uint32_t upper = 0;
};

// Free upper memory: DOS's upper blocks, or what the XMS driver has not handed out.
Memory FreeMemory(emu::Pc& pc)
{
    Memory m;
    m.conventional = pc.FreeParagraphs();
    if (pc.GetDos().HasUpperMemory()) {
        for (const emu::DosMemoryBlock& b : pc.GetDos().UpperBlocks())
            if (b.owner == emu::McbOwnerFree) m.upper += b.size;
    } else if (pc.Config().machine.upper != emu::UpperMemory::None) {
        m.upper = pc.Config().machine.upperParagraphs;
        for (const auto& b : pc.GetMachine().XmsUpperBlocks()) m.upper -= b.second;
    }
    return m;
}

std::vector<uint32_t> Vectors(const emu::Pc& pc)
{
    std::vector<uint32_t> v;
    for (int n = 0; n < 256; ++n)
        if (n != 0x22) v.push_back(pc.Vector(uint8_t(n)));   // 22h: DOS sets it for each program
    return v;
}

emu::PcConfig Config(const Machine& m, const std::vector<std::string>& folders)
{
    emu::PcConfig c;
    c.machine.upper = m.upper;
    c.machine.upperParagraphs = m.upperParagraphs;
    c.machine.ems = m.ems;
    c.machine.xms = m.xms;
    if (!folders.empty()) c.folders = folders;
    return c;
}

uint64_t Average(const emu::Pc& pc, uint8_t vector)
{
    const emu::InterruptStats& s = pc.Stats(vector);
    return s.calls ? s.instructions / s.calls : 0;
}

// Instructions per tick and per non-hot keystroke, with or without ORBISTRAND.
void Costs(const emu::PcConfig& config, bool resident, uint64_t& tick, uint64_t& key)
{
    emu::Pc pc(config);
    pc.Boot();
    if (resident) pc.RunCommand("ORBISTRAND");
    pc.RunCommand("hookvec 60");   // waits for a key in the BIOS
    pc.GetCpu().ClearStats();
    pc.Ticks(20);
    tick = Average(pc, 0x08);
    pc.GetCpu().ClearStats();
    pc.KeyDown(ScanX);
    pc.KeyUp(ScanX);
    pc.SettleKeys();
    key = Average(pc, 0x09);
}

double HotKeyTicks(const emu::PcConfig& config)
{
    emu::Pc pc(config);
    pc.Boot();
    pc.RunCommand("ORBISTRAND");
    pc.KeyDown(ScanLeftShift);
    pc.KeyDown(ScanC);
    pc.KeyUp(ScanC);
    pc.KeyUp(ScanLeftShift);
    constexpr uint64_t Step = 65536 / 16;
    uint64_t clocks = 0;
    while (pc.Text(1, 10, 1) != "╒" && clocks < 40 * 65536) {
        pc.RunClocks(Step);
        clocks += Step;
    }
    return double(clocks) / 65536;
}

void Report(const Machine& m, const std::vector<std::string>& folders)
{
    emu::PcConfig config = Config(m, folders);
    emu::Pc pc(config);
    if (!pc.Boot()) {
        std::printf("%s: the machine does not boot\n", m.name);
        return;
    }
    pc.RunCommand("tickwait 0");   // DOS's chain after one program, as later
    Memory before = FreeMemory(pc);
    std::vector<uint32_t> vectors = Vectors(pc);
    std::string error;
    if (!pc.RunCommand("ORBISTRAND", &error) || pc.LastExitCode() != 0) {
        std::printf("%s: ORBISTRAND did not go resident %s\n", m.name, error.c_str());
        return;
    }
    Memory resident = FreeMemory(pc);
    uint16_t emsPages = uint16_t(pc.ExpandedMemory().FreePages());
    uint16_t seg = uint16_t(pc.Vector(0x16) >> 16);
    pc.HotKey();
    pc.Key("d");
    pc.Key("y");
    pc.Ticks(2);
    pc.RunCommand("tickwait 0");
    Memory after = FreeMemory(pc);
    bool emsBack = pc.ExpandedMemory().FreePages() == emu::EmsTotalPages;
    bool vectorsBack = Vectors(pc) == vectors;

    uint64_t bareTick, bareKey, tick, key;
    Costs(config, false, bareTick, bareKey);
    Costs(config, true, tick, key);
    std::printf("%s\n", m.name);
    std::printf("  resident copy at segment %04Xh (%s memory)\n", seg, seg >= 0xA000 ? "upper" : "conventional");
    std::printf("  conventional memory taken: %u bytes (%.1f KiB)\n", (before.conventional - resident.conventional) * 16,
                (before.conventional - resident.conventional) * 16 / 1024.0);
    std::printf("  upper memory taken: %u bytes\n", (before.upper - resident.upper) * 16);
    if (m.ems != emu::EmsKind::None)
        std::printf("  EMS pages taken: %u (16 KiB each)\n", unsigned(emu::EmsTotalPages - emsPages));
    std::printf("  after unloading: conventional %s, upper %s, EMS pages %s, vectors %s\n",
                after.conventional == before.conventional ? "all back" : "NOT all back",
                after.upper == before.upper ? "all back" : "NOT all back", emsBack ? "all back" : "NOT all back",
                vectorsBack ? "all back" : "NOT all back");
    std::printf("  instructions added per timer tick without a request: %lld\n", (long long)(tick - bareTick));
    std::printf("  instructions added per keystroke (make and break) that is not the hot key: %lld\n",
                (long long)(key - bareKey));
    std::printf("  timer ticks from the hot key to the first menu cell at the prompt: %.2f\n", HotKeyTicks(config));
}
// The pop-up's own glyphs on code page 437 against none on 866: the
// instructions from the hot key to the menu's first cell (the glyphs go in
// before it is drawn) and from Esc to the prompt's first row back (they
// come out after the screen), and plane 2's stretches behind A000h.
struct PopupCost {
    uint64_t open = 0, close = 0;
    emu::FontWindowStats font;
};

PopupCost OnePopup(emu::PcConfig config, uint16_t codePage)
{
    config.machine.codePage = codePage;
    emu::Pc pc(config);
    pc.Boot();
    pc.RunCommand("ORBISTRAND");
    std::string prompt = pc.Text(1, 1, 80);
    PopupCost cost;
    uint64_t start = pc.Instructions();
    pc.KeyDown(ScanLeftShift);
    pc.KeyDown(ScanC);
    pc.KeyUp(ScanC);
    pc.KeyUp(ScanLeftShift);
    while (pc.Text(1, 10, 1) != "╒" && pc.Instructions() - start < 100000000) pc.RunClocks(256);
    cost.open = pc.Instructions() - start;
    pc.Ticks(2);
    // the restore opens plane 2 as often as the load did, after the screen
    uint32_t loads = pc.GetMachine().FontWindowUse().opens;
    start = pc.Instructions();
    pc.KeyDown(ScanEsc);
    pc.KeyUp(ScanEsc);
    while ((pc.Text(1, 1, 80) != prompt || pc.GetMachine().FontWindowUse().opens < 2 * loads ||
            pc.GetMachine().FontWindowOpen()) &&
           pc.Instructions() - start < 100000000)
        pc.RunClocks(256);
    cost.close = pc.Instructions() - start;
    cost.font = pc.GetMachine().FontWindowUse();
    return cost;
}

void ReportGlyphs(const std::vector<std::string>& folders)
{
    emu::PcConfig config = Config({"", emu::UpperMemory::None, 0}, folders);
    PopupCost none = OnePopup(config, 866), glyphs = OnePopup(config, 437);
    std::printf("the pop-up's own glyphs (code page 437 against 866, 16-line characters, DOS 5.00)\n");
    std::printf("  instructions from the hot key to the menu's first cell: %llu against %llu\n",
                (unsigned long long)glyphs.open, (unsigned long long)none.open);
    std::printf("  instructions from Esc to the prompt's screen: %llu against %llu\n",
                (unsigned long long)glyphs.close, (unsigned long long)none.close);
    std::printf("  plane 2 behind A000h: %u stretches, %llu timer clocks in all, the longest %llu; "
                "interrupts taken meanwhile: %u\n",
                glyphs.font.opens, (unsigned long long)glyphs.font.clocksOpen,
                (unsigned long long)glyphs.font.longestClocks, glyphs.font.interrupts);
}

// Emulated instructions per host second of one program at the prompt
// (boot excluded), best of three.
double BestRate(const emu::PcConfig& config, const std::string& line)
{
    double best = 0;
    for (int round = 0; round < 3; ++round) {
        emu::Pc pc(config);
        pc.Boot();
        uint64_t before = pc.Instructions();
        auto t0 = std::chrono::steady_clock::now();
        pc.RunCommand(line);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        best = std::max(best, double(pc.Instructions() - before) / s);
    }
    return best;
}

// A store each pass runs at a good part of the speed of a load each pass
// while stores stay on libunicorn's fast path (a fifth of it or less when
// every store takes the slow path).
void ReportSpeed(const std::vector<std::string>& folders)
{
    emu::PcConfig config = Config({"", emu::UpperMemory::None, 0}, folders);
    double spin = BestRate(config, "SPIN");
    double loads = BestRate(config, "SPIN LOADS"), stores = BestRate(config, "SPIN STORES");
    std::printf("emulated CPU, host time (best of three runs each)\n");
    std::printf("  a busy loop: %.1f million instructions a second\n", spin / 1e6);
    std::printf("  a load each pass: %.1f million, a store each pass: %.1f million (%.2f of the loads)\n",
                loads / 1e6, stores / 1e6, stores / loads);
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> folders;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--folder") && i + 1 < argc) {
            folders.push_back(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: orbis-bench [--folder DIR]...\n");
            return 2;
        }
    }
    const Machine machines[] = {
        {"DOS 5.00, no upper memory", emu::UpperMemory::None, 0},
        {"DOS 5.00, DOS=UMB, one upper block of 0FFFh paragraphs (as DOSBox has)", emu::UpperMemory::Dos, 0x1000},
        {"DOS 5.00, DOS=UMB, one upper block of 13FFh paragraphs", emu::UpperMemory::Dos, 0x1400},
        {"DOS 5.00, upper memory only through the XMS driver, 1400h paragraphs", emu::UpperMemory::Xms, 0x1400},
        {"DOS 5.00, LIM 4.0 EMS (frame E000h), no upper memory", emu::UpperMemory::None, 0, emu::EmsKind::Lim40},
        {"DOS 5.00, LIM 4.0 EMS and DOS=UMB, 0FFFh paragraphs at D000h (DOSBox's default)", emu::UpperMemory::Dos,
         0x1000, emu::EmsKind::Lim40},
        {"DOS 5.00, LIM 3.2 EMS (not used), no upper memory", emu::UpperMemory::None, 0, emu::EmsKind::Lim32},
        {"DOS 5.00, XMS with DOS=HIGH, no EMS, no upper memory: the body in XMS", emu::UpperMemory::None, 0,
         emu::EmsKind::None, true},
    };
    for (const Machine& m : machines) Report(m, folders);
    ReportGlyphs(folders);
    ReportSpeed(folders);
    return 0;
}
