// DOSBox 0.74 on a private Xvfb server, driven as a user would drive it:
// keys through xdotool (XTEST) into the DOSBox window, the screen read back
// with screenshots of that window (WindowShot).
//
// Nothing of ours runs inside DOSBox while a scenario is checked: the screen
// is read from outside, so the program under test sees only the keys.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/dosbox/driver/frames.h"
#include "tests/dosbox/driver/picture.h"
#include "tests/dosbox/driver/screen_machine.h"
#include "tests/dosbox/driver/window_shot.h"

namespace dosbox {

class DosboxMachine : public ScreenMachine {
public:
    DosboxMachine() : ScreenMachine("DOSBox") {}
    ~DosboxMachine() override { Stop(); }

    // Starts Xvfb and DOSBox and waits for the DOS prompt on a clear screen
    // (calibrating the glyphs first when the cache is missing).
    bool Start(const MachineOptions& options, std::string* error) override;
    // Ends DOSBox and Xvfb and removes the temporary drive folder.
    void Stop();

    // Sends key events into the DOSBox window: xdotool commands such as
    // "keydown Shift_L", run as one chain in the order given.
    bool SendKeys(const std::vector<std::string>& commands, std::string* error);
    // SendKeys, then waits (at most changeBoundMs) until DOSBox has drawn
    // anything since, the cursor's blink included: by then it has read the
    // keys from X, and more keys will not pile up in its keyboard buffer.
    bool SendKeysAndAwaitTaken(const std::vector<std::string>& commands, std::string* error);

    // Waits until the screen shows something other than the current
    // picture (the blinking cursor aside), at most changeBoundMs, or, when a
    // cursor is seen, until it has blinked three times more (DOSBox has run
    // for 2 x 114 ms since it read the keys); `changed` tells whether the
    // screen changed. Then Settle.
    bool SettleAfterKeys(bool* changed, std::string* error) override;
    // Settles until the screen is clear but for DOSBox's prompt C:\> on row 2
    // with the cursor after it (as after CLS), at most `boundMs`.
    bool AwaitClearPrompt(int boundMs, std::string* error);
    // The window's pixels as they are now, written as a PNG file.
    bool SaveScreenshot(const std::string& path, std::string* error);

    // The DOSBox window's X id, for xdotool.
    const std::string& Window() const { return window_; }

    // What DOSBox itself wrote (for failure reports).
    std::string LogTail() const;

private:
    bool StartX(std::string* error);
    bool PrepareDrive(std::string* error);
    bool StartDosbox(std::string* error);
    bool FindWindow(std::string* error);
    bool Calibrate(std::string* error);
    bool CalibrateFont(GlyphTable* table, int height, const std::string& file, std::string* error);
    bool Capture(Image* image, std::string* error) override;
    pid_t EmulatorPid() const override { return dosbox_; }
    bool ClearPrompt() const;
    bool Xdotool(std::vector<std::string> args, std::string* error);
    bool TypeLine(const std::string& text, std::string* error);

    std::string workDir_, display_, window_;
    pid_t xvfb_ = -1, dosbox_ = -1;
    WindowShot shot_;
};

} // namespace dosbox
