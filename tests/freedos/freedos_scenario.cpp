// orbis-freedos-scenario: runs scenario files against ORBISTRA.COM on
// FreeDOS under QEMU (scripts/scenario --freedos [--setup NAME]).
//
//   orbis-freedos-scenario [--setup NAME] [--com-dir DIR] [--freedos-dir DIR] [--floppy IMG] [--timeout SECONDS] [-v] FILE...
//
// --floppy boots that floppy as it is (the release's ORBISTRA.IMG), C: as
// always, and starts at its settled screen with a prompt.
//
// Each file gets a QEMU of its own, booted from a copy of the FreeDOS floppy
// with the setup's CONFIG.SYS (freedos, xms, ems_umb, umb, ems: setups.h)
// and the .COM files of DIR (the build folder unless given) on drive C,
// at a clear C:\> prompt. The FreeDOS files come from --freedos-dir, else
// from $ORBIS_FREEDOS_DIR, else from the folder the build was configured
// with. The files are read and run by the same scenario reader and runner
// as on the emulated PC. Exit status 0 when every expectation of every file
// holds; 1 when one fails, or a file is not for this machine or asks for a
// step it cannot do; 124 when a file runs past its time limit.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "emu/scenario/scenario.h"
#include "tests/dosbox/driver/process.h"
#include "tests/dosbox/driver/scenario_file.h"
#include "tests/freedos/freedos_target.h"

using namespace freedos;

namespace {

struct Options {
    MachineOptions machine;
    unsigned timeoutSeconds = 150;
    bool verbose = false;
    std::vector<std::string> files;
};

bool ParseArgs(int argc, char** argv, Options* o)
{
    std::string setup = "freedos";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        if (a == "--com-dir" && more) o->machine.comDir = argv[++i];
        else if (a == "--freedos-dir" && more) o->machine.freedosDir = argv[++i];
        else if (a == "--floppy" && more) o->machine.floppy = argv[++i];
        else if (a == "--setup" && more) setup = argv[++i];
        else if (a == "--timeout" && more) o->timeoutSeconds = unsigned(atoi(argv[++i]));
        else if (a == "-v") o->verbose = o->machine.verbose = true;
        else if (a.size() > 1 && a[0] == '-') return false;
        else o->files.push_back(a);
    }
    o->machine.setup = FindSetup(setup);
    if (!o->machine.setup) fprintf(stderr, "unknown setup %s\n", setup.c_str());
    return o->machine.setup && !o->files.empty();
}

bool RunFile(const Options& o, const std::string& file)
{
    scenario::Scenario s;
    if (!dosbox::LoadScenarioFor(file, MachineName(*o.machine.setup), "FreeDOS", FreeDosTarget::Refusal, s))
        return false;
    // A run that the firmware ended (a triple fault in SeaBIOS's 32-bit
    // disk code, or the CPU held there, freedos_machine.cpp) is made again
    // from a fresh boot, at most FirmwareFaultRuns in all, and the log says
    // so.
    std::string log, again;
    bool ok = false;
    for (int run = 1; run <= FirmwareFaultRuns; ++run) {
        log.clear();
        FreeDosTarget target(o.machine);
        ok = scenario::RunScenario(s, target, log, o.verbose);
        if (ok && !target.Trouble().empty()) {
            log += file + ": FreeDOS driver: " + target.Trouble() + "\n";
            ok = false;
        }
        // A boot tried again, or what QEMU wrote, even when the file passed.
        if (ok && !target.Machine().Notes().empty()) log += file + ": notes:\n" + target.Machine().Notes();
        if (ok || !target.Machine().FirmwareFault() || run == FirmwareFaultRuns) break;
        again += file + ": run " + std::to_string(run) + " ended in the firmware's 32-bit code " +
                 "(protected mode without paging): " + target.Machine().FirmwareEnd() +
                 "; the file runs again from a fresh boot\n";
    }
    log = again + log;
    fputs(log.c_str(), ok ? stdout : stderr);
    return ok;
}
} // namespace

int main(int argc, char** argv)
{
    Options o;
    o.machine.comDir = ORBIS_BUILD_DIR;
    const char* env = getenv("ORBIS_FREEDOS_DIR");
    o.machine.freedosDir = env && *env ? env : ORBIS_FREEDOS_DIR;
    if (!ParseArgs(argc, argv, &o)) {
        fprintf(stderr, "usage: orbis-freedos-scenario [--setup freedos|xms|ems_umb|umb|ems] [--com-dir DIR] "
                        "[--freedos-dir DIR] [--floppy IMG] [--timeout SECONDS] [-v] FILE...\n");
        return 2;
    }
    bool all = true;
    for (auto& file : o.files) {
        dosbox::InstallCleanup(o.timeoutSeconds);   // each file has its own limit
        long long start = dosbox::NowMs();
        bool ok = RunFile(o, file);                 // QEMU ends with the target
        printf("%s %s (%.1f s on %s)\n", ok ? "PASS" : "FAIL", file.c_str(), double(dosbox::NowMs() - start) / 1000,
               MachineName(*o.machine.setup).c_str());
        fflush(stdout);
        all &= ok;
    }
    dosbox::KillAllGroups();
    return all ? 0 : 1;
}
