// The machine's keyboard without a CPU: scan codes through the BIOS
// translation into the key buffer, and interrupt 16h reading it back.
#include <gtest/gtest.h>
#include "emu/bda.h"
#include "emu/machine.h"

namespace {
using emu::Machine;

// Feeds scan codes to a Machine as presses and releases, then reads the resulting words back
// through interrupt 16h, scan code in the high byte and character in the low one. Shift, Ctrl, Alt
// and Caps Lock act through the state held in the BIOS data area when a key goes down. Tests build
// their own machines, so no keys or lock states carry over.
constexpr uint8_t LShift = 0x2A, Ctrl = 0x1D, Alt = 0x38, Caps = 0x3A;

// Functions 00h and 10h remove a key, 01h and 11h only look and report an empty buffer in the zero
// flag, 02h and 12h return the shift state.
uint16_t Int16(Machine& m, uint8_t ah, uint16_t* flags = nullptr)
{
    Regs r{};
    r.ah = ah;
    m.Interrupt(0x16, r);
    if (flags) *flags = r.flags;
    return r.ax;
}

void Press(Machine& m, uint8_t scan, bool extended = false)
{
    // KeyEvent's second argument is true for a release.
    m.KeyEvent(scan, false, extended);
    m.KeyEvent(scan, true, extended);
}

struct Case {
    const char* name;
    uint8_t modifier;   // 0 none
    uint8_t scan;
    bool extended;
    uint16_t oldWord;   // function 00h
    uint16_t newWord;   // function 10h
};

// The two words differ for grey keys: function 10h shows their E0h byte, while 00h hides it, so
// grey Up gives 48E0h or 4800h.
const Case cases[] = {
    {"a", 0, 0x1E, false, 0x1E61, 0x1E61},
    {"Shift+a", LShift, 0x1E, false, 0x1E41, 0x1E41},
    {"Ctrl+a", Ctrl, 0x1E, false, 0x1E01, 0x1E01},
    {"Alt+a", Alt, 0x1E, false, 0x1E00, 0x1E00},
    {"2", 0, 0x03, false, 0x0332, 0x0332},
    {"Shift+2", LShift, 0x03, false, 0x0340, 0x0340},
    {"Enter", 0, 0x1C, false, 0x1C0D, 0x1C0D},
    {"Esc", 0, 0x01, false, 0x011B, 0x011B},
    {"Backspace", 0, 0x0E, false, 0x0E08, 0x0E08},
    {"F1", 0, 0x3B, false, 0x3B00, 0x3B00},
    {"Shift+F9", LShift, 0x43, false, 0x5C00, 0x5C00},
    {"Ctrl+F5", Ctrl, 0x3F, false, 0x6200, 0x6200},
    {"Alt+F5", Alt, 0x3F, false, 0x6C00, 0x6C00},
    {"keypad Up", 0, 0x48, false, 0x4800, 0x4800},
    {"grey Up", 0, 0x48, true, 0x4800, 0x48E0},
    {"grey Del", 0, 0x53, true, 0x5300, 0x53E0},
    {"Ctrl+grey Home", Ctrl, 0x47, true, 0x7700, 0x77E0},
    {"grey Enter", 0, 0x1C, true, 0x1C0D, 0xE00D},
    {"space", 0, 0x39, false, 0x3920, 0x3920},
    {"Shift+=", LShift, 0x0D, false, 0x0D2B, 0x0D2B},
};

TEST(Keyboard, ScanCodesTranslateAsTheBiosDoes)
{
    for (const Case& c : cases) {
        for (uint8_t fn : {0x00, 0x10}) {
            // Reading removes the key, so each function needs a fresh machine.
            Machine m;
            if (c.modifier) m.KeyEvent(c.modifier, false);
            Press(m, c.scan, c.extended);
            if (c.modifier) m.KeyEvent(c.modifier, true);
            EXPECT_EQ(Int16(m, fn), fn ? c.newWord : c.oldWord) << c.name << " fn " << int(fn);
            // The low four bits are the Shift, Ctrl and Alt keys; none may stay down after its
            // release.
            EXPECT_EQ(m.Bda8(emu::bda::ShiftState) & 0x0F, 0) << c.name;
        }
    }
}

TEST(Keyboard, KeysOnlyA101KeyboardHasAreDroppedByTheOldFunctions)
{
    Machine m;
    Press(m, 0x57);   // F11
    Press(m, 0x1E);
    uint16_t flags;
    // Looking must throw away the F11 word in front to reach the "a", yet leave the "a" for the
    // read below.
    EXPECT_EQ(Int16(m, 0x01, &flags), 0x1E61);
    EXPECT_FALSE(flags & FlagZero);
    EXPECT_EQ(Int16(m, 0x00), 0x1E61);
    Machine n;
    Press(n, 0x57);
    EXPECT_EQ(Int16(n, 0x10), 0x8500);
}

TEST(Keyboard, ShiftStateAndLocks)
{
    Machine m;
    m.KeyEvent(LShift, false);
    EXPECT_EQ(Int16(m, 0x02) & 0xFF, 0x02);
    m.KeyEvent(Ctrl, false, true);   // right Ctrl
    // The low byte adds left Shift 02h and Ctrl 04h; the high byte marks the right Ctrl with 04h.
    EXPECT_EQ(Int16(m, 0x12), 0x0406);
    m.KeyEvent(Ctrl, true, true);
    m.KeyEvent(LShift, true);
    EXPECT_EQ(Int16(m, 0x02) & 0xFF, 0);

    Press(m, Caps);
    EXPECT_EQ(m.Bda8(emu::bda::ShiftState) & 0x40, 0x40);
    Press(m, 0x1E);   // Caps Lock: a capital
    m.KeyEvent(LShift, false);
    Press(m, 0x1E);   // with Shift: small again
    Press(m, 0x02);   // digits ignore Caps Lock
    m.KeyEvent(LShift, true);
    EXPECT_EQ(Int16(m, 0x00), 0x1E41);
    EXPECT_EQ(Int16(m, 0x00), 0x1E61);
    EXPECT_EQ(Int16(m, 0x00), 0x0221);
}

TEST(Keyboard, BufferHoldsFifteenKeysAndWraps)
{
    Machine m;
    // Fifteen keys a round do not fill the 16-word ring evenly, so later rounds start elsewhere
    // and run across its end.
    for (int round = 0; round < 3; ++round) {
        for (uint16_t i = 0; i < 15; ++i) EXPECT_TRUE(m.PushKey(uint16_t(0x1000 + i)));
        EXPECT_FALSE(m.PushKey(0x2000));
        for (uint16_t i = 0; i < 15; ++i) EXPECT_EQ(Int16(m, 0x10), 0x1000 + i);
    }
    uint16_t flags;
    Int16(m, 0x11, &flags);
    EXPECT_TRUE(flags & FlagZero);
}

TEST(Keyboard, AnEmptyWaitingReadReturnsAtOnceAndIsCounted)
{
    Machine m;
    EXPECT_EQ(Int16(m, 0x00), 0);
    EXPECT_EQ(Int16(m, 0x10), 0);
    // Both functions count, since either would wait for a key on a real PC.
    EXPECT_EQ(m.EmptyKeyReads(), 2u);
}

} // namespace
