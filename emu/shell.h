// The emulated PC's command prompt: "C:\>", a line read with DOS function
// 0Ah (in the ROM), and the .COM programs of a few host folders run by
// name. DOS names are 8.3: a host file with a longer name stands on this
// DOS's disk cut to eight letters, and a typed name is cut the same way, so
// ORBISTRAND, ORBISTRA or either with .COM runs ORBISTRA.COM. A program's
// standard output goes to a file with "> FILE" (">> FILE" appends), and
// TYPE FILE shows such a file, as COMMAND.COM does.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "emu/dos.h"

namespace emu {

class Machine;

// "orbistrand" -> "ORBISTRA.COM"; "a.b.c" -> "A.C"; no extension: .COM.
std::string DosName(const std::string& name);
// The same for a data file, which keeps no extension when it has none:
// "help.txt" -> "HELP.TXT", "readme" -> "README".
std::string DosFileName(const std::string& name);

class Shell {
public:
    explicit Shell(Machine& m) : m_(m) {}

    std::vector<std::string> folders;   // where the programs are, searched in order

    // The three steps of the prompt, from the ROM's traps.
    void Prompt();
    void Execute(Regs& r, CpuFrame& frame);
    void Returned(Regs& r, CpuFrame& frame);

    uint16_t Segment() const { return seg_; }
    void SetSegment(uint16_t seg) { seg_ = seg; }
    // The host path of the program a DOS name stands for, or "".
    std::string Find(const std::string& typed) const;
    // What the last command line found: a program started, or the message.
    const std::string& LastError() const { return lastError_; }
    bool ProgramRunning() const { return running_; }
    uint64_t CommandsRun() const { return commands_; }

private:
    Machine& m_;
    uint16_t seg_ = 0;
    bool running_ = false;
    // LH (LOADHIGH): the upper-memory link and strategy to put back when
    // the program ends.
    bool loadHigh_ = false;
    bool keptLink_ = false;
    uint16_t keptStrategy_ = 0;
    void EndLoadHigh();
    // "> FILE" or ">> FILE" taken out of the line; the file's table entry
    // while the program runs, 0xFF without one.
    uint8_t output_ = 0xFF;
    bool TakeRedirection(std::string& line);
    void EndRedirection();
    void Type(const std::string& name);
    uint64_t commands_ = 0;
    std::string lastError_;
};

} // namespace emu
