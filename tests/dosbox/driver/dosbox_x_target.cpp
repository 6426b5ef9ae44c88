#include "tests/dosbox/driver/dosbox_x_target.h"

#include "tests/dosbox/driver/exit_code.h"

namespace dosbox {
namespace {

// GLFW key codes of the keys of scan code set 1 on a US keyboard: the plain
// key, and the key sent with the E0h prefix (0 where there is none).
struct KeyCode {
    int plain;
    int extended;
};

constexpr KeyCode KeyCodes[0x59] = {
    {0, 0},     {256, 0},   {49, 0},    {50, 0},     // 00-03: Esc 1 2
    {51, 0},    {52, 0},    {53, 0},    {54, 0},     // 04-07: 3 4 5 6
    {55, 0},    {56, 0},    {57, 0},    {48, 0},     // 08-0B: 7 8 9 0
    {45, 0},    {61, 0},    {259, 0},   {258, 0},    // 0C-0F: - = Backspace Tab
    {81, 0},    {87, 0},    {69, 0},    {82, 0},     // 10-13: Q W E R
    {84, 0},    {89, 0},    {85, 0},    {73, 0},     // 14-17: T Y U I
    {79, 0},    {80, 0},    {91, 0},    {93, 0},     // 18-1B: O P [ ]
    {257, 335}, {341, 345}, {65, 0},    {83, 0},     // 1C-1F: Enter (keypad Enter) Ctrl (right Ctrl) A S
    {68, 0},    {70, 0},    {71, 0},    {72, 0},     // 20-23: D F G H
    {74, 0},    {75, 0},    {76, 0},    {59, 0},     // 24-27: J K L ;
    {39, 0},    {96, 0},    {340, 0},   {92, 0},     // 28-2B: ' ` Left Shift backslash
    {90, 0},    {88, 0},    {67, 0},    {86, 0},     // 2C-2F: Z X C V
    {66, 0},    {78, 0},    {77, 0},    {44, 0},     // 30-33: B N M ,
    {46, 0},    {47, 331},  {344, 0},   {332, 0},    // 34-37: . / (keypad /) Right Shift keypad *
    {342, 346}, {32, 0},    {280, 0},   {290, 0},    // 38-3B: Alt (right Alt) space Caps Lock F1
    {291, 0},   {292, 0},   {293, 0},   {294, 0},    // 3C-3F: F2 F3 F4 F5
    {295, 0},   {296, 0},   {297, 0},   {298, 0},    // 40-43: F6 F7 F8 F9
    {299, 0},   {282, 0},   {281, 0},   {327, 268},  // 44-47: F10 Num Lock Scroll Lock keypad 7 (Home)
    {328, 265}, {329, 266}, {333, 0},   {324, 263},  // 48-4B: keypad 8 (Up) 9 (PgUp) - 4 (Left)
    {325, 0},   {326, 262}, {334, 0},   {321, 269},  // 4C-4F: keypad 5, 6 (Right) + 1 (End)
    {322, 264}, {323, 267}, {320, 260}, {330, 261},  // 50-53: keypad 2 (Down) 3 (PgDn) 0 (Ins) . (Del)
    {0, 0},     {0, 0},     {348, 0},   {300, 0},    // 54-57: the key left of Z, F11
    {301, 0},                                        // 58: F12
};

constexpr int KeyGapMs = 30;   // between two key events, as a quick typist leaves
} // namespace

void DosboxXTarget::Queue(bool down, uint8_t scan, bool extended)
{
    int code = scan < sizeof KeyCodes / sizeof KeyCodes[0] ? (extended ? KeyCodes[scan].extended : KeyCodes[scan].plain)
                                                           : 0;
    if (!code) {
        if (trouble_.empty()) trouble_ = "no key code for scan code " + std::to_string(scan) + (extended ? " (E0)" : "");
        return;
    }
    pending_.push_back({code, down});
}

void DosboxXTarget::KeyDown(uint8_t scan, bool extended) { Queue(true, scan, extended); }
void DosboxXTarget::KeyUp(uint8_t scan, bool extended) { Queue(false, scan, extended); }

// The keys of a text go out as one chain, and the screen settles once.
void DosboxXTarget::Type(const std::string& text)
{
    for (char c : text) {
        scenario::KeyChord k;
        if (!scenario::KeyForChar(c, k)) {
            if (trouble_.empty()) trouble_ = std::string("no key types '") + c + "'";
            continue;
        }
        if (k.modifiers & scenario::ModLeftShift) KeyDown(scenario::ScanLeftShift, false);
        KeyDown(k.scan, k.extended);
        KeyUp(k.scan, k.extended);
        if (k.modifiers & scenario::ModLeftShift) KeyUp(scenario::ScanLeftShift, false);
    }
    Settle();
}

// As in DOSBox: DOSBox-X's own shell is asked with IF ERRORLEVEL, and ECHO
// writes a line from column 1 when the code matches; CLS clears it away
// (DOSBox-X's prompt then stands on row 1).
bool DosboxXTarget::ExitCodeIs(int code, std::string& why)
{
    if (!RunCommand(ExitCodeCommand(code), why)) return false;
    if (!ShowsExitCode(Screen(), code)) {
        why = "DOSBox-X's IF ERRORLEVEL does not find exit code " + std::to_string(code);
        return false;
    }
    return RunCommand("cls", why);
}

// The middle of the cell, as a fraction of the 80 x 25 text screen: the
// emulator's absolute motion (autolock off) gives its mouse driver that
// point of its 640 x 200 virtual screen.
bool DosboxXTarget::MoveMouse(int row, int col, std::string& error)
{
    if (row > 25 || col > 80) {
        error = "the mouse is kept to the 80 x 25 text screen";
        return false;
    }
    bool sent = false, changed = false;
    if (trouble_.empty() && (!SendQueued(&sent, &error) ||
                             !machine_.MoveMouse(((col - 1) * 8 + 4) / 640.0, ((row - 1) * 8 + 4) / 200.0, &error) ||
                             !machine_.SettleAfterKeys(&changed, &error)))
        trouble_ = error;
    error = trouble_;
    return trouble_.empty();
}

bool DosboxXTarget::SendQueued(bool* sent, std::string* error)
{
    *sent = !pending_.empty();
    bool ok = !*sent || machine_.SendKeys(pending_, KeyGapMs, error);
    pending_.clear();
    return ok;
}

std::string DosboxXTarget::Diagnostics()
{
    std::string d;
    if (!trouble_.empty()) d += "DOSBox-X driver: " + trouble_ + "\n";
    d += "DOS console:\n" + machine_.LogTail() + "\n";
    return d;
}

} // namespace dosbox
