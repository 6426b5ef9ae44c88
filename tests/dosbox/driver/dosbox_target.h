// DOSBox as a target of the scenario runner: the runner's scan codes become
// X key events of the same keys, sent into the DOSBox window by xdotool; the
// screen comes back from screenshots. An exit code is asked of DOSBox's own
// shell, which writes a line when its IF ERRORLEVEL matches. DOSBox is one
// fixed machine and shows nothing of its speaker, so the steps that need
// those are refused by name (Refusal) before the scenario starts.
#pragma once
#include <string>
#include <vector>

#include "tests/dosbox/driver/dosbox_machine.h"
#include "tests/dosbox/driver/screen_target.h"

namespace dosbox {

class DosboxTarget : public ScreenTarget {
public:
    explicit DosboxTarget(const MachineOptions& options) : ScreenTarget(options) {}

    void KeyDown(uint8_t scan, bool extended) override;
    void KeyUp(uint8_t scan, bool extended) override;
    bool ExitCodeIs(int code, std::string& why) override;
    std::string Diagnostics() override;
    // `keyb ru 866` in the autoexec.
    uint16_t CodePage() const override { return 866; }
    void Type(const std::string& text) override;
    bool MoveMouse(int row, int col, std::string& error) override;

    bool SaveScreenshot(const std::string& path, std::string* error) { return machine_.SaveScreenshot(path, error); }

private:
    ScreenMachine& Machine() override { return machine_; }
    bool SendQueued(bool* sent, std::string* error) override;
    void DropQueued() override { pending_.clear(); }
    void Queue(const char* what, uint8_t scan, bool extended);
    // RunCommand for the driver's own command lines, typed faster.
    bool ShellCommand(const std::string& line, std::string& error);

    DosboxMachine machine_;
    std::vector<std::string> pending_;   // xdotool commands not sent yet
    const char* keyGap_ = "0.03";        // between two key events (seconds)
};

} // namespace dosbox
