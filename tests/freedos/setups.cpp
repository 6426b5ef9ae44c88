#include "tests/freedos/setups.h"

namespace freedos {

const std::vector<Setup>& Setups()
{
    // SWITCHES=/N: no F5/F8 question at boot. The shell is permanent (/P),
    // with room for the environment.
    static const std::vector<Setup> setups = {
        {"", {}, {}},
        {"xms", {"DOS=HIGH", "DEVICE=A:\\HIMEMX.EXE"}, {"HIMEMX.EXE"}},
        // HIMEMX without DOS=HIGH: the high memory area is free for us.
        {"hma_xms", {"DEVICE=A:\\HIMEMX.EXE"}, {"HIMEMX.EXE"}},
        {"ems_umb", {"DOS=HIGH,UMB", "DEVICE=A:\\HIMEMX.EXE", "DEVICE=A:\\JEMM386.EXE"}, {"HIMEMX.EXE", "JEMM386.EXE"}},
        {"umb", {"DOS=HIGH,UMB", "DEVICE=A:\\HIMEMX.EXE", "DEVICE=A:\\JEMM386.EXE NOEMS"}, {"HIMEMX.EXE", "JEMM386.EXE"}},
        // NORAM: JEMM386 offers no upper memory, neither to DOS nor
        // through XMS function 10h (it knows no NOUMB and ignores that word).
        {"ems", {"DOS=HIGH", "DEVICE=A:\\HIMEMX.EXE", "DEVICE=A:\\JEMM386.EXE NORAM"}, {"HIMEMX.EXE", "JEMM386.EXE"}},
    };
    return setups;
}

const Setup* FindSetup(const std::string& name)
{
    std::string bare = name == "freedos" ? "" : name.compare(0, 8, "freedos:") == 0 ? name.substr(8) : name;
    for (const Setup& s : Setups())
        if (bare == s.name) return &s;
    return nullptr;
}

std::string MachineName(const Setup& setup)
{
    return *setup.name ? std::string("freedos:") + setup.name : "freedos";
}

std::string ConfigSys(const Setup& setup)
{
    std::string text = "SWITCHES=/N\r\n";
    for (const char* line : setup.config) text += std::string(line) + "\r\n";
    text += "FILES=20\r\nBUFFERS=20\r\nSHELL=A:\\COMMAND.COM /E:512 /P\r\n";
    return text;
}

std::string AutoexecBat() { return "@ECHO OFF\r\nC:\r\nCLS\r\nECHO ON\r\n"; }

} // namespace freedos
