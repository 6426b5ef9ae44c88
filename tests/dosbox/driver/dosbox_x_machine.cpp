#include "tests/dosbox/driver/dosbox_x_machine.h"

#include <cctype>
#include <cerrno>
#include <csignal>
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

constexpr int StartBoundMs = 30000;    // node, the WebAssembly build and the autoexec
constexpr int AnswerBoundMs = 10000;   // one request (a key chain is sent within it)
constexpr int TypeGapMs = 30;

// Codes of sendKeyEvent for the shell's own command lines.
constexpr int CodeEnter = 257, CodeSpace = 32;

// The configuration: the same plain machine as DOSBox's (VGA, normal core
// at a fixed speed, no sound devices), and the Cyrillic code page through
// the keyboard layout setting, which loads code page 866 with the Russian
// layout before the shell starts. The other ways fail in this build:
// `chcp 866`, `keyb ru` without the code page and the country setting of
// [config] end it with "null function or function signature mismatch", and
// `keyb ru 866` in the autoexec works but ends the autoexec there ("Can't
// open BatchFile"). A code page 437 screen has the US layout, which keeps
// DOSBox-X's own font.
std::string Config(int cycles, bool upperMemory, bool expandedMemory, int codePage)
{
    std::ostringstream c;
    c << "[sdl]\nautolock=false\n"
         "[dosbox]\nmachine=svga_s3\nmemsize=16\n"
         "[render]\nframeskip=0\naspect=false\n"
      << PlainMachineSections(cycles, upperMemory, expandedMemory)
      << (codePage == 866 ? "keyboardlayout=ru\n" : "keyboardlayout=us\n")
      << "[autoexec]\n"
         "mount c c\nc:\ncls\n";
    return c.str();
}

// The text of a JSON string literal (as dosbox-x.js writes it).
std::string FromJson(const std::string& s)
{
    std::string out;
    size_t i = s.find('"');
    if (i == std::string::npos) return s;
    for (++i; i < s.size() && s[i] != '"'; ++i) {
        if (s[i] != '\\' || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        char e = s[++i];
        switch (e) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
            unsigned v = unsigned(strtoul(s.substr(i + 1, 4).c_str(), nullptr, 16));
            i += 4;
            // Console output is ASCII; anything else is marked.
            out += v < 0x80 ? char(v) : '?';
            break;
        }
        default: out += e;
        }
    }
    return out;
}

// Console text without its colour sequences (ESC [ ... letter).
std::string WithoutAnsi(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\x1b') {
            out += s[i];
            continue;
        }
        if (i + 1 < s.size() && s[i + 1] == '[') {
            i += 2;
            while (i < s.size() && !isalpha(static_cast<unsigned char>(s[i]))) ++i;
        }
    }
    return out;
}

// The keys of a shell command line: letters, digits and space only.
int CodeForChar(char c)
{
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    if (c == ' ') return CodeSpace;
    return -1;
}

} // namespace

bool DosboxXMachine::Start(const MachineOptions& options, std::string* error)
{
    options_ = options;
    signal(SIGPIPE, SIG_IGN);   // node's end is watched; a write to it must not kill us
    if (!MakeWorkDir("/tmp/orbis-dosbox-x-XXXXXX", &workDir_, error) || !PrepareDrive(error)) return false;
    // DOSBox-X's WebAssembly build now and then dies while it boots
    // ("RuntimeError: unreachable" before the first prompt, seen about once
    // in 300 starts on a loaded machine; or node ends in the middle of a
    // screenshot, printing the line of the WebAssembly loader it died in).
    // Nothing of the scenario has run then, so such a start is made again,
    // at most three times in all; any other failure to start is reported at
    // once.
    for (int attempt = 1;; ++attempt) {
        std::string why;
        if (Boot(&why)) return true;
        bool died = why.find("DOSBox-X has ended") != std::string::npos ||
                    why.find("DOSBox-X did not start") != std::string::npos ||
                    why.find("screenshot was cut short") != std::string::npos;
        StopNode();
        if (!died || attempt == 3) {
            *error = why;
            return false;
        }
        fprintf(stderr, "DOSBox-X ended while starting (start %d of 3); starting it again\n", attempt);
    }
}

