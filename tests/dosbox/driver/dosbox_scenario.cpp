// dosbox-scenario: runs scenario files against ORBISTRAND.COM in DOSBox.
//
//   dosbox-scenario [--com-dir DIR] [--glyphs FILE] [--timeout SECONDS] FILE...
//   dosbox-scenario [--com-dir DIR] [--glyphs FILE] --calibrate
//
// --calibrate learns the glyphs afresh from GLYPHS.COM's screen and writes
// them to the glyph file (by default dosbox-glyphs.txt in the .COM folder);
// a scenario run makes that file itself when it is missing.
// Each file gets a DOSBox of its own, started at a clear C:\> prompt with
// the build's .COM files on drive C:. Exit status 0 when every expectation
// of every file holds, 1 when one fails or a file asks for a step DOSBox
// cannot do, 124 when a file runs past its time limit.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/dosbox/driver/checks.h"
#include "tests/dosbox/driver/dosbox_machine.h"
#include "tests/dosbox/driver/process.h"
#include "tests/dosbox/driver/xkeys.h"

using namespace dosbox;

namespace {

struct Options {
    MachineOptions machine;
    unsigned timeoutSeconds = 120;
    bool calibrate = false;
    std::vector<std::string> files;
};

std::string Trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// A quoted text runs from the first double quote of the line to the last.
bool Quoted(const std::string& line, std::string* text)
{
    size_t a = line.find('"'), b = line.rfind('"');
    if (a == std::string::npos || b == a) return false;
    *text = line.substr(a + 1, b - a - 1);
    return true;
}

class Runner {
public:
    Runner(const Options& o, const std::string& file) : options_(o), file_(file) {}

    bool Run()
    {
        std::ifstream in(file_);
        if (!in) return Fail(0, "", "cannot read the file");
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        // Refuse before starting anything: a step DOSBox cannot do fails
        // the file by name, it is never passed over.
        for (size_t i = 0; i < lines.size(); ++i) {
            std::string why = Refusal(Trim(lines[i]));
            if (!why.empty()) return Fail(int(i + 1), lines[i], why);
        }
        std::string error;
        if (!machine_.Start(options_.machine, &error)) return Fail(0, "", "DOSBox: " + error);
        for (size_t i = 0; i < lines.size(); ++i) {
            std::string line = Trim(lines[i]);
            if (line.empty() || line[0] == '#') continue;
            if (!Step(line, &error)) return Fail(int(i + 1), lines[i], error, true);
        }
        return true;
    }

private:
    static std::string Word(const std::string& line, size_t n)
    {
        std::istringstream s(line);
        std::string w;
        for (size_t i = 0; i <= n; ++i)
            if (!(s >> w)) return "";
        return w;
    }

    // Why DOSBox cannot do a step ("" when it can).
    static std::string Refusal(const std::string& line)
    {
        std::string cmd = Word(line, 0);
        if (cmd == "tone" || cmd == "notone")
            return cmd + ": DOSBox cannot report the speaker's tones";
        if (cmd == "exit")
            return "exit: DOSBox shows no exit code without a command of its own on the screen";
        if (cmd == "machine") {
            std::istringstream s(line.substr(7));
            for (std::string kv; s >> kv;) {
                if (kv == "dos=5.00" || kv == "video=3" || kv == "mouse=yes") continue;
                return "machine " + kv + ": DOSBox is DOS 5.00 on a colour VGA in mode 3 with its own mouse "
                       "driver, and cannot be set otherwise";
            }
        }
        return "";
    }

