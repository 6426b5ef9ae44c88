// orbis-term: the emulated PC in a terminal. The DOS prompt comes up with
// ORBISTRA.COM already started; the 80 x 25 text screen is drawn in
// colour, and the terminal's keys go to the PC as scan codes.
//
// A terminal cannot tell Left Shift from Right Shift: the shifted keys it
// sends (capitals, !, Shift+F1 ...) go to the PC with Right Shift, so
// typing a capital C never pops the calculator up, and F12 sends the hot
// key (Left Shift + C). Ctrl+] leaves. Alt+key comes from Esc then the key
// (or the terminal's Meta key); Shift/Ctrl/Alt with F1-F12 as xterm sends
// them. Keys wait in orbis-term while the PC's BIOS buffer is full, so a
// pasted line arrives whole, never cut; a pasted line longer than the
// calculator's formula field (42 characters) brings a note that the field
// keeps only its start. A terminal smaller than 80 x 25 is told so before
// the PC starts; the rows it shows then follow the cursor. The line under
// the PC's screen names F12 and Ctrl+]; a terminal with no row to spare
// shows that line over the last row while the PC leaves that row empty.
//
//   orbis-term [--note TEXT] [FOLDER]
//
// FOLDER holds ORBISTRA.COM; TEXT (why the terminal mode runs) is shown
// above that message and under the PC's screen where there is room.
#include <clocale>
#include <chrono>
#include <cstring>
#include <ncurses.h>
#include <thread>
#include <string>
#include "emu/pc.h"
#include "emu/tools/term_keys.h"

