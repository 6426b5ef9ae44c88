#include "tests/dosbox/driver/dosbox_machine.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <unistd.h>

#include "tests/dosbox/driver/frames.h"
#include "tests/dosbox/driver/process.h"
#include "tests/dosbox/driver/screen_reader.h"

namespace fs = std::filesystem;

namespace dosbox {
namespace {

constexpr int StartBoundMs = 20000;   // Xvfb, DOSBox and its autoexec

// The DOSBox configuration: a plain VGA machine with the normal core at a
// fixed speed, no sound devices, and the Cyrillic code page loaded so that
// the screen shows code page 866.
std::string Config(const std::string& work, const std::string& drive, int cycles)
{
    std::ostringstream c;
    c << "[sdl]\nfullscreen=false\noutput=surface\nautolock=false\nwaitonerror=false\n"
         "usescancodes=true\nmapperfile="
      << work << "/mapper.map\n"
         "[dosbox]\nmachine=svga_s3\nmemsize=16\n"
         "[render]\nframeskip=0\naspect=false\nscaler=none\n"
         "[cpu]\ncore=normal\ncputype=386\ncycles=fixed "
      << cycles
      << "\n[mixer]\nnosound=true\n"
         "[midi]\nmpu401=none\nmididevice=none\n"
         "[sblaster]\nsbtype=none\noplmode=none\n"
         "[gus]\ngus=false\n"
         "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
         "[joystick]\njoysticktype=none\n"
         "[serial]\nserial1=disabled\nserial2=disabled\n"
         "[dos]\nxms=true\nems=true\numb=true\nkeyboardlayout=none\n"
         "[autoexec]\n"
         "mount c \""
      << drive
      << "\"\nc:\nkeyb ru 866\ncls\n";
    return c.str();
}

// A DOS 8.3 name for a build file: a name longer than eight letters is cut,
// as DOS itself cuts it.
std::string DosName(const std::string& name)
{
    size_t dot = name.rfind('.');
    std::string base = name.substr(0, dot), ext = dot == std::string::npos ? "" : name.substr(dot);
    if (base.size() > 8) base.resize(8);
    if (ext.size() > 4) ext.resize(4);
    return base + ext;
}

} // namespace

bool DosboxMachine::Start(const MachineOptions& options, std::string* error)
{
    options_ = options;
    char tmpl[] = "/tmp/orbis-dosbox-XXXXXX";
    if (!mkdtemp(tmpl)) {
        *error = std::string("cannot make a temporary folder: ") + strerror(errno);
        return false;
    }
    workDir_ = tmpl;
    SetScratchFolder(workDir_);
    if (!PrepareDrive(error) || !StartX(error) || !StartDosbox(error) || !FindWindow(error))
        return false;
    if (!glyphs_.Load(options_.glyphFile) && !Calibrate(error)) return false;
    // The autoexec ends with a clear screen; DOSBox's shell writes an empty
    // line before each prompt, so the prompt stands on row 2.
    long long deadline = NowMs() + StartBoundMs;
    while (NowMs() < deadline) {
        if (!Settle(error)) return false;
        int row = screen_.cursorRow;
        if (row > 0 && screen_.cursorCol == 5 && glyphs_.ShowsChar(screen_.at(row, 1), 'C') &&
            glyphs_.ShowsChar(screen_.at(row, 2), ':') && glyphs_.ShowsChar(screen_.at(row, 3), '\\') &&
            glyphs_.ShowsChar(screen_.at(row, 4), '>'))
            return true;
    }
    *error = ReadScreen(glyphs_, screen_).Render() + "DOSBox did not come up with the C:\\> prompt on a clear screen";
    return false;
}

bool DosboxMachine::PrepareDrive(std::string* error)
{
    std::string drive = workDir_ + "/c";
    std::error_code ec;
    fs::create_directory(drive, ec);
    bool program = false, glyphs = false;
    for (auto& entry : fs::directory_iterator(options_.comDir, ec)) {
        std::string name = entry.path().filename().string();
        if (name.size() < 5 || name.substr(name.size() - 4) != ".COM") continue;
        fs::copy_file(entry.path(), drive + "/" + DosName(name), fs::copy_options::overwrite_existing, ec);
        if (ec) {
            *error = "cannot copy " + name + ": " + ec.message();
            return false;
        }
        program |= name == "ORBISTRA.COM";
        glyphs |= name == "GLYPHS.COM";
    }
    if (!program || !glyphs) {
        *error = std::string("no ") + (program ? "GLYPHS.COM" : "ORBISTRA.COM") + " in " + options_.comDir;
        return false;
    }
    std::ofstream(workDir_ + "/dosbox.conf") << Config(workDir_, drive, options_.cycles);
    return true;
}

// Xvfb picks a free display itself and writes its number to a pipe.
bool DosboxMachine::StartX(std::string* error)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *error = "pipe failed";
        return false;
    }
    xvfb_ = SpawnGroup({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x600x24",
                        "-nolisten", "tcp", "-noreset"},
                       workDir_ + "/xvfb.log", fds[1]);
    close(fds[1]);
    std::string number;
    long long deadline = NowMs() + 10000;
    while (NowMs() < deadline && number.find('\n') == std::string::npos) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 200) > 0) {
            char buf[16];
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, size_t(n));
        }
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        *error = "Xvfb did not start (see " + workDir_ + "/xvfb.log)";
        return false;
    }
    display_ = ":" + number.substr(0, number.find('\n'));
    setenv("DISPLAY", display_.c_str(), 1);
    return true;
}

