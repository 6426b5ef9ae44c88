// The FreeDOS machine's setups: each is a CONFIG.SYS, the memory managers
// it loads from the boot floppy, and so one tier of ORBISTRAND's memory
// placement.
//
//   freedos          no driver: conventional memory, the HMA free to take
//   freedos:hma_xms  HIMEMX (XMS) without DOS=HIGH: the HMA free through XMS
//   freedos:xms      HIMEMX (XMS), kernel in the HMA: no upper memory, no EMS
//   freedos:ems_umb  HIMEMX + JEMM386: EMS and upper memory
//   freedos:umb      HIMEMX + JEMM386 NOEMS: upper memory, 67h named EMMQXXX0
//   freedos:ems      HIMEMX + JEMM386 NORAM: EMS without upper memory
#pragma once
#include <string>
#include <vector>

namespace freedos {

struct Setup {
    const char* name;              // after "freedos:"; empty for the plain machine
    std::vector<const char*> config;   // the CONFIG.SYS lines
    std::vector<const char*> files;    // the managers it needs from the FreeDOS folder
};

// The setup of that name ("" or "freedos" for the plain one, "xms", ...);
// nullptr when there is none.
const Setup* FindSetup(const std::string& name);
const std::vector<Setup>& Setups();

// The machine's name in a scenario's machines line: "freedos", "freedos:xms".
std::string MachineName(const Setup& setup);

// The CONFIG.SYS text (DOS line ends) and AUTOEXEC.BAT: no date or time
// question, drive C current, a cleared screen and echo on, so the shell
// writes its empty line and the prompt on row 2, as DOSBox's does.
std::string ConfigSys(const Setup& setup);
std::string AutoexecBat();

} // namespace freedos
