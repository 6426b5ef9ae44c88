#include "tests/dosbox/driver/dosbox_target.h"

#include "tests/dosbox/driver/exit_code.h"

namespace dosbox {
namespace {

// X key names of the keys of scan code set 1 on a US keyboard: the plain
// key, and the key sent with the E0h prefix (0 where there is none). The
// right Shift key goes by its keycode in Xvfb's keymap (62): asked for the
// keysym Shift_R, xdotool presses Shift_L before it, and DOS would see
// both shift keys held (0040:0017 = 03h). A name that is no keysym and a
// number is a keycode to xdotool.
struct XKey {
    const char* plain;
    const char* extended;
};

constexpr XKey XKeys[0x59] = {
    {nullptr, nullptr},          {"Escape", nullptr},      {"1", nullptr},            {"2", nullptr},           // 00-03
    {"3", nullptr},              {"4", nullptr},           {"5", nullptr},            {"6", nullptr},           // 04-07
    {"7", nullptr},              {"8", nullptr},           {"9", nullptr},            {"0", nullptr},           // 08-0B
    {"minus", nullptr},          {"equal", nullptr},       {"BackSpace", nullptr},    {"Tab", nullptr},         // 0C-0F
    {"q", nullptr},              {"w", nullptr},           {"e", nullptr},            {"r", nullptr},           // 10-13
    {"t", nullptr},              {"y", nullptr},           {"u", nullptr},            {"i", nullptr},           // 14-17
    {"o", nullptr},              {"p", nullptr},           {"bracketleft", nullptr},  {"bracketright", nullptr},// 18-1B
    {"Return", "KP_Enter"},      {"Control_L", "Control_R"}, {"a", nullptr},          {"s", nullptr},           // 1C-1F
    {"d", nullptr},              {"f", nullptr},           {"g", nullptr},            {"h", nullptr},           // 20-23
    {"j", nullptr},              {"k", nullptr},           {"l", nullptr},            {"semicolon", nullptr},   // 24-27
    {"apostrophe", nullptr},     {"grave", nullptr},       {"Shift_L", nullptr},      {"backslash", nullptr},   // 28-2B
    {"z", nullptr},              {"x", nullptr},           {"c", nullptr},            {"v", nullptr},           // 2C-2F
    {"b", nullptr},              {"n", nullptr},           {"m", nullptr},            {"comma", nullptr},       // 30-33
    {"period", nullptr},         {"slash", "KP_Divide"},   {"62", nullptr},           {"KP_Multiply", nullptr}, // 34-37
    {"Alt_L", "Alt_R"},          {"space", nullptr},       {"Caps_Lock", nullptr},    {"F1", nullptr},          // 38-3B
    {"F2", nullptr},             {"F3", nullptr},          {"F4", nullptr},           {"F5", nullptr},          // 3C-3F
    {"F6", nullptr},             {"F7", nullptr},          {"F8", nullptr},           {"F9", nullptr},          // 40-43
    {"F10", nullptr},            {"Num_Lock", nullptr},    {"Scroll_Lock", nullptr},  {"KP_Home", "Home"},      // 44-47
    {"KP_Up", "Up"},             {"KP_Prior", "Prior"},    {"KP_Subtract", nullptr},  {"KP_Left", "Left"},      // 48-4B
    {"KP_Begin", nullptr},       {"KP_Right", "Right"},    {"KP_Add", nullptr},       {"KP_End", "End"},        // 4C-4F
    {"KP_Down", "Down"},         {"KP_Next", "Next"},      {"KP_Insert", "Insert"},   {"KP_Delete", "Delete"},  // 50-53
    {nullptr, nullptr},          {nullptr, nullptr},       {"less", nullptr},         {"F11", nullptr},         // 54-57
    {"F12", nullptr},                                                                                           // 58
};

// Pause between two key events, as a quick typist leaves (seconds); the
// driver's own commands to DOSBox's shell (the exit code's IF, CLS) go out
// faster: they test nothing of the program, and the shell reads a line.
constexpr const char* KeyGap = "0.03";
constexpr const char* ShellKeyGap = "0.01";

// How long CLS may take to give back the prompt on a clear screen.
constexpr int ClsBoundMs = 15000;

} // namespace

void DosboxTarget::Queue(const char* what, uint8_t scan, bool extended)
{
    const char* name = scan < sizeof XKeys / sizeof XKeys[0] ? (extended ? XKeys[scan].extended : XKeys[scan].plain)
                                                              : nullptr;
    if (!name) {
        if (trouble_.empty()) trouble_ = "no X key for scan code " + std::to_string(scan) + (extended ? " (E0)" : "");
        return;
    }
    if (!pending_.empty()) {
        pending_.push_back("sleep");
        pending_.push_back(keyGap_);
    }
    pending_.push_back(what);
    pending_.push_back(name);
}

void DosboxTarget::KeyDown(uint8_t scan, bool extended) { Queue("keydown", scan, extended); }
void DosboxTarget::KeyUp(uint8_t scan, bool extended) { Queue("keyup", scan, extended); }

// The keys of a text go out in groups of at most 12 scan codes, each group
// once DOSBox has taken the one before, and the screen settles once at the
// end. DOSBox reads every key event waiting in X at once into a keyboard
// buffer of 32 scan codes and drops the rest: a long text sent while DOSBox
// lags behind on a busy machine would lose keys. A group and what may be
// left of the one before stay below that.
void DosboxTarget::Type(const std::string& text)
{
    constexpr int ScanCodesAtOnce = 12;
    int group = 0;   // scan codes queued since the last group went out
    for (char c : text) {
        scenario::KeyChord k;
        if (!scenario::KeyForChar(c, k)) {
            if (trouble_.empty()) trouble_ = std::string("no key types '") + c + "'";
            continue;
        }
        bool shift = k.modifiers & scenario::ModLeftShift;
        int codes = (k.extended ? 4 : 2) + (shift ? 2 : 0);
        if (group + codes > ScanCodesAtOnce && !pending_.empty() && trouble_.empty()) {
            std::string error;
            if (!machine_.SendKeysAndAwaitTaken(pending_, &error)) trouble_ = error;
            pending_.clear();
            group = 0;
        }
        group += codes;
        if (shift) KeyDown(scenario::ScanLeftShift, false);
        KeyDown(k.scan, k.extended);
        KeyUp(k.scan, k.extended);
        if (shift) KeyUp(scenario::ScanLeftShift, false);
    }
    Settle();
}

bool DosboxTarget::ShellCommand(const std::string& line, std::string& error)
{
    keyGap_ = ShellKeyGap;
    bool ok = RunCommand(line, error);
    keyGap_ = KeyGap;
    return ok;
}

// DOSBox's shell is asked with IF ERRORLEVEL (exit_code.h). The answer is
// cleared away with CLS, which leaves the screen as at the start. On a
// mismatch the screen stays, showing the command and no answer.
bool DosboxTarget::ExitCodeIs(int code, std::string& why)
{
    if (!ShellCommand(ExitCodeCommand(code), why)) return false;
    if (!ShowsExitCode(Screen(), code)) {
        why = "DOSBox's IF ERRORLEVEL does not find exit code " + std::to_string(code);
        return false;
    }
    if (!ShellCommand("cls", why)) return false;
    if (!machine_.AwaitClearPrompt(ClsBoundMs, &why)) {
        if (why.empty()) why = "no clear screen with the prompt after CLS";
        return false;
    }
    return true;
}

// The configuration has autolock off: DOSBox then follows the X pointer
// over its window and gives its mouse driver the absolute position, as a
// fraction of the window (640 x 400 pixels in text mode) times the mode's
// size, which for the VGA's 80 x 25 text is 720 x 400 (cells 9 dots wide),
// 720 x 200 in the driver's units: the fraction for column c is
// ((c - 1) * 8 + 4) / 720, not / 640 (measured: column 17 asked as a
// fraction of 640 lands on 19). The pointer goes to the middle of the cell.
bool DosboxTarget::MoveMouse(int row, int col, std::string& error)
{
    if (row > 25 || col > 80) {
        error = "the mouse is kept to the 80 x 25 text screen";
        return false;
    }
    if (!pending_.empty()) {
        pending_.push_back("sleep");
        pending_.push_back(keyGap_);
    }
    for (const std::string& arg : {std::string("mousemove"), std::string("--window"), machine_.Window(),
                                   std::to_string(((col - 1) * 8 + 4) * 639 / 720), std::to_string((row - 1) * 16 + 8)})
        pending_.push_back(arg);
    Settle();
    error = trouble_;
    return trouble_.empty();
}

bool DosboxTarget::SendQueued(bool* sent, std::string* error)
{
    *sent = !pending_.empty();
    bool ok = !*sent || machine_.SendKeys(pending_, error);
    pending_.clear();
    return ok;
}

std::string DosboxTarget::Diagnostics()
{
    std::string d;
    if (!trouble_.empty()) d += "DOSBox driver: " + trouble_ + "\n";
    return d;
}

} // namespace dosbox
