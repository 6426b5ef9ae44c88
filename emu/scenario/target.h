// What the scenario runner drives: a PC with ORBISTRAND's folder at its DOS
// prompt. The emulated PC (emu/pc_target.h) and DOSBox (tests/dosbox) are
// the two. Keys are scan codes of set 1; the runner builds hot keys, key
// chords and typed text from KeyDown/KeyUp and Settle, so a target needs
// only those, though it may send typed text its own way.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "emu/scenario/scenario.h"
#include "emu/scenario/screen_text.h"

namespace scenario {

struct ToneRecord {
    uint32_t hz;
    uint32_t ms;
};

// The VGA's character generator as a machine shows it: plane 2 (64 KiB,
// eight font maps of 8 KiB, a character's glyph in a slot of 32 bytes),
// the screen's character height and the two maps the character map select
// register names (A for attributes with bit 3 set, B for the others).
// Also how plane 2 has been behind A000h since the machine started: open
// now or not, how often it opened, the hardware interrupts taken while it
// was open, and (where known) its longest stretch, in timer clocks.
struct FontImage {
    std::vector<uint8_t> plane2;
    int height = 16;
    int mapA = 0, mapB = 0;
    // The registers that reach the font, as the card holds them (an EGA's
    // too, which no program can read): the sequencer's 00h-04h and the
    // graphics controller's 00h-08h, then both index registers.
    std::vector<uint8_t> sequencer, graphics;
    uint8_t seqIndex = 0, gcIndex = 0;
    bool windowOpen = false;
    uint32_t opens = 0, interruptsWhileOpen = 0;
    uint64_t longestClocks = 0;
};

class Target {
public:
    virtual ~Target() = default;

    // Boots the PC with these settings (the machine step, or the defaults)
    // up to an idle DOS prompt. False with a reason for a setting it cannot
    // honour or a failure to start.
    virtual bool Start(const MachineSettings& settings, std::string& error) = 0;

    // One key's make or break code; `extended` sends the E0h prefix first.
    virtual void KeyDown(uint8_t scan, bool extended) = 0;
    virtual void KeyUp(uint8_t scan, bool extended) = 0;
    // Runs until the PC is idle (waiting for a key, every key taken and the
    // pop-up given its chance) or a bounded number of ticks has passed.
    virtual void Settle() = 0;
    // Lets `n` timer ticks pass.
    virtual void Ticks(int n) = 0;

    // Takes the diskette out of `drive` ("A"), so that DOS's next call there
    // meets a drive that is not ready; false with why the machine cannot.
    virtual bool Eject(const std::string& drive, std::string& why)
    {
        why = "this machine cannot take the diskette out of drive " + drive + ":";
        return false;
    }

    // Types `line` at the DOS prompt, then Enter, and runs until idle.
    virtual bool RunCommand(const std::string& line, std::string& error);
    // The exit code of the last program that ended, -1 if unknown.
    virtual int LastExitCode() = 0;
    // The exit step: the last program ended with `code`; false with what
    // was found instead. A machine that cannot report the code directly
    // may ask its DOS (and leave the screen as after CLS).
    virtual bool ExitCodeIs(int code, std::string& why);

    virtual ScreenImage Screen() = 0;
    // What the machine's DOS answers to INT 21h AX=6601h as the active code
    // page; 0 when it answers none. The cp437 and cp866 checks follow it.
    virtual uint16_t CodePage() const = 0;
    // After a check that did not hold: waits a while longer for the screen
    // to change and settles again; true when it changed, and the check is
    // made once more. A machine that judges "settled" from outside (the
    // guest never halts, so a program working on the CPU alone looks idle
    // on a busy host) overrides it; the emulated PC knows when it is idle.
    virtual bool SettleLonger() { return false; }
    // The tones that ended since the previous call, oldest first. A target
    // that cannot hear sets `supported` false.
    virtual std::vector<ToneRecord> TakeTones(bool& supported) = 0;
    // How far a tone's length may be off, in ms (the emulated PC: 1).
    virtual uint32_t ToneTolerance() const { return 1; }

    // Moves the mouse so that the driver's pointer goes to this text cell
    // (1-based) and runs until idle; false with a reason on a machine that
    // has no mouse to move.
    virtual bool MoveMouse(int row, int col, std::string& error);

    // The character generator's plane 2 as it is now; false with why on a
    // machine that cannot show it.
    virtual bool Font(FontImage& out, std::string& why)
    {
        (void)out;
        why = "this machine cannot show the VGA's plane 2";
        return false;
    }
    // The rendered screen, pixel for pixel: remembered under `name`, or
    // compared with what was remembered so; false with why (a machine that
    // reads its screen from video memory alone has no picture).
    virtual bool SavePicture(const std::string& name, std::string& why);
    virtual bool SamePicture(const std::string& name, std::string& why);
    // The rendered screen shows the pop-up's own glyphs (scenario.h,
    // "picture glyphs"); false with why not.
    virtual bool ShowsPopupGlyphs(std::string& why);

    // Recent interrupts, ports or whatever the target can tell, for the
    // report of a failed step.
    virtual std::string Diagnostics() { return ""; }

    // Helpers over KeyDown/KeyUp/Settle; a target may replace Type.
    virtual void PressChord(const KeyChord& key);   // modifiers down, key, modifiers up
    virtual void HotKey();                          // Left Shift held, C pressed and released
    virtual void Type(const std::string& text);     // each character as its key, settling after each
};

// Runs a scenario against a target; every step's outcome goes to `log`
// (failures with the line, the decoded screen and the diagnostics). True
// when every expectation held.
bool RunScenario(const Scenario& s, Target& target, std::string& log, bool verbose = false);

} // namespace scenario
