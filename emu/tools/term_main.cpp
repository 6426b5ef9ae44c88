// orbis-term: the emulated PC in a terminal. The DOS prompt comes up with
// ORBISTRA.COM already started; the 80 x 25 text screen is drawn in
// colour, and the terminal's keys go to the PC as scan codes.
//
// A terminal cannot tell Left Shift from Right Shift: the shifted keys it
// sends (capitals, !, Shift+F1 ...) go to the PC with Right Shift, so
// typing a capital C never pops the calculator up, and F12 sends the hot
// key (Left Shift + C). Ctrl+] leaves. Alt+key comes from Esc then the key
// (or the terminal's Meta key); Shift/Ctrl/Alt with F1-F12 as xterm sends
// them. A terminal smaller than 80 x 25 is told so before the PC starts.
#include <clocale>
#include <chrono>
#include <cstring>
#include <ncurses.h>
#include <thread>
#include "emu/pc.h"
#include "emu/scenario/keys.h"

namespace {
using scenario::KeyChord;

constexpr int LeaveKey = 0x1D;   // Ctrl+]

// PC colour numbers to curses colours.
constexpr short CursesColour[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                   COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

void Press(emu::Pc& pc, const KeyChord& k)
{
    struct {
        uint8_t bit, scan;
    } const mods[] = {{scenario::ModCtrl, scenario::ScanCtrl}, {scenario::ModAlt, scenario::ScanAlt},
                      {scenario::ModLeftShift, scenario::ScanLeftShift},
                      {scenario::ModRightShift, scenario::ScanRightShift}};
    for (auto& m : mods)
        if (k.modifiers & m.bit) pc.KeyDown(m.scan);
    pc.KeyDown(k.scan, k.extended);
    pc.KeyUp(k.scan, k.extended);
    for (auto& m : mods)
        if (k.modifiers & m.bit) pc.KeyUp(m.scan);
}

// The terminal's Shift, held on the right: Left Shift is the hot key's.
void ShiftOnTheRight(KeyChord& k)
{
    if (k.modifiers & scenario::ModLeftShift)
        k.modifiers = uint8_t((k.modifiers & ~scenario::ModLeftShift) | scenario::ModRightShift);
}

bool Named(const char* name, KeyChord& k, uint8_t extra = 0)
{
    if (!scenario::ParseKeyName(name, k)) return false;
    k.modifiers |= extra;
    ShiftOnTheRight(k);
    return true;
}

// A curses key to a PC key; false for none.
bool Translate(int ch, bool alt, KeyChord& k)
{
    uint8_t mod = alt ? scenario::ModAlt : 0;
    if (ch >= KEY_F(1) && ch <= KEY_F(60)) {
        int n = ch - KEY_F(1);   // xterm: +12 Shift, +24 Ctrl, +48 Alt
        uint8_t m = n >= 48 ? scenario::ModAlt : n >= 24 && n < 36 ? scenario::ModCtrl : n >= 12 && n < 24 ? scenario::ModLeftShift : 0;
        char name[8];
        std::snprintf(name, sizeof name, "F%d", n % 12 + 1);
        return Named(name, k, uint8_t(m | mod));
    }
    switch (ch) {
    case KEY_UP: return Named("Up", k, mod);
    case KEY_DOWN: return Named("Down", k, mod);
    case KEY_LEFT: return Named("Left", k, mod);
    case KEY_RIGHT: return Named("Right", k, mod);
    case KEY_HOME: return Named("Home", k, mod);
    case KEY_END: return Named("End", k, mod);
    case KEY_PPAGE: return Named("PgUp", k, mod);
    case KEY_NPAGE: return Named("PgDn", k, mod);
    case KEY_IC: return Named("Ins", k, mod);
    case KEY_DC: return Named("Del", k, mod);
    case KEY_BACKSPACE: case 127: case 8: return Named("Backspace", k, mod);
    case KEY_ENTER: case '\n': case '\r': return Named("Enter", k, mod);
    case '\t': return Named("Tab", k, mod);
    case 27: return Named("Esc", k, mod);
    default: break;
    }
    if (ch >= 1 && ch <= 26) {   // Ctrl+letter
        char name[8];
        std::snprintf(name, sizeof name, "%c", 'a' + ch - 1);
        return Named(name, k, uint8_t(scenario::ModCtrl | mod));
    }
    if (ch >= 0x20 && ch < 0x7F) {
        if (!scenario::KeyForChar(char(ch), k)) return false;
        k.modifiers |= mod;
        ShiftOnTheRight(k);
        return true;
    }
    return false;
}

// A terminal smaller than the PC's screen would show only part of it: it is
// said first, and the check follows every resize; Enter goes on with the
// part that fits. False when the user leaves instead.
bool LargeEnough()
{
    nodelay(stdscr, FALSE);
    bool go = true;
    while (LINES < 25 || COLS < 80) {
        erase();
        move(0, 0);
        printw("orbis-term: this terminal is %d x %d;\nthe emulated PC's screen is 80 x 25.\n\n"
               "Make the window larger,\nor press Enter to go on with the part that fits.\nCtrl+] leaves.",
               COLS, LINES);
        refresh();
        int ch = getch();
        if (ch == LeaveKey) {
            go = false;
            break;
        }
        if (ch == '\n' || ch == '\r' || ch == KEY_ENTER) break;
    }
    erase();
    nodelay(stdscr, TRUE);
    return go;
}

void Draw(const emu::Pc& pc, bool colour)
{
    scenario::ScreenImage img = pc.Screen();
    for (int row = 1; row <= img.rows && row <= LINES; ++row) {
        for (int col = 1; col <= img.columns && col <= COLS; ++col) {
            uint8_t a = img.Attr(row, col);
            attr_t style = (a & 0x08) ? A_BOLD : A_NORMAL;
            if (colour) style |= COLOR_PAIR(((a >> 4) & 7) * 8 + (a & 7) + 1);
            attrset(style);
            mvaddstr(row - 1, col - 1, scenario::DecodeCell(img.Char(row, col)).c_str());
        }
    }
    attrset(A_NORMAL);
    if (LINES > img.rows) mvaddstr(img.rows, 0, "F12: Left Shift + C (the hot key)   Ctrl+]: leave");
    curs_set(img.cursorVisible ? 1 : 0);
    move(img.cursorRow - 1, img.cursorCol - 1);
    refresh();
}
} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    initscr();
    raw();
    noecho();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(25);
    if (!LargeEnough()) {
        endwin();
        return 0;
    }