// Starts node with DOSBox-X and waits for the prompt where the scenarios
// begin.
bool DosboxXMachine::Boot(std::string* error)
{
    if (!StartNode(error)) return false;
    // The autoexec ends with CLS, which leaves DOSBox-X's prompt on row 1;
    // a CLS typed at the prompt leaves it on row 2 (the shell writes an empty
    // line first), where DOSBox's stands after CLS: the scenarios start there.
    // Calibration ends with a typed CLS itself.
    bool typedCls = false;
    if (!LoadGlyphs()) {
        if (!Calibrate(error)) return false;
        typedCls = true;
    }
    if (!LoadPopupGlyphs(error)) return false;
    if ((!typedCls && (!AwaitPrompt(1, error) || !TypeLine("CLS", error))) || !AwaitPrompt(2, error)) {
        *error = ReadScreen(glyphs_, screen_).Render() + *error;
        return false;
    }
    return true;
}

// Settles until the screen is clear but for the prompt C:\> on `row`, with
// the cursor after it.
bool DosboxXMachine::AwaitPrompt(int row, std::string* error)
{
    long long deadline = NowMs() + StartBoundMs;
    while (NowMs() < deadline) {
        if (!Settle(error)) return false;
        bool clear = screen_.cursorRow == row && screen_.cursorCol == 5;
        for (int r = 1; r <= ScreenRows && clear; ++r)
            for (int c = 1; c <= ScreenCols && clear; ++c)
                clear = glyphs_.ShowsChar(screen_.at(r, c), r == row && c <= 4 ? "C:\\>"[c - 1] : ' ');
        if (clear) return true;
    }
    *error = "DOSBox-X did not come up with the C:\\> prompt on row " + std::to_string(row) + " of a clear screen";
    return false;
}

bool DosboxXMachine::PrepareDrive(std::string* error)
{
    if (!CopyComFiles(options_.comDir, workDir_ + "/c", {"ORBISTRAND.COM", "ORBISTRA.COM"}, {"GLYPHS.COM", "ROWS.COM"}, error)) return false;
    if (options_.codePage != 866 && !CopyGlyphFiles(options_.popupGlyphDir, workDir_ + "/c", error)) return false;
    std::ofstream(workDir_ + "/dosbox-x.conf")
        << Config(options_.cycles, options_.upperMemory, options_.expandedMemory, options_.codePage);
    return true;
}

bool DosboxXMachine::StartNode(std::string* error)
{
    CommandResult which = RunCommand({"sh", "-c", "command -v node"}, 5000);
    if (which.status != 0) {
        *error = "node is not installed (scripts/setup installs it, with the npm packages)";
        return false;
    }
    node_ = SpawnPiped({"node", ORBIS_DOSBOX_X_JS, workDir_ + "/dosbox-x.conf", workDir_ + "/c"},
                       workDir_ + "/node.log", &toNode_, &fromNode_);
    if (node_ < 0) {
        *error = "cannot start node";
        return false;
    }
    std::string line;
    if (!ReadAnswer(&line, StartBoundMs, error)) return false;
    if (line != "ready") {
        *error = "DOSBox-X did not start: " + line + "\n" + LogTail();
        return false;
    }
    return true;
}

// GLYPHS.COM shows every character in white on black and the palette; its
// screenshot becomes the glyph table. Then a key ends it and CLS clears up.
// A code page 437 screen is calibrated at 50 rows too (ROWS 50, the 8-line
// font), and ROWS 25 gives the 25 rows back.
bool DosboxXMachine::Calibrate(std::string* error)
{
    StillScreen run;
    // Without glyphs the screen cannot be read yet; the console can: the
    // autoexec ends with CLS. (The console comes a line at a time, so the
    // prompt after it shows only with the next command.)
    if (!AwaitConsole("C:\\>CLS\r\n", error) || !Watch(&run, error) ||
        !CalibrateFont(&glyphs_, CellHeight, options_.glyphFile, error))
        return false;
    if (WantsEightLines() &&
        (!TypeLine("ROWS 50", error) || !AwaitConsole("C:\\>ROWS 50\r\n", error) ||
         !CalibrateFont(&glyphs8_, 8, EightLineFile(), error) || !TypeLine("ROWS 25", error) ||
         !AwaitConsole("C:\\>ROWS 25\r\n", error)))
        return false;
    return TypeLine("CLS", error);
}