bool DosboxMachine::StartDosbox(std::string* error)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // HOME points into the work folder: DOSBox writes nothing into the user's.
    dosbox_ = SpawnGroup({"env", "HOME=" + workDir_, "dosbox", "-conf", workDir_ + "/dosbox.conf"},
                         workDir_ + "/dosbox.log");
    if (dosbox_ < 0) {
        *error = "cannot start dosbox";
        return false;
    }
    return true;
}

bool DosboxMachine::FindWindow(std::string* error)
{
    long long deadline = NowMs() + StartBoundMs;
    while (NowMs() < deadline) {
        if (HasExited(dosbox_)) {
            dosbox_ = -1;
            *error = "DOSBox ended at start:\n" + LogTail();
            return false;
        }
        CommandResult r = RunCommand({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(dosbox_)}, 2000);
        if (r.status == 0 && !r.output.empty()) {
            window_ = r.output.substr(0, r.output.find('\n'));
            // Keys go to the focused window; the pointer stays off it, so
            // DOSBox's mouse does not move.
            return Xdotool({"windowfocus", "--sync", window_}, error) &&
                   Xdotool({"mousemove", "790", "590"}, error);
        }
        SleepMs(100);
    }
    *error = "no DOSBox window appeared";
    return false;
}

// GLYPHS.COM shows every character in white on black and the palette; its
// screenshot becomes the glyph table. Then a key ends it and CLS clears up.
bool DosboxMachine::Calibrate(std::string* error)
{
    Image image;
    int row, col;
    if (!SettleImage(&image, &row, &col, error)) return false;
    if (!TypeLine("GLYPHS", error)) return false;
    SleepMs(500);
    if (!SettleImage(&image, &row, &col, error)) return false;
    if (!glyphs_.Calibrate(image, error)) {
        *error = "calibration: " + *error;
        return false;
    }
    if (!glyphs_.Save(options_.glyphFile)) {
        *error = "cannot write " + options_.glyphFile;
        return false;
    }
    return Xdotool({"key", "space"}, error) && TypeLine("CLS", error);
}