    bool Step(const std::string& line, std::string* error)
    {
        std::string cmd = Word(line, 0), rest = Trim(line.substr(cmd.size()));
        if (cmd == "machine") return true;   // only the defaults pass Refusal
        if (cmd == "run") return machine_.Type(rest, error) && machine_.Keys({"Return"}, error) && Settle(error);
        if (cmd == "hotkey") return machine_.HotKey(error) && Settle(error);
        if (cmd == "key") {
            std::string x;
            if (!XKeyName(rest, &x)) return Bad(error, "unknown key " + rest);
            return machine_.Keys({x}, error) && Settle(error);
        }
        if (cmd == "type") return machine_.Type(rest, error) && Settle(error);
        if (cmd == "ticks") {
            int n = atoi(rest.c_str());
            if (n <= 0) return Bad(error, "ticks needs a count");
            SleepMs(n * 55);   // the PC's timer ticks 18.2 times a second
            return Settle(error);
        }
        if (cmd == "screen") {
            std::string text;
            int row = atoi(Word(line, 1).c_str()), col = atoi(Word(line, 2).c_str());
            if (!Quoted(line, &text)) return Bad(error, "screen needs a quoted text");
            if (ShowsText(machine_.Glyphs(), machine_.Screen(), row, col, text)) return true;
            return Bad(error, "the screen does not show \"" + text + "\" there");
        }
        if (cmd == "contains") {
            std::string text;
            if (!Quoted(line, &text)) return Bad(error, "contains needs a quoted text");
            if (ContainsText(machine_.Glyphs(), machine_.Screen(), text)) return true;
            return Bad(error, "the screen does not show \"" + text + "\"");
        }
        if (cmd == "attr") {
            int row = atoi(Word(line, 1).c_str()), col = atoi(Word(line, 2).c_str());
            unsigned attr = unsigned(strtoul(Word(line, 3).c_str(), nullptr, 16));
            if (row < 1 || row > ScreenRows || col < 1 || col > ScreenCols || attr > 0xFF)
                return Bad(error, "attr needs a row, a column and a hex byte");
            const Cell& cell = machine_.Screen().at(row, col);
            if (machine_.Glyphs().ShowsAttr(cell, uint8_t(attr))) return true;
            int fg, bg;
            machine_.Glyphs().Decode(cell, &fg, &bg);
            char seen[96];
            snprintf(seen, sizeof seen, "the cell shows foreground %d and background %d", fg, bg);
            return Bad(error, seen);
        }
        if (cmd == "cursor") {
            const Picture& p = machine_.Screen();
            if (rest == "hidden") {
                if (p.cursorRow == 0) return true;
                return Bad(error, "the cursor shows at " + std::to_string(p.cursorRow) + " " +
                                      std::to_string(p.cursorCol));
            }
            int row = atoi(Word(line, 1).c_str()), col = atoi(Word(line, 2).c_str());
            if (p.cursorRow == row && p.cursorCol == col) return true;
            if (p.cursorRow == 0) return Bad(error, "no cursor shows");
            return Bad(error, "the cursor shows at " + std::to_string(p.cursorRow) + " " +
                                  std::to_string(p.cursorCol));
        }
        if (cmd == "save") {
            saved_[rest] = machine_.Screen();
            return true;
        }
        if (cmd == "same") {
            auto it = saved_.find(rest);
            if (it == saved_.end()) return Bad(error, "nothing saved as " + rest);
            if (SamePicture(it->second, machine_.Screen())) return true;
            return Bad(error, "the screen differs from \"" + rest + "\", which was:\n" +
                                  DescribePicture(machine_.Glyphs(), it->second));
        }
        if (cmd == "dump") {
            printf("%s", DescribePicture(machine_.Glyphs(), machine_.Screen()).c_str());
            return true;
        }
        return Bad(error, "unknown step " + cmd);
    }

    bool Settle(std::string* error) { return machine_.Settle(error); }

    static bool Bad(std::string* error, const std::string& why)
    {
        *error = why;
        return false;
    }

    bool Fail(int lineNo, const std::string& line, const std::string& why, bool showScreen = false)
    {
        fprintf(stderr, "%s:%d: %s\n", file_.c_str(), lineNo, Trim(line).c_str());
        fprintf(stderr, "  %s\n", why.c_str());
        if (showScreen)
            fprintf(stderr, "DOSBox screen:\n%s", DescribePicture(machine_.Glyphs(), machine_.Screen()).c_str());
        return false;
    }

    const Options& options_;
    std::string file_;
    DosboxMachine machine_;
    std::map<std::string, Picture> saved_;
};

bool ParseArgs(int argc, char** argv, Options* o)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string* v) {
            if (i + 1 >= argc) return false;
            *v = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--com-dir") { if (!value(&o->machine.comDir)) return false; }
        else if (a == "--glyphs") { if (!value(&o->machine.glyphFile)) return false; }
        else if (a == "--calibrate") o->calibrate = true;
        else if (a == "--timeout") { if (!value(&v)) return false; o->timeoutSeconds = unsigned(atoi(v.c_str())); }
        else if (a.size() > 2 && a.substr(0, 2) == "--") return false;
        else o->files.push_back(a);
    }
    return o->calibrate != !o->files.empty();
}

int Calibrate(const Options& o)
{
    InstallCleanup(o.timeoutSeconds);
    unlink(o.machine.glyphFile.c_str());
    DosboxMachine machine;
    std::string error;
    if (!machine.Start(o.machine, &error)) {
        fprintf(stderr, "calibration in DOSBox failed: %s\n", error.c_str());
        return 1;
    }
    printf("glyphs and colours of DOSBox's font written to %s\n", o.machine.glyphFile.c_str());
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    Options o;
    o.machine.comDir = ".";
    if (!ParseArgs(argc, argv, &o)) {
        fprintf(stderr, "usage: dosbox-scenario [--com-dir DIR] [--glyphs FILE] [--timeout SECONDS] FILE...\n"
                        "       dosbox-scenario [--com-dir DIR] [--glyphs FILE] --calibrate\n");
        return 2;
    }
    if (o.machine.glyphFile.empty()) o.machine.glyphFile = o.machine.comDir + "/dosbox-glyphs.txt";
    if (o.calibrate) return Calibrate(o);
    bool all = true;
    for (auto& file : o.files) {
        InstallCleanup(o.timeoutSeconds);   // each file has its own limit
        long long start = NowMs();
        bool ok;
        {
            Runner runner(o, file);
            ok = runner.Run();
        }   // DOSBox and Xvfb end here, whatever the outcome
        printf("%s %s (%.1f s in DOSBox)\n", ok ? "PASS" : "FAIL", file.c_str(), double(NowMs() - start) / 1000);
        all &= ok;
    }
    KillAllGroups();
    return all ? 0 : 1;
}