// Runs GLYPHS, learns the font of `height` lines from its screen into
// `table` and `file`, and ends it with a key.
bool DosboxXMachine::CalibrateFont(GlyphTable* table, int height, const std::string& file, std::string* error)
{
    if (!TypeLine("GLYPHS", error) || !AwaitConsole("C:\\>GLYPHS\r\n", error)) return false;
    // The screens before GLYPHS.COM's (the typed command) fail calibration:
    // they show fewer than 16 colours.
    long long deadline = NowMs() + StartBoundMs;
    std::string why;
    do {
        SleepMs(300);
        StillScreen run;
        if (!Watch(&run, error)) return false;
        if (table->Calibrate(run.Bare(), &why, options_.codePage, height)) {
            if (!table->Save(file)) {
                *error = "cannot write " + file;
                return false;
            }
            return SendKeys({{CodeSpace, true}, {CodeSpace, false}}, TypeGapMs, error);
        }
    } while (NowMs() < deadline);
    *error = "calibration: " + why;
    return false;
}

void DosboxXMachine::StopNode()
{
    if (toNode_ >= 0) {
        ssize_t ignored = write(toNode_, "quit\n", 5);
        (void)ignored;
        close(toNode_);
    }
    if (fromNode_ >= 0) close(fromNode_);
    toNode_ = fromNode_ = -1;
    if (node_ > 0) KillGroup(node_);
    node_ = -1;
    input_.clear();
}

void DosboxXMachine::Stop()
{
    StopNode();
    RemoveWorkDir(&workDir_);
}

bool DosboxXMachine::AwaitConsole(const std::string& text, std::string* error)
{
    long long deadline = NowMs() + StartBoundMs;
    std::string line;
    for (;;) {
        std::string upper = console_;
        for (char& c : upper) c = char(toupper(static_cast<unsigned char>(c)));
        if (upper.find(text) != std::string::npos) return true;
        long long left = deadline - NowMs();
        if (left <= 0) {
            *error = "DOSBox-X's console never showed \"" + WithoutAnsi(text) + "\":\n" + LogTail();
            return false;
        }
        // Console lines come on their own; a screenshot request keeps the
        // answers flowing and bounds the wait.
        std::string answer, ppm;
        if (!Request("shot", error) || !ReadAnswer(&answer, int(left), error)) return false;
        size_t n = answer.compare(0, 4, "ppm ") == 0 ? size_t(strtoul(answer.c_str() + 4, nullptr, 10)) : 0;
        if (n && !ReadBytes(n, &ppm, int(left), error)) return false;
        SleepMs(50);
    }
}

bool DosboxXMachine::Request(const std::string& line, std::string* error)
{
    std::string text = line + "\n";
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = write(toNode_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *error = "DOSBox-X has ended:\n" + LogTail();
            return false;
        }
        p += n;
        left -= size_t(n);
    }
    return true;
}

bool DosboxXMachine::Fill(int timeoutMs)
{
    pollfd p{fromNode_, POLLIN, 0};
    int n = poll(&p, 1, timeoutMs);
    if (n <= 0) return false;
    char buf[65536];
    ssize_t got = read(fromNode_, buf, sizeof buf);
    if (got <= 0) return false;
    input_.append(buf, size_t(got));
    return true;
}

