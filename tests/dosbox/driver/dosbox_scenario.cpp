// orbis-dosbox-scenario: runs scenario files against ORBISTRA.COM in DOSBox
// (scripts/scenario --dosbox), or with --dosbox-x in DOSBox-X under node
// (scripts/scenario --dosbox-x).
//
//   orbis-dosbox-scenario [--dosbox-x] [--com-dir DIR] [--glyphs FILE] [--timeout SECONDS] [--no-umb] [--no-ems] [-v]
//                         [--cycles N] [--screenshot PNG] [--cp437 [--popup-glyphs DIR]] FILE...
//   orbis-dosbox-scenario [--dosbox-x] [--com-dir DIR] [--glyphs FILE] [--cp437] --calibrate
//
// Each file gets a DOSBox of its own, started at a clear C:\> prompt with
// the .COM files of DIR (the build folder unless given) on drive C: under
// DOS names (a longer name cut to eight letters). The files are read and run by the same scenario
// reader and runner as on the emulated PC. Exit status 0 when every
// expectation of every file holds; 1 when one fails or a file asks for a
// step DOSBox cannot do; 124 when a file runs past its time limit.
//
// --screenshot writes the DOSBox window as a PNG file once the (last) file
// has passed.
//
// --calibrate learns the glyphs afresh from GLYPHS.COM's screen and writes
// them to the glyph file (by default dosbox-glyphs.txt in DIR, for DOSBox-X
// dosbox-x-glyphs.txt: its font is another); a scenario
// run makes that file itself when it is missing.
//
// --no-umb runs DOSBox (or DOSBox-X) without its upper memory block
// ([dos] umb=false), --no-ems without its EMS driver ([dos] ems=false).
//
// --cp437 runs the emulator on its own code page 437 font (no keyb, DOSBox-X
// without its Russian layout): the glyphs are calibrated without code page
// 866 (dosbox-cp437-glyphs.txt, dosbox-x-cp437-glyphs.txt), and the screen
// is read through them and through the pop-up's, the machine's with the
// glyphs of DIR/cp866-16.bin (DIR the build's glyphs folder unless
// --popup-glyphs names another) in the codes of DIR/loaded-codes.txt; those
// files go onto drive C too.
//
// --cycles N sets the emulated instructions per millisecond (20000 unless
// given): a slow machine, on which timer ticks and keys fall on stretches of
// the program that a fast one runs through between two of them.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "emu/scenario/scenario.h"
#include "tests/dosbox/driver/dosbox_target.h"
#include "tests/dosbox/driver/dosbox_x_target.h"
#include "tests/dosbox/driver/process.h"
#include "tests/dosbox/driver/scenario_file.h"

using namespace dosbox;

namespace {

struct Options {
    MachineOptions machine;
    unsigned timeoutSeconds = 120;
    bool calibrate = false, verbose = false, dosboxX = false;
    std::string screenshot;   // a PNG of the screen after the file's last step (DOSBox)
    std::vector<std::string> files;
};

bool ParseArgs(int argc, char** argv, Options* o)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        if ((a == "--com-dir" || a == "--folder") && more) o->machine.comDir = argv[++i];
        else if (a == "--glyphs" && more) o->machine.glyphFile = argv[++i];
        else if (a == "--timeout" && more) o->timeoutSeconds = unsigned(atoi(argv[++i]));
        else if (a == "--calibrate") o->calibrate = true;
        else if (a == "--dosbox-x") o->dosboxX = true;
        else if (a == "--screenshot" && more) o->screenshot = argv[++i];
        else if (a == "--no-umb") o->machine.upperMemory = false;   // DOSBox's [dos] umb=false
        else if (a == "--no-ems") o->machine.expandedMemory = false;   // DOSBox's [dos] ems=false
        else if (a == "--cp437") o->machine.codePage = 437;   // no keyb: the emulator's own font
        else if (a == "--popup-glyphs" && more) o->machine.popupGlyphDir = argv[++i];
        else if (a == "--cycles" && more) o->machine.cycles = atoi(argv[++i]);   // [cpu] cycles=fixed N
        else if (a == "-v") o->verbose = o->machine.verbose = true;
        else if (a.size() > 1 && a[0] == '-') return false;
        else o->files.push_back(a);
    }
    return o->calibrate != !o->files.empty();
}

