#include "tests/dosbox/driver/dosbox_machine.h"
#include "tests/dosbox/driver/png.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <unistd.h>

#include "tests/dosbox/driver/frames.h"
#include "tests/dosbox/driver/machine_config.h"
#include "tests/dosbox/driver/process.h"
#include "tests/dosbox/driver/screen_reader.h"
#include "tests/dosbox/driver/work_drive.h"

namespace dosbox {
namespace {

constexpr int StartBoundMs = 20000;   // Xvfb, DOSBox and its autoexec

// The DOSBox configuration: a plain VGA machine with the normal core at a
// fixed speed, no sound devices, and the Cyrillic code page loaded so that
// the screen shows code page 866 (or, for a code page 437 screen, DOSBox's
// own font, no keyb). XMS, EMS and the upper memory block as DOSBox has
// them by default, the upper memory block off on request.
std::string Config(const std::string& work, const std::string& drive, int cycles, bool upperMemory, bool expandedMemory,
                   int codePage)
{
    std::ostringstream c;
    c << "[sdl]\nfullscreen=false\noutput=surface\nautolock=false\nwaitonerror=false\n"
         "usescancodes=true\nmapperfile="
      << work << "/mapper.map\n"
         "[dosbox]\nmachine=svga_s3\nmemsize=16\n"
         "[render]\nframeskip=0\naspect=false\nscaler=none\n"
      << PlainMachineSections(cycles, upperMemory, expandedMemory)
      << "keyboardlayout=none\n"
         "[autoexec]\n"
         "mount c \""
      << drive
      << "\"\nc:\n" << (codePage == 866 ? "keyb ru 866\n" : "") << "cls\n";
    return c.str();
}

} // namespace

bool DosboxMachine::Start(const MachineOptions& options, std::string* error)
{
    options_ = options;
    if (!MakeWorkDir("/tmp/orbis-dosbox-XXXXXX", &workDir_, error)) return false;
    if (!PrepareDrive(error) || !StartX(error) || !StartDosbox(error) || !FindWindow(error))
        return false;
    if (!LoadGlyphs() && !Calibrate(error)) return false;
    if (!LoadPopupGlyphs(error)) return false;
    // The autoexec ends with a clear screen.
    if (AwaitClearPrompt(StartBoundMs, error)) return true;
    *error = ReadScreen(glyphs_, screen_).Render() + "DOSBox did not come up with the C:\\> prompt on a clear screen";
    return false;
}

// DOSBox's shell writes an empty line before each prompt, so after CLS the
// prompt stands on row 2; every other cell is blank.
bool DosboxMachine::ClearPrompt() const
{
    if (screen_.cursorRow != 2 || screen_.cursorCol != 5) return false;
    for (int row = 1; row <= ScreenRows; ++row)
        for (int col = 1; col <= ScreenCols; ++col) {
            char want = row == 2 && col <= 4 ? "C:\\>"[col - 1] : ' ';
            if (!glyphs_.ShowsChar(screen_.at(row, col), uint8_t(want))) return false;
        }
    return true;
}

bool DosboxMachine::AwaitClearPrompt(int boundMs, std::string* error)
{
    long long deadline = NowMs() + boundMs;
    do {
        if (!Settle(error)) return false;
        if (ClearPrompt()) return true;
    } while (NowMs() < deadline);
    return false;
}

bool DosboxMachine::PrepareDrive(std::string* error)
{
    std::string drive = workDir_ + "/c";
    if (!CopyComFiles(options_.comDir, drive, {"ORBISTRA.COM"}, {"GLYPHS.COM", "ROWS.COM"}, error)) return false;
    if (options_.codePage != 866 && !CopyGlyphFiles(options_.popupGlyphDir, drive, error)) return false;
    std::ofstream(workDir_ + "/dosbox.conf")
        << Config(workDir_, drive, options_.cycles, options_.upperMemory, options_.expandedMemory, options_.codePage);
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
            if (!shot_.Open(display_, std::stoul(window_), error)) return false;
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
// A code page 437 screen is calibrated at 50 rows too (ROWS 50, the 8-line
// font), and ROWS 25 gives the 25 rows back.
bool DosboxMachine::Calibrate(std::string* error)
{
    StillScreen run;
    if (!Watch(&run, error)) return false;
    if (!CalibrateFont(&glyphs_, CellHeight, options_.glyphFile, error)) return false;
    if (WantsEightLines() &&
        (!TypeLine("ROWS 50", error) || !CalibrateFont(&glyphs8_, 8, EightLineFile(), error) ||
         !TypeLine("ROWS 25", error)))
        return false;
    return TypeLine("CLS", error);
}

// Runs GLYPHS, learns the font of `height` lines from its screen into
// `table` and `file`, and ends it with a key.
bool DosboxMachine::CalibrateFont(GlyphTable* table, int height, const std::string& file, std::string* error)
{
    if (!TypeLine("GLYPHS", error)) return false;
    // The screens before GLYPHS.COM's (the typed command) fail calibration:
    // they show fewer than 16 colours.
    long long deadline = NowMs() + StartBoundMs;
    std::string why;
    do {
        StillScreen run;
        if (!Watch(&run, error)) return false;
        if (table->Calibrate(run.Bare(), &why, options_.codePage, height)) {
            if (!table->Save(file)) {
                *error = "cannot write " + file;
                return false;
            }
            return Xdotool({"key", "space"}, error);
        }
    } while (NowMs() < deadline);
    *error = "calibration: " + why;
    return false;
}

void DosboxMachine::Stop()
{
    shot_.Close();
    if (dosbox_ > 0) KillGroup(dosbox_);
    if (xvfb_ > 0) KillGroup(xvfb_);
    dosbox_ = xvfb_ = -1;
    RemoveWorkDir(&workDir_);
}

bool DosboxMachine::Xdotool(std::vector<std::string> args, std::string* error)
{
    if (dosbox_ > 0 && HasExited(dosbox_)) {
        dosbox_ = -1;
        *error = "DOSBox has ended:\n" + LogTail();
        return false;
    }
    args.insert(args.begin(), "xdotool");
    // A chain of key events sleeps between them: its time grows with it.
    CommandResult r = RunCommand(args, 5000 + 50 * int(args.size()));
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

bool DosboxMachine::SendKeysAndAwaitTaken(const std::vector<std::string>& commands, std::string* error)
{
    Image before, now;
    if (!Capture(&before, error) || !SendKeys(commands, error)) return false;
    long long deadline = NowMs() + options_.changeBoundMs;
    do {
        SleepMs(options_.frameGapMs);
        if (!Capture(&now, error)) return false;
    } while (now.rgb == before.rgb && NowMs() < deadline);
    return true;
}

// A command line for DOSBox's own shell (calibration only), then Enter.
bool DosboxMachine::TypeLine(const std::string& text, std::string* error)
{
    return Xdotool({"type", "--delay", "40", "--", text}, error) && Xdotool({"key", "Return"}, error);
}

bool DosboxMachine::SaveScreenshot(const std::string& path, std::string* error)
{
    Image image;
    return Capture(&image, error) && WritePng(image, path, error);
}

bool DosboxMachine::Capture(Image* image, std::string* error)
{
    if (dosbox_ > 0 && HasExited(dosbox_)) {
        dosbox_ = -1;
        *error = "DOSBox has ended; its last words:\n" + LogTail();
        return false;
    }
    if (!shot_.Take(image, error)) {
        *error += "; DOSBox wrote:\n" + LogTail();
        return false;
    }
    return true;
}

bool DosboxMachine::SettleAfterKeys(bool* changed, std::string* error)
{
    if (!AwaitChange(changed, error)) return false;
    if (!*changed && options_.verbose)
        fprintf(stderr, "  (no change on the screen within %d ms of the keys)\n", options_.changeBoundMs);
    return Settle(error);
}

std::string DosboxMachine::LogTail() const
{
    std::ifstream in(workDir_ + "/dosbox.log");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (all.size() > 2000) all = "..." + all.substr(all.size() - 2000);
    return all;
}

} // namespace dosbox
