/*
 * Runs a complete emulated PC for scenarios: Boot resets the machine, creates the CPU and starts
 * the ROM's shell, whose traps come back through OnShellTrap. Boot comes before any call that runs
 * the CPU, since it creates cpu_. Keys go in as scan codes, and the CPU then runs until the
 * program seems idle, judged by the machine's clock stamps of the last key byte and the last empty
 * key read. Screen and Text only read the machine's memory.
 */
#include "emu/pc.h"
#include "emu/bda.h"
#include "emu/rom/traps.h"
#include "emu/scenario/keys.h"

#ifndef ORBIS_BUILD_DIR
#define ORBIS_BUILD_DIR "."
#endif

namespace emu {

namespace {
// One period of timer channel 0 at its default divisor, about 55 ms.
constexpr uint64_t TickClocks = 65536;
constexpr uint16_t ShellStackTop = 0x07FE;
// After the last key, idle needs a timer tick to have passed: a pop-up
// asked for by the key starts at a tick at the latest.
constexpr uint64_t QuietClocks = TickClocks;
} // namespace

std::string DefaultProgramFolder() { return ORBIS_BUILD_DIR; }

Pc::Pc(PcConfig config) : config_(std::move(config))
{
    if (config_.folders.empty()) config_.folders.push_back(DefaultProgramFolder());
}

Pc::~Pc() = default;

bool Pc::Boot()
{
    cpu_.reset();
    machine_.Reset(config_.machine);
    cpu_ = std::make_unique<Cpu>(machine_, config_.instructionsPerTick);
    cpu_->shellTrap = [this](uint8_t kind, Regs& r, CpuFrame& f) { OnShellTrap(kind, r, f); };
    shell_.folders = config_.folders;
    machine_.SetDiskBusyTicks(config_.diskBusyTicks);
    uint16_t seg = machine_.DosServices().MakeShellProcess();
    shell_.SetSegment(seg);
    Regs r{};
    r.ds = r.es = seg;
    // Bit 9 enables interrupts, without which the CPU would take no timer or keyboard IRQ; bit 1
    // always reads as one on x86.
    r.eflags = 0x0202;
    cpu_->SetRegs(r);
    cpu_->SetFrame(CpuFrame{ROM_SEGMENT, machine_.RomShellStart(), seg, ShellStackTop});
    return Settle();
}

void Pc::OnShellTrap(uint8_t kind, Regs& r, CpuFrame& f)
{
    switch (kind) {
    case TRAP_SHELL_PROMPT: shell_.Prompt(); break;
    case TRAP_SHELL_EXEC: shell_.Execute(r, f); break;
    case TRAP_SHELL_RETURN: shell_.Returned(r, f); break;
    default: break;
    }
}

int Pc::LastExitCode() const
{
    // -1 keeps "no valid exit record" apart from an exit code of 0.
    const ExitRecord& e = LastExit();
    return e.valid ? e.code : -1;
}

// Idle: no key on its way, a program has asked for a key and found none,
// and that after two quiet ticks.
bool Pc::IdleNow() const
{
    if (!machine_.KeyboardQueueEmpty()) return false;
    if ((machine_.InterruptController().irr | machine_.InterruptController().isr) & 0x02) return false;
    // Starting from settleFrom_ keeps an empty read made before this Settle from counting, even
    // when no key was sent. With the last activity at clock 1000200, an empty read at 1065736 or
    // later means idle.
    uint64_t activity = std::max(machine_.LastKeyByte(), settleFrom_);
    return machine_.LastEmptyKeyRead() >= activity + QuietClocks;
}

// False means a CPU fault only: a program still busy after maxTicks also gives true.
bool Pc::Settle(int maxTicks)
{
    settleFrom_ = machine_.Clock();
    Cpu::Stop s = cpu_->RunUntil(machine_.Clock() + uint64_t(maxTicks) * TickClocks, [this] { return IdleNow(); });
    return s != Cpu::Stop::Fault;
}

// A shorter wait than Settle's: the keys are delivered and the program has looked for another
// since, with no quiet tick required.
bool Pc::SettleKeys(int maxTicks)
{
    Cpu::Stop s = cpu_->RunUntil(machine_.Clock() + uint64_t(maxTicks) * TickClocks, [this] {
        return machine_.KeyboardQueueEmpty() && !((machine_.InterruptController().irr | machine_.InterruptController().isr) & 2)
            && machine_.LastEmptyKeyRead() > machine_.LastKeyByte();
    });
    return s != Cpu::Stop::Fault;
}

// n timer periods, then on until the program looks for a key again (the
// last tick's handlers have run), before the next tick.
bool Pc::Ticks(int n)
{
    uint64_t target = machine_.TimerPeriods() + uint64_t(n);
    // For n = 2 the limit is 3 * 65536 * 4 = 786432 clocks, twelve default periods.
    uint64_t bound = machine_.Clock() + uint64_t(n + 1) * 0x10000 * 4;   // even with channel 0 slowed down
    if (cpu_->RunUntil(bound, [&] { return machine_.TimerPeriods() >= target; }) == Cpu::Stop::Fault)
        return false;
    uint64_t tick = machine_.Clock();
    // Stopping one clock short of the next IRQ 0 keeps a further tick from slipping in when the
    // program never looks for a key.
    Cpu::Stop s = cpu_->RunUntil(tick + machine_.ClocksToNextTick() - 1,
                                 [&] { return machine_.LastEmptyKeyRead() >= tick; });
    return s != Cpu::Stop::Fault;
}

bool Pc::RunClocks(uint64_t clocks) { return cpu_->RunUntil(machine_.Clock() + clocks, nullptr) != Cpu::Stop::Fault; }

bool Pc::Key(const std::string& name)
{
    scenario::KeyChord k;
    // An unknown name fails before any scan code is sent.
    if (!scenario::ParseKeyName(name, k)) return false;
    struct {
        uint8_t bit, scan;
    } const mods[] = {{scenario::ModCtrl, scenario::ScanCtrl}, {scenario::ModAlt, scenario::ScanAlt},
                      {scenario::ModLeftShift, scenario::ScanLeftShift}, {scenario::ModRightShift, scenario::ScanRightShift}};
    // Modifiers go down before the key and up after it, so the BIOS sees them held when it
    // translates the key.
    for (auto& m : mods)
        if (k.modifiers & m.bit) KeyDown(m.scan);
    KeyDown(k.scan, k.extended);
    KeyUp(k.scan, k.extended);
    for (auto& m : mods)
        if (k.modifiers & m.bit) KeyUp(m.scan);
    return Settle();
}

void Pc::HotKey()
{
    KeyDown(scenario::ScanLeftShift);
    KeyDown(scenario::ScanC);
    KeyUp(scenario::ScanC);
    KeyUp(scenario::ScanLeftShift);
    Settle();
}

void Pc::Type(const std::string& text)
{
    for (char c : text) {
        scenario::KeyChord k;
        // Characters without a key are skipped silently.
        if (!scenario::KeyForChar(c, k)) continue;
        bool shift = k.modifiers & scenario::ModLeftShift;
        if (shift) KeyDown(scenario::ScanLeftShift);
        KeyDown(k.scan);
        KeyUp(k.scan);
        if (shift) KeyUp(scenario::ScanLeftShift);
        // Waiting here lets the program take each key before the next arrives; the BIOS buffer of
        // 32 bytes holds only 15 key words, so a long text would overflow it.
        SettleKeys();
    }
    Settle();
}

bool Pc::RunCommand(const std::string& line, std::string* error)
{
    // The count from before typing shows afterwards whether the shell took the line. An empty line
    // is exempt from that check, and a fault is reported ahead of a shell error.
    uint64_t before = shell_.CommandsRun();
    Type(line);
    KeyDown(0x1C);
    KeyUp(0x1C);
    bool ok = Settle();
    std::string why;
    if (!ok)
        why = cpu_->FaultMessage();
    else if (!shell_.LastError().empty())
        why = shell_.LastError();
    else if (shell_.CommandsRun() == before && !line.empty())
        why = "the command line was not taken: no prompt was waiting";
    if (error) *error = why;
    return why.empty();
}

scenario::ScreenImage Pc::Screen() const
{
    scenario::ScreenImage img;
    const Machine& m = machine_;
    img.columns = m.Bda16(bda::ScreenColumns);
    if (img.columns != 40 && img.columns != 80) img.columns = 80;
    // The BIOS byte holds rows minus one, so 49 gives 50 rows; zero, as on adapters that keep no
    // row count, is taken as 25.
    img.rows = m.Bda8(bda::RowsMinusOne) ? m.Bda8(bda::RowsMinusOne) + 1 : 25;
    uint32_t base = Linear(m.VideoSegment(), m.Bda16(bda::PageStart));
    for (int i = 0; i < img.columns * img.rows; ++i) {
        img.chars.push_back(m.Read8(base + uint32_t(2 * i)));
        img.attrs.push_back(m.Read8(base + uint32_t(2 * i + 1)));
    }
    // Each page has its own cursor word, row high and column low, both from 0: 0C27h becomes row
    // 13, column 40.
    uint16_t pos = m.Bda16(uint16_t(bda::CursorPos + 2 * m.Bda8(bda::ActivePage)));
    img.cursorRow = (pos >> 8) + 1;
    img.cursorCol = (pos & 0xFF) + 1;
    // Hidden: the start line's bit 5 set, or a start below the end of the cell.
    uint8_t start = m.Bda8(bda::CursorStartLine), end = m.Bda8(bda::CursorEndLine);
    img.cursorVisible = !(start & 0x20) && (start & 0x1F) <= (end & 0x1F) && img.cursorRow <= img.rows
                        && img.cursorCol <= img.columns;
    return img;
}

std::string Pc::Text(int row, int col, int length) const
{
    scenario::ScreenImage img = Screen();
    std::string s;
    // The text is cut at the right edge: column 78 with length 5 on an 80-column screen gives
    // three cells.
    for (int i = 0; i < length && col + i <= img.columns; ++i) s += scenario::DecodeCell(img.Char(row, col + i));
    return s;
}

std::string Pc::Diagnostics() const
{
    std::string out = cpu_ ? cpu_->RecentEvents() : "";
    if (Faulted()) out += "  machine fault: " + cpu_->FaultMessage() + "\n";
    return out;
}

} // namespace emu