namespace {

constexpr char KeysLine[] = "F12: Left Shift + C (the hot key)   Ctrl+]: leave";

// The calculator's formula field takes 42 characters and drops the rest
// (with a beep): a longer pasted line gets a note, as long as its keys are
// on their way and for a while after, to read it by.
constexpr int FormulaField = 42;
constexpr auto PasteNoteTime = std::chrono::seconds(10);

// PC colour numbers to curses colours.
constexpr short CursesColour[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                   COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// A terminal smaller than the PC's screen would show only part of it: it is
// said first, and the check follows every resize; Enter goes on with the
// part that fits. False when the user leaves instead.
bool LargeEnough(const std::string& note)
{
    nodelay(stdscr, FALSE);
    bool go = true;
    while (LINES < 25 || COLS < 80) {
        erase();
        move(0, 0);
        if (!note.empty()) printw("%s\n\n", note.c_str());
        printw("orbis-term: this terminal is %d x %d;\nthe emulated PC's screen is 80 x 25.\n\n"
               "Make the window larger,\nor press Enter to go on with the part that fits\n"
               "(the rows shown follow the cursor, so the row you type on is always there).\n\n"
               "F12 is the hot key (Left Shift + C); Ctrl+] leaves.",
               COLS, LINES);
        refresh();
        int ch = getch();
        if (ch == term::LeaveKey) {
            go = false;
            break;
        }
        if (ch == '\n' || ch == '\r' || ch == KEY_ENTER) break;
    }
    erase();
    nodelay(stdscr, TRUE);
    return go;
}

// The first PC row the terminal shows: row 1, unless the terminal is
// shorter than the PC's screen and the cursor stands below its last line;
// then the rows move up until the cursor's row is the last one shown (the
// DOS prompt on row 25 of an 80 x 24 terminal). The menu and the
// calculator hide the cursor, and are seen from the top.
int FirstRowShown(const scenario::ScreenImage& img)
{
    if (LINES >= img.rows || !img.cursorVisible || img.cursorRow <= LINES) return 1;
    return img.cursorRow - LINES + 1;
}

bool RowBlank(const scenario::ScreenImage& img, int row)
{
    for (int col = 1; col <= img.columns; ++col)
        if (img.Char(row, col) != ' ' && img.Char(row, col) != 0) return false;
    return true;
}

// orbis-term's own lines: the keys, and the note (a paste's, while it
// lasts, over the one given with --note). Under the PC's screen where the
// terminal has rows to spare, the keys first; with one row, the paste's
// note goes before the keys. With none, the last row shown carries them in
// reverse video, unless the cursor is there: the paste's note for its
// while, the keys only while the PC leaves that row empty.
void DrawOwnLines(const scenario::ScreenImage& img, int first, const std::string& note, const std::string& pasteNote)
{
    attrset(A_NORMAL);
    const std::string& lower = pasteNote.empty() ? note : pasteNote;
    if (LINES > img.rows + 1) {
        mvaddnstr(img.rows, 0, KeysLine, COLS);
        if (!lower.empty()) mvaddnstr(img.rows + 1, 0, lower.c_str(), COLS);
    } else if (LINES == img.rows + 1) {
        mvaddnstr(img.rows, 0, pasteNote.empty() ? KeysLine : pasteNote.c_str(), COLS);
    } else {
        int row = first + LINES - 1;   // the PC's row on the terminal's last line
        if (img.cursorVisible && img.cursorRow == row) return;
        if (pasteNote.empty() && !RowBlank(img, row)) return;
        attrset(A_REVERSE);
        mvaddnstr(LINES - 1, 0, pasteNote.empty() ? KeysLine : pasteNote.c_str(), COLS);
        attrset(A_NORMAL);
    }
}

void Draw(const emu::Pc& pc, bool colour, const std::string& note, const std::string& pasteNote)
{
    scenario::ScreenImage img = pc.Screen();
    int first = FirstRowShown(img);
    for (int row = first; row <= img.rows && row - first < LINES; ++row) {
        for (int col = 1; col <= img.columns && col <= COLS; ++col) {
            uint8_t a = img.Attr(row, col);
            attr_t style = (a & 0x08) ? A_BOLD : A_NORMAL;
            if (colour) style |= COLOR_PAIR(((a >> 4) & 7) * 8 + (a & 7) + 1);
            attrset(style);
            mvaddstr(row - first, col - 1, scenario::DecodeCell(img.Char(row, col)).c_str());
        }
    }
    DrawOwnLines(img, first, note, pasteNote);
    curs_set(img.cursorVisible ? 1 : 0);
    move(img.cursorRow - first, img.cursorCol - 1);
    refresh();
}
// Reads what the terminal has sent since the last look into the feed; a
// paste arrives whole in one look. False when the user leaves. longestLine:
// the most characters between two line ends (or the ends of what was read).
bool ReadKeys(term::KeyFeed& keys, int& longestLine)
{
    longestLine = 0;
    int line = 0;
    for (int ch; (ch = getch()) != ERR;) {
        if (ch == term::LeaveKey) return false;
        bool alt = false;
        if (ch == 27) {   // Esc alone, or Alt with the next key
            int next = getch();
            if (next != ERR) {
                alt = true;
                ch = next;
            }
        }
        line = (ch >= 0x20 && ch < 0x7F && !alt) ? line + 1 : 0;
        if (line > longestLine) longestLine = line;
        scenario::KeyChord k;
        if (term::Translate(ch, alt, k)) keys.Add(k);
    }
    return true;
}

std::string PasteNote(int characters)
{
    return "Pasted " + std::to_string(characters) + " characters in a line: a calculator formula takes only the first " +
           std::to_string(FormulaField) + ".";
}
} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    std::string note;
    int arg = 1;
    if (argc > 2 && std::strcmp(argv[1], "--note") == 0) {
        note = argv[2];
        arg = 3;
    }
    initscr();
    raw();
    noecho();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(25);
    if (!LargeEnough(note)) {
        endwin();
        return 0;
    }

    emu::PcConfig config;
    if (argc > arg) config.folders.push_back(argv[arg]);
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
    term::KeyFeed keys;
    auto last = std::chrono::steady_clock::now();
    std::string pasteNote;
    auto pasteNoteUntil = last;
    bool running = true;
    while (running) {
        int longestLine = 0;
        if (!ReadKeys(keys, longestLine)) break;
        keys.Feed(pc);
        auto now = std::chrono::steady_clock::now();
        if (longestLine > FormulaField) pasteNote = PasteNote(longestLine);
        if (longestLine > FormulaField || keys.Waiting() > 0) pasteNoteUntil = now + PasteNoteTime;
        if (now > pasteNoteUntil) pasteNote.clear();
        // The PC runs at the speed of real time.
        double seconds = std::chrono::duration<double>(now - last).count();
        last = now;
        if (seconds > 0.2) seconds = 0.2;
        if (!pc.RunClocks(uint64_t(seconds * emu::PitHz))) {
            running = false;
            error = pc.Diagnostics();
        }
        Draw(pc, colour, note, pasteNote);
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    endwin();
    std::fputs(startError.c_str(), stderr);
    if (pc.Faulted()) std::fprintf(stderr, "orbis-term: the emulated PC stopped:\n%s", error.c_str());
    return 0;
}