    emu::PcConfig config;
    if (argc > 1) config.folders.push_back(argv[1]);
    emu::Pc pc(config);
    if (!pc.Boot()) {
        endwin();
        std::fprintf(stderr, "orbis-term: the emulated PC did not start\n%s", pc.Diagnostics().c_str());
        return 1;
    }
    // A program that does not start leaves the bare prompt; its message
    // comes when the terminal is given back.
    std::string error, startError;
    if (!pc.RunCommand("ORBISTRAND", &startError)) startError = "orbis-term: ORBISTRAND: " + startError + "\n";
    bool colour = has_colors();
    if (colour) {
        start_color();
        for (int bg = 0; bg < 8; ++bg)
            for (int fg = 0; fg < 8; ++fg) init_pair(short(bg * 8 + fg + 1), CursesColour[fg], CursesColour[bg]);
    }
    auto last = std::chrono::steady_clock::now();
    bool running = true;
    while (running) {
        for (int ch; (ch = getch()) != ERR;) {
            if (ch == LeaveKey) {
                running = false;
                break;
            }
            if (ch == KEY_F(12)) {
                pc.KeyDown(scenario::ScanLeftShift);
                pc.KeyDown(scenario::ScanC);
                pc.KeyUp(scenario::ScanC);
                pc.KeyUp(scenario::ScanLeftShift);
                continue;
            }
            bool alt = false;
            if (ch == 27) {   // Esc alone, or Alt with the next key
                int next = getch();
                if (next != ERR) {
                    alt = true;
                    ch = next;
                }
            }
            KeyChord k;
            if (Translate(ch, alt, k)) Press(pc, k);
        }
        // The PC runs at the speed of real time.
        auto now = std::chrono::steady_clock::now();
        double seconds = std::chrono::duration<double>(now - last).count();
        last = now;
        if (seconds > 0.2) seconds = 0.2;
        if (!pc.RunClocks(uint64_t(seconds * emu::PitHz))) {
            running = false;
            error = pc.Diagnostics();
        }
        Draw(pc, colour);
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    endwin();
    std::fputs(startError.c_str(), stderr);
    if (pc.Faulted()) std::fprintf(stderr, "orbis-term: the emulated PC stopped:\n%s", error.c_str());
    return 0;
}
