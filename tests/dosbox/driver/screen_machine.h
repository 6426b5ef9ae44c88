// What DOSBox and DOSBox-X share as machines of the scenarios: a screen read
// from screenshots through glyphs calibrated on the emulator's own font,
// settled by one measure (MachineOptions); each emulator takes its
// screenshots its own way (Capture).
#pragma once
#include <string>
#include <sys/types.h>

#include "tests/dosbox/driver/frames.h"
#include "tests/dosbox/driver/guest_clock.h"
#include "tests/dosbox/driver/picture.h"
#include "tests/dosbox/driver/popup_font.h"
#include "tests/dosbox/driver/screen_reader.h"

namespace dosbox {

struct MachineOptions {
    std::string comDir;        // the build folder: ORBISTRA.COM and the fixtures
    std::string glyphFile;     // calibration cache; made on first use
    int cycles = 20000;        // fixed emulated instructions per millisecond
    bool upperMemory = true;   // [dos] umb: DOSBox's upper memory block (on by default)
    bool expandedMemory = true;   // [dos] ems: DOSBox's EMS driver (on by default)
    // The screen's code page: 866 loaded at start (keyb ru 866, DOSBox-X's
    // Russian layout), or 437, the emulator's own font, over which the
    // pop-up draws with the glyphs of popupGlyphDir (popup_font.h).
    int codePage = 866;
    std::string popupGlyphDir;
    // A screen has settled when it has held still over at least
    // settleFrames screenshots and settleMs with the cursor seen blinking,
    // or over noCursorMs with no cursor: DOSBox turns the cursor on and off
    // every 8 frames of 70 Hz (114 ms), so by then a visible cursor has
    // blinked, even on a machine busy enough to halve DOSBox's speed.
    int settleFrames = 6;
    int settleMs = 400;
    int noCursorMs = 800;
    int settleBoundMs = 15000;  // a step fails when its screen has not settled by then
    // Keys are expected to change the screen: the driver waits that long
    // for the change before it settles (a key that changes nothing, such as
    // an ignored one, costs this once).
    int changeBoundMs = 2000;
    int frameGapMs = 25;        // between two screenshots
    // A guest whose tick count stands still that long takes no timer
    // interrupts (a slow one still counts, only later).
    int stoppedMs = 5000;
    int tickPollMs = 10;        // between two readings of the tick count
    bool verbose = false;
};

class ScreenMachine {
public:
    virtual ~ScreenMachine() = default;

    // Starts the emulator and waits for the DOS prompt on a clear screen
    // (calibrating the glyphs first when the cache is missing).
    virtual bool Start(const MachineOptions& options, std::string* error) = 0;
    // After keys: waits for their change on the screen, then settles.
    virtual bool SettleAfterKeys(bool* changed, std::string* error) = 0;
    // Waits until the screen holds still, then makes it the current picture.
    bool Settle(std::string* error);
    // After a check that did not hold: waits as after keys for the screen
    // to change, and settles again if it did; `changed` says whether.
    bool SettleLonger(bool* changed, std::string* error)
    {
        return AwaitChange(changed, error) && (!*changed || Settle(error));
    }
    // Waits until the guest's BIOS tick count has advanced by `n`: the
    // emulator's clock, which falls behind the host's when the host is
    // busy. A count that stands still for StoppedMs fails.
    bool AwaitTicks(int n, std::string* error);
    const Picture& Screen() const { return screen_; }
    const GlyphTable& Glyphs() const { return glyphs_; }
    // The fonts the screen may show at its rows: the machine's, and on a
    // code page 437 screen the pop-up's.
    ScreenFonts Fonts() const
    {
        bool eight = screen_.rows == MaxScreenRows;
        return {eight ? &glyphs8_ : &glyphs_, options_.codePage == 866 ? nullptr : eight ? &popup8_ : &popup_};
    }
    // The settled screen's pixels, the blinking cursor taken out.
    const Image& Shown() const { return shown_; }

protected:
    // `name` names the emulator in what goes wrong.
    explicit ScreenMachine(const char* name) : name_(name) {}

    // The emulator's screen as it is now.
    virtual bool Capture(Image* image, std::string* error) = 0;
    // The process that holds the guest's memory.
    virtual pid_t EmulatorPid() const = 0;
    // Takes screenshots into `run` until the screen has settled, at most
    // settleBoundMs.
    bool Watch(StillScreen* run, std::string* error);
    // After keys: waits until the screen shows something other than the
    // current picture (the blinking cursor aside), at most changeBoundMs,
    // or, when a cursor is seen, until it has blinked three times more;
    // `changed` tells whether the screen changed.
    bool AwaitChange(bool* changed, std::string* error);
    // On a code page 437 screen: the pop-up's fonts over the calibrated
    // ones, at 16 and at 8 lines.
    bool LoadPopupGlyphs(std::string* error);
    // The calibrated fonts from the cache files; false when one is missing.
    bool LoadGlyphs();
    // A code page 437 screen is read at 25 and at 50 rows: its 8-line
    // glyphs are calibrated too, in a cache file of their own.
    bool WantsEightLines() const { return options_.codePage != 866; }
    std::string EightLineFile() const;
    // The text rows the guest's BIOS set up: 25, or 50 on a code page 437
    // screen whose BIOS data area says so.
    int GuestRows();

    MachineOptions options_;
    GlyphTable glyphs_, glyphs8_;
    GuestClock clock_;      // found at the first wait for ticks
    StillScreen settled_;   // the frames the current picture was read from
    Picture screen_{};
    Image shown_;
    PopupFont popup_, popup8_;

private:
    const char* name_;
};

} // namespace dosbox
