// The emulated PC as tests and front-ends use it: power on to the DOS
// prompt, run programs, press keys, let time pass, read the screen and the
// machine's state back.
//
//   emu::Pc pc;                       // DOS 5.00, colour text mode 3, a mouse
//   pc.Boot();
//   pc.RunCommand("ORBISTRAND");      // typed at the prompt, Enter, run until idle
//   pc.HotKey();                      // Left Shift + C
//   pc.Key("Alt+F5");
//   pc.Type("2+3*4");
//   pc.Ticks(5);
//   pc.Screen().RowText(6);
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "emu/cpu.h"
#include "emu/machine.h"
#include "emu/scenario/screen_text.h"
#include "emu/shell.h"

namespace emu {

struct PcConfig {
    MachineConfig machine;
    // Instructions that make one timer tick (65536 timer clocks, 1/18.2 s):
    // 100000 is a PC of about 1.8 million instructions a second.
    uint32_t instructionsPerTick = 100000;
    // Host folders whose .COM files the prompt runs; the build folder
    // (with ORBISTRA.COM and the fixtures) by default.
    std::vector<std::string> folders;
    // Timer ticks each call of interrupt 13h takes (0: at once).
    uint32_t diskBusyTicks = 0;
};

// The build folder the tests were configured with.
std::string DefaultProgramFolder();

class Pc {
public:
    explicit Pc(PcConfig config = PcConfig{});
    ~Pc();

    PcConfig& Config() { return config_; }
    // Power on (again) with the configuration: BIOS, DOS, the prompt; then
    // runs until idle. False on a fault.
    bool Boot();

    // --- programs -------------------------------------------------------------
    // Types the line at the prompt, then Enter, and runs until idle. False
    // when the command was not found or the machine faulted (`error` says).
    bool RunCommand(const std::string& line, std::string* error = nullptr);
    bool AtPrompt() const { return !shell_.ProgramRunning(); }
    // The last program's exit code (-1 before any), and how it ended.
    int LastExitCode() const;
    const ExitRecord& LastExit() const { return machine_.DosServices().LastExit(); }

    // --- keys -------------------------------------------------------------------
    void KeyDown(uint8_t scan, bool extended = false) { machine_.KeyEvent(scan, false, extended); }
    void KeyUp(uint8_t scan, bool extended = false) { machine_.KeyEvent(scan, true, extended); }
    // A key by its scenario name ("Enter", "Alt+F5", "d"), pressed and
    // released with its modifiers, then run until idle. False for an unknown name.
    bool Key(const std::string& name);
    void HotKey();                      // Left Shift held, C pressed and released, Shift released
    void Type(const std::string& text); // each character's key, printable ASCII

    // --- time -------------------------------------------------------------------
    // Runs until the machine is idle: every key taken, a program waiting
    // for a key again, and a timer tick passed since the last key so a
    // pending pop-up had its chance; at most `maxTicks` ticks.
    bool Settle(int maxTicks = 200);
    // Until the keys sent so far are taken (the next key may follow).
    bool SettleKeys(int maxTicks = 50);
    // Lets exactly n timer ticks pass (their handlers run), then runs on
    // until the program looks for a key, but not into the next tick.
    bool Ticks(int n);
    // Runs for this many timer clocks, whatever happens.
    bool RunClocks(uint64_t clocks);

    // --- reading back -------------------------------------------------------------
    scenario::ScreenImage Screen() const;
    std::string ScreenText() const { return Screen().Render(); }
    // The decoded text at (row, col), 1-based, `length` characters.
    std::string Text(int row, int col, int length) const;
    uint32_t Vector(uint8_t n) const { return machine_.Read32(uint32_t(n) * 4); }   // segment high, offset low
    uint32_t FreeParagraphs() const { return machine_.DosServices().FreeParagraphs(); }
    uint16_t LargestFreeBlock() const { return machine_.DosServices().LargestFreeBlock(); }
    Regs Registers() const { return cpu_->GetRegs(); }
    CpuFrame Frame() const { return cpu_->GetFrame(); }
    // The foreground program's registers when a hardware interrupt last
    // found it running (outside the ROM).
    const Cpu::Snapshot& InterruptedProgram() const { return cpu_->LastInterrupted(); }
    const std::vector<Tone>& Tones() const { return machine_.Tones(); }
    void ClearTones() { machine_.ClearTones(); }
    const std::vector<MouseCall>& MouseCalls() const { return machine_.MouseCalls(); }
    const MousePointer& Pointer() const { return machine_.Pointer(); }
    // The mouse moved to this text cell: the driver moves its pointer.
    void MoveMouse(int row, int col) { machine_.MoveMouse(row, col); }

    // --- settings while running -------------------------------------------------------
    void SetDiskBusyTicks(uint32_t ticks) { machine_.SetDiskBusyTicks(ticks); }
    // Each later call of interrupt 67h takes this many timer ticks.
    void SetEmsBusyTicks(uint32_t ticks) { machine_.ExpandedMemory().SetBusyTicks(ticks); }
    Ems& ExpandedMemory() { return machine_.ExpandedMemory(); }
    void SetInDos(uint8_t v) { machine_.DosServices().SetInDos(v); }
    void SetCriticalError(uint8_t v) { machine_.DosServices().SetCriticalError(v); }
    // Drive A:'s diskette taken out: DOS's calls there become critical errors.
    void EjectDiskette() { machine_.DosServices().SetDisketteIn(false); }

    // --- counting and faults -------------------------------------------------------------
    const InterruptStats& Stats(uint8_t vector) const { return cpu_->Stats(vector); }
    int AddCountRange(uint32_t begin, uint32_t end) { return cpu_->AddCountRange(begin, end); }
    uint64_t RangeCount(int id) const { return cpu_->RangeCount(id); }
    uint64_t Instructions() const { return cpu_->Instructions(); }
    bool Faulted() const { return cpu_ && cpu_->Faulted(); }
    std::string Diagnostics() const;

    Machine& GetMachine() { return machine_; }
    Cpu& GetCpu() { return *cpu_; }
    Dos& GetDos() { return machine_.DosServices(); }
    Shell& GetShell() { return shell_; }

private:
    bool IdleNow() const;
    void OnShellTrap(uint8_t kind, Regs& r, CpuFrame& f);

    PcConfig config_;
    Machine machine_;
    std::unique_ptr<Cpu> cpu_;
    Shell shell_{machine_};
    uint64_t settleFrom_ = 0;
};

} // namespace emu
