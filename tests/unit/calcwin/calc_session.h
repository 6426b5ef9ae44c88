// The calculator on the emulated machine: a fresh machine with the menu's
// settings, and a session that presses keys and checks the screen each
// time the calculator waits for a key. Waiting is seen through the DOS
// idle interrupt 28h, which the keyboard wait calls while the buffer is
// empty; the session hooks it as a background program would.
#pragma once
#include <gtest/gtest.h>
#include <cstring>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>
#include "calcwin/calcwin.h"
#include "shell/calc_settings.h"
#include "console/console.h"
#include "emu/bda.h"
#include "emu/host/host_machine.h"
#include "tests/unit/console/screen_text.h"

namespace calctest {

inline emu::Machine& M() { return host::TheMachine(); }

// Key words as the BIOS stores them: scan code high, character low.
namespace key {
constexpr uint16_t Enter = 0x1C0D, Esc = 0x011B, Backspace = 0x0E08;
constexpr uint16_t Up = 0x4800, Down = 0x5000, PgUp = 0x4900, PgDn = 0x5100, Home = 0x4700, End = 0x4F00;
constexpr uint16_t Left = 0x4B00, Right = 0x4D00, Ins = 0x5200, Del = 0x5300;
constexpr uint16_t F2 = 0x3C00, F3 = 0x3D00, F4 = 0x3E00, F9 = 0x4300, F10 = 0x4400, AltF5 = 0x6C00;
} // namespace key

// A typed character (its scan code does not matter to the calculator).
inline uint16_t Char(char c) { return uint16_t(0x3900 | uint8_t(c)); }

inline Real64 R(double d)
{
    Real64 r;
    std::memcpy(&r.bits, &d, 8);
    return r;
}

inline double D(Real64 r)
{
    double d;
    std::memcpy(&d, &r.bits, 8);
    return d;
}

// The settings the pop-up menu writes before it opens the calculator.
inline void UseMenuSettings()
{
    WriteMenuCalcSettings();
    CalcSettings.RuleColour = 7;   // built in; a test may have changed it
}

// A fresh machine: every variable empty, the screen filled with ░ on blue
// (so that a cell the window should not touch shows it), the menu's settings.
inline void PowerOn()
{
    M().Reset();
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) M().SetCell(r, c, 0xB0, 0x19);
    InitConsole();
    InitVariables();
    UseMenuSettings();
    ComputeCalcGeometry();
}

inline void SetFormula(char letter, const char* formula, double value)
{
    VariableCell& c = VariableTable[letter - 'a'];
    c.Formula.Assign(TextView{formula, uint8_t(std::strlen(formula))});
    c.Value = R(value);
}

// As UTF-8, the way the screen would show it.
inline std::string Formula(char letter)
{
    const VariableCell& c = VariableTable[letter - 'a'];
    std::string s;
    for (uint8_t i = 0; i < c.Formula.length; ++i) s += screen::Glyph(uint8_t(c.Formula.chars[i]));
    return s;
}

inline double Value(char letter) { return D(VariableTable[letter - 'a'].Value); }

// Screen rows of the window with the menu's settings.
inline int ListRow(char letter) { return 9 + (letter - 'a'); }
// The list row from the letter's column to the end of the value field (17 to 43).
inline std::string ListText(char letter) { return screen::Text(ListRow(letter), 17, 43); }
inline std::string Padded(const std::string& utf8, size_t cells)
{
    size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return utf8 + std::string(cells > n ? cells - n : 0, ' ');
}
// The strip's two rows from column 16, trailing blanks dropped.
inline std::string StripRow(int r)
{
    std::string s = screen::Text(5 + r, 16, 65);
    return s.erase(s.find_last_not_of(' ') + 1);
}

// The row of the one marker in column 15, or 0 (with a failure) otherwise.
inline int MarkerRow()
{
    int found = 0, count = 0;
    for (int r = 9; r <= 19; ++r)
        if (M().CharAt(r, 15) == 0x10) found = r, ++count;
    EXPECT_EQ(count, 1) << "markers in column 15";
    return count == 1 ? found : 0;
}

inline bool CursorHidden() { return M().Bda8(emu::bda::CursorStartLine) & 0x20; }

class Session {
public:
    Session& Keys(std::initializer_list<uint16_t> keys)
    {
        steps_.push_back({std::vector<uint16_t>(keys), nullptr});
        return *this;
    }
    // One character a key; the BIOS buffer holds 15 keys, so long texts go
    // in several turns.
    Session& Type(const std::string& text)
    {
        for (size_t at = 0; at < text.size(); at += 15) {
            std::vector<uint16_t> keys;
            for (char c : text.substr(at, 15)) keys.push_back(Char(c));
            steps_.push_back({keys, nullptr});
        }
        return *this;
    }
    Session& Check(std::function<void()> check)
    {
        steps_.push_back({{}, std::move(check)});
        return *this;
    }

    // The calculator as the menu runs it. When the steps are used up, Esc is
    // pressed until it returns.
    void Run(uint8_t exitTextColour = 11, uint8_t exitBackground = 1)
    {
        struct Unhook {
            ~Unhook() { host::HookInterrupt(0x28, nullptr); }
        } unhook;
        host::HookInterrupt(0x28, [this](Regs&) { Idle(); });
        leftWithF2 = RunCalculator(exitTextColour, exitBackground, typed);
        EXPECT_TRUE(steps_.empty()) << "the calculator returned before every step had run";
    }

    // After Run: whether F2 ended it, and the value it hands over.
    bool leftWithF2 = false;
    NumberText typed{};

private:
    struct Step {
        std::vector<uint16_t> keys;
        std::function<void()> check;
    };

    void Idle()
    {
        while (!steps_.empty()) {
            Step s = std::move(steps_.front());
            steps_.pop_front();
            if (s.check) {
                s.check();
                continue;
            }
            for (uint16_t k : s.keys)
                if (!M().PushKey(k)) throw std::runtime_error("key buffer full");
            return;
        }
        if (++closing_ > 6) throw std::runtime_error("the calculator does not close on Esc");
        M().PushKey(key::Esc);
    }

    std::deque<Step> steps_;
    int closing_ = 0;
};

} // namespace calctest
