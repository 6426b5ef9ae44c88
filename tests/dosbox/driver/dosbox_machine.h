// DOSBox 0.74 on a private Xvfb server, driven as a user would drive it:
// keys through xdotool (XTEST) into the DOSBox window, the screen read back
// with ImageMagick's `import` of that window.
//
// Nothing of ours runs inside DOSBox while a scenario is checked: the screen
// is read from outside, so the program under test sees only the keys.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/dosbox/driver/picture.h"

namespace dosbox {

struct MachineOptions {
    std::string comDir;        // the build folder: ORBISTRA.COM and the fixtures
    std::string glyphFile;     // calibration cache; made on first use
    int cycles = 20000;        // fixed emulated instructions per millisecond
    int settleMs = 400;        // a screen is stable when it holds this long
    int settleBoundMs = 6000;  // a step fails when its screen is not stable by then
    bool verbose = false;
};

class DosboxMachine {
public:
    ~DosboxMachine() { Stop(); }

    // Starts Xvfb and DOSBox and waits for the DOS prompt on a clear screen
    // (calibrating the glyphs first when the cache is missing).
    bool Start(const MachineOptions& options, std::string* error);
    // Ends DOSBox and Xvfb and removes the temporary drive folder.
    void Stop();

    // Sends key events into the DOSBox window: xdotool commands such as
    // "keydown Shift_L", run as one chain in the order given.
    bool SendKeys(const std::vector<std::string>& commands, std::string* error);

    // Waits until the screen holds still, then makes it the current picture.
    bool Settle(std::string* error);
    const Picture& Screen() const { return screen_; }
    const GlyphTable& Glyphs() const { return glyphs_; }

    // What DOSBox itself wrote (for failure reports).
    std::string LogTail() const;

private:
    bool StartX(std::string* error);
    bool PrepareDrive(std::string* error);
    bool StartDosbox(std::string* error);
    bool FindWindow(std::string* error);
    bool Calibrate(std::string* error);
    bool Capture(Image* image, std::string* error);
    bool SettleImage(Image* image, int* cursorRow, int* cursorCol, std::string* error);
    bool Xdotool(std::vector<std::string> args, std::string* error);
    bool TypeLine(const std::string& text, std::string* error);

    MachineOptions options_;
    std::string workDir_, display_, window_;
    pid_t xvfb_ = -1, dosbox_ = -1;
    GlyphTable glyphs_;
    Picture screen_{};
};

} // namespace dosbox