void DosboxMachine::Stop()
{
    if (dosbox_ > 0) KillGroup(dosbox_);
    if (xvfb_ > 0) KillGroup(xvfb_);
    dosbox_ = xvfb_ = -1;
    if (!workDir_.empty()) {
        std::error_code ec;
        fs::remove_all(workDir_, ec);
        workDir_.clear();
        SetScratchFolder("");
    }
}

bool DosboxMachine::Xdotool(std::vector<std::string> args, std::string* error)
{
    if (dosbox_ > 0 && HasExited(dosbox_)) {
        dosbox_ = -1;
        *error = "DOSBox has ended:\n" + LogTail();
        return false;
    }
    args.insert(args.begin(), "xdotool");
    CommandResult r = RunCommand(args, 5000);
    if (r.status != 0) {
        *error = "xdotool failed:";
        for (auto& a : args) *error += " " + a;
        return false;
    }
    return true;
}

bool DosboxMachine::SendKeys(const std::vector<std::string>& commands, std::string* error)
{
    return Xdotool(commands, error);
}

// A command line for DOSBox's own shell (calibration only), then Enter.
bool DosboxMachine::TypeLine(const std::string& text, std::string* error)
{
    return Xdotool({"type", "--delay", "40", "--", text}, error) && Xdotool({"key", "Return"}, error);
}

bool DosboxMachine::Capture(Image* image, std::string* error)
{
    if (dosbox_ > 0 && HasExited(dosbox_)) {
        dosbox_ = -1;
        *error = "DOSBox has ended; its last words:\n" + LogTail();
        return false;
    }
    CommandResult r = RunCommand({"import", "-window", window_, "-depth", "8", "ppm:-"}, 5000);
    if (r.status != 0 || !ReadPpm(r.output, image)) {
        *error = "cannot take a screenshot of the DOSBox window; DOSBox wrote:\n" + LogTail();
        return false;
    }
    return true;
}

// Takes screenshots until they agree (JudgeFrames) for settleMs.
bool DosboxMachine::SettleImage(Image* result, int* cursorRow, int* cursorCol, std::string* error)
{
    struct Frame { long long at; Image image; };
    std::vector<Frame> frames;
    long long start = NowMs();
    SleepMs(100);
    while (NowMs() - start < options_.settleBoundMs) {
        Frame f{NowMs(), {}};
        if (!Capture(&f.image, error)) return false;
        if (!frames.empty() && (f.image.width != frames[0].image.width || f.image.height != frames[0].image.height))
            frames.clear();
        frames.push_back(std::move(f));
        const Image& last = frames.back().image;
        if (last.width != ScreenCols * CellWidth || last.height != ScreenRows * CellHeight) {
            SleepMs(50);
            continue;
        }
        std::vector<const Image*> seen;
        for (auto& fr : frames) seen.push_back(&fr.image);
        FrameVerdict verdict = JudgeFrames(seen);
        if (!verdict.steady) {
            // Something is still drawing: start the window again from here.
            frames.erase(frames.begin(), frames.end() - 1);
            continue;
        }
        if (frames.back().at - frames.front().at >= options_.settleMs) {
            *result = SettledImage(seen, verdict);
            *cursorRow = verdict.cursorRow;
            *cursorCol = verdict.cursorCol;
            return true;
        }
        SleepMs(40);
    }
    *error = "the DOSBox screen did not settle within " + std::to_string(options_.settleBoundMs) + " ms";
    return false;
}

bool DosboxMachine::Settle(std::string* error)
{
    Image image;
    int row = 0, col = 0;
    if (!SettleImage(&image, &row, &col, error)) return false;
    if (!glyphs_.ToPicture(image, &screen_, error)) return false;
    screen_.cursorRow = row;
    screen_.cursorCol = col;
    return true;
}

std::string DosboxMachine::LogTail() const
{
    std::ifstream in(workDir_ + "/dosbox.log");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (all.size() > 2000) all = "..." + all.substr(all.size() - 2000);
    return all;
}

} // namespace dosbox
