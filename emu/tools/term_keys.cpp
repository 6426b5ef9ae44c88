// orbis-term's keys: curses keys to PC key chords, and the feed into the
// emulated PC's keyboard as the BIOS buffer drains.
#include "emu/tools/term_keys.h"
#include <cstdio>
#include <ncurses.h>
#include "emu/bda.h"

namespace term {
using scenario::KeyChord;

namespace {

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

// One second of the PC's time: the program reads no keys.
constexpr uint64_t StallClocks = emu::PitHz;
// Words the BIOS buffer holds: one slot stays empty to tell full from empty.
constexpr int BiosBufferKeys = 15;

} // namespace

bool Translate(int ch, bool alt, KeyChord& k)
{
    uint8_t mod = alt ? scenario::ModAlt : 0;
    if (ch == KEY_F(12)) {
        k = KeyChord{scenario::ScanC, false, scenario::ModLeftShift};
        return true;
    }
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

int KeysInBiosBuffer(const emu::Machine& m)
{
    int head = m.Bda16(emu::bda::KeyBufferHead), tail = m.Bda16(emu::bda::KeyBufferTail);
    int size = m.Bda16(emu::bda::KeyBufferEnd) - m.Bda16(emu::bda::KeyBufferStart);
    if (size <= 0) return 0;
    return ((tail - head + size) % size) / 2;
}

void KeyFeed::Feed(emu::Pc& pc)
{
    emu::Machine& m = pc.GetMachine();
    // The keys pressed last time are still on their way through port 60h.
    if (waiting_.empty() || !m.KeyboardQueueEmpty()) return;
    // Each key counts as one word, though a shift key alone or the hot key
    // (which the resident program takes) stores none.
    int room = BiosBufferKeys - KeysInBiosBuffer(m);
    if (room <= 0) {
        if (!full_) {
            full_ = true;
            fullSince_ = m.Clock();
        }
        if (m.Clock() - fullSince_ < StallClocks) return;
        room = int(waiting_.size());
    }
    full_ = false;
    for (; room > 0 && !waiting_.empty(); --room) {
        Press(pc, waiting_.front());
        waiting_.pop_front();
    }
}

} // namespace term