bool DosboxXMachine::ReadAnswer(std::string* line, int timeoutMs, std::string* error)
{
    long long deadline = NowMs() + timeoutMs;
    for (;;) {
        size_t nl = input_.find('\n');
        if (nl != std::string::npos) {
            *line = input_.substr(0, nl);
            input_.erase(0, nl + 1);
            if (line->compare(0, 4, "out ") == 0) {
                console_ += FromJson(line->substr(4));
                continue;
            }
            if (line->compare(0, 4, "log ") == 0) {
                console_ += "[DOSBox-X] " + FromJson(line->substr(4)) + "\n";
                continue;
            }
            if (*line == "exit") {
                *error = "DOSBox-X has ended:\n" + LogTail();
                return false;
            }
            return true;
        }
        long long left = deadline - NowMs();
        if (left <= 0 || !Fill(int(left))) {
            *error = (left <= 0 ? "DOSBox-X did not answer in time:\n" : "DOSBox-X has ended:\n") + LogTail();
            return false;
        }
    }
}

bool DosboxXMachine::ReadBytes(size_t n, std::string* bytes, int timeoutMs, std::string* error)
{
    long long deadline = NowMs() + timeoutMs;
    while (input_.size() < n) {
        long long left = deadline - NowMs();
        if (left <= 0 || !Fill(int(left))) {
            *error = "DOSBox-X's screenshot was cut short:\n" + LogTail();
            return false;
        }
    }
    bytes->assign(input_, 0, n);
    input_.erase(0, n);
    return true;
}

bool DosboxXMachine::SendKeys(const std::vector<KeyEvent>& events, int gapMs, std::string* error)
{
    if (events.empty()) return true;
    std::string line = "keys " + std::to_string(gapMs);
    for (auto& [code, down] : events) line += " " + std::to_string(code) + (down ? ":1" : ":0");
    std::string answer;
    int bound = AnswerBoundMs + int(events.size()) * gapMs;
    if (!Request(line, error) || !ReadAnswer(&answer, bound, error)) return false;
    if (answer != "ok") {
        *error = "DOSBox-X did not take the keys: " + answer;
        return false;
    }
    return true;
}

bool DosboxXMachine::MoveMouse(double x, double y, std::string* error)
{
    std::string answer;
    if (!Request("mouse " + std::to_string(x) + " " + std::to_string(y), error) ||
        !ReadAnswer(&answer, AnswerBoundMs, error))
        return false;
    if (answer != "ok") {
        *error = "DOSBox-X did not take the mouse motion: " + answer;
        return false;
    }
    return true;
}

// A command line for DOSBox-X's own shell (calibration only), then Enter.
bool DosboxXMachine::TypeLine(const std::string& text, std::string* error)
{
    std::vector<KeyEvent> events;
    for (char c : text) {
        int code = CodeForChar(c);
        if (code < 0) {
            *error = std::string("no key for '") + c + "' in a shell line";
            return false;
        }
        events.push_back({code, true});
        events.push_back({code, false});
    }
    events.push_back({CodeEnter, true});
    events.push_back({CodeEnter, false});
    return SendKeys(events, TypeGapMs, error);
}

bool DosboxXMachine::Capture(Image* image, std::string* error)
{
    std::string answer, ppm;
    if (!Request("shot", error) || !ReadAnswer(&answer, AnswerBoundMs, error)) return false;
    if (answer.compare(0, 4, "ppm ") != 0) {
        *error = "DOSBox-X answered a screenshot with: " + answer;
        return false;
    }
    size_t n = size_t(strtoul(answer.c_str() + 4, nullptr, 10));
    if (n == 0 || !ReadBytes(n, &ppm, AnswerBoundMs, error) || !ReadPpm(ppm, image)) {
        if (error->empty() || n == 0) *error = "DOSBox-X gave no screenshot:\n" + LogTail();
        return false;
    }
    return true;
}

// As DOSBox's: waits for the keys' change on the screen (or three blinks of
// the cursor), at most changeBoundMs, then settles.
bool DosboxXMachine::SettleAfterKeys(bool* changed, std::string* error)
{
    return AwaitChange(changed, error) && Settle(error);
}

std::string DosboxXMachine::LogTail() const
{
    std::string all = WithoutAnsi(console_);
    std::ifstream in(workDir_ + "/node.log");
    all += std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (all.size() > 2000) all = "..." + all.substr(all.size() - 2000);
    return all;
}

} // namespace dosbox