int Calibrate(const Options& o)
{
    InstallCleanup(o.timeoutSeconds);
    unlink(o.machine.glyphFile.c_str());
    std::string error;
    bool started = false;
    if (o.dosboxX) {
        DosboxXMachine machine;
        started = machine.Start(o.machine, &error);
    } else {
        DosboxMachine machine;
        started = machine.Start(o.machine, &error);
    }
    const char* name = o.dosboxX ? "DOSBox-X" : "DOSBox";
    if (!started) {
        fprintf(stderr, "calibration in %s failed: %s\n", name, error.c_str());
        return 1;
    }
    printf("glyphs and colours of %s's font written to %s\n", name, o.machine.glyphFile.c_str());
    return 0;
}

// DOSBox-X's WebAssembly build now and then traps in its own code in the
// middle of a file, mostly on a loaded machine: "RuntimeError: null
// function or function signature mismatch" in DOS_CloseFile as DOS_Terminate
// closes the files of a program whose output goes into a pipe. The emulator
// died, not a check, and nothing of its guest is left to look at: such a
// file runs again from a fresh start, at most TrapRuns runs in all, and the
// output says so.
constexpr int TrapRuns = 4;

bool Trapped(const std::string& trouble)
{
    return trouble.find("DOSBox-X has ended") != std::string::npos &&
           trouble.find("RuntimeError: ") != std::string::npos;
}

std::string TrapLine(const std::string& trouble)
{
    size_t at = trouble.find("RuntimeError: ");
    return trouble.substr(at, trouble.find('\n', at) - at);
}

bool RunFile(const Options& o, const std::string& file)
{
    scenario::Scenario s;
    std::string error;
    if (!LoadScenarioFor(file, o.dosboxX ? "dosbox-x" : "dosbox", "DOSBox", DosboxTarget::Refusal, s)) return false;
    std::string log;
    bool ok;
    if (o.dosboxX) {
        std::string again;
        for (int run = 1; run <= TrapRuns; ++run) {
            log.clear();
            DosboxXTarget target(o.machine);
            ok = scenario::RunScenario(s, target, log, o.verbose);
            if (ok && !target.Trouble().empty()) {
                log += file + ": DOSBox-X driver: " + target.Trouble() + "\n";
                ok = false;
            }
            if (ok || !Trapped(target.Trouble()) || run == TrapRuns) break;
            again += file + ": run " + std::to_string(run) + " ended in a trap of DOSBox-X's own code (" +
                     TrapLine(target.Trouble()) + "); the file runs again from a fresh start\n";
        }
        log = again + log;
    } else {
        DosboxTarget target(o.machine);
        ok = scenario::RunScenario(s, target, log, o.verbose);
        if (ok && !target.Trouble().empty()) {
            log += file + ": DOSBox driver: " + target.Trouble() + "\n";
            ok = false;
        }
        if (ok && !o.screenshot.empty() && !target.SaveScreenshot(o.screenshot, &error)) {
            log += file + ": screenshot: " + error + "\n";
            ok = false;
        }
    }
    fputs(log.c_str(), ok ? stdout : stderr);
    return ok;
}
} // namespace

int main(int argc, char** argv)
{
    Options o;
    o.machine.comDir = ORBIS_BUILD_DIR;
    if (!ParseArgs(argc, argv, &o)) {
        fprintf(stderr, "usage: orbis-dosbox-scenario [--dosbox-x] [--com-dir DIR] [--glyphs FILE] [--timeout SECONDS] [--no-umb] [--no-ems] [-v]\n"
                        "                             [--cycles N] [--screenshot PNG] [--cp437 [--popup-glyphs DIR]] FILE...\n"
                        "       orbis-dosbox-scenario [--dosbox-x] [--com-dir DIR] [--glyphs FILE] [--cp437] --calibrate\n");
        return 2;
    }
    if (o.machine.glyphFile.empty())
        o.machine.glyphFile = o.machine.comDir + (o.dosboxX ? "/dosbox-x" : "/dosbox") +
                              (o.machine.codePage == 866 ? "" : "-cp437") + "-glyphs.txt";
    if (o.machine.popupGlyphDir.empty()) o.machine.popupGlyphDir = o.machine.comDir + "/glyphs";
    if (o.calibrate) return Calibrate(o);
    bool all = true;
    for (auto& file : o.files) {
        InstallCleanup(o.timeoutSeconds);   // each file has its own limit
        long long start = NowMs();
        bool ok = RunFile(o, file);          // DOSBox and Xvfb end with the target
        printf("%s %s (%.1f s in %s)\n", ok ? "PASS" : "FAIL", file.c_str(), double(NowMs() - start) / 1000,
               o.dosboxX ? "DOSBox-X" : "DOSBox");
        fflush(stdout);
        all &= ok;
    }
    KillAllGroups();
    return all ? 0 : 1;
}
