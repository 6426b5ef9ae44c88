// DOSBox as a target of the scenario runner: the runner's scan codes become
// X key events of the same keys, sent into the DOSBox window by xdotool; the
// screen comes back from screenshots. An exit code is asked of DOSBox's own
// shell, which writes a line when its IF ERRORLEVEL matches. DOSBox is one
// fixed machine and shows nothing of its speaker, so the steps that need
// those are refused by name (Refusal) before the scenario starts.
#pragma once
#include <string>
#include <vector>

#include "emu/scenario/target.h"
#include "tests/dosbox/driver/dosbox_machine.h"

namespace dosbox {

class DosboxTarget : public scenario::Target {
public:
    explicit DosboxTarget(const MachineOptions& options) : options_(options) {}

    // Why DOSBox cannot do a step; empty when it can.
    static std::string Refusal(const scenario::Step& step);

    bool Start(const scenario::MachineSettings& settings, std::string& error) override;
    void KeyDown(uint8_t scan, bool extended) override;
    void KeyUp(uint8_t scan, bool extended) override;
    void Settle() override;
    void Ticks(int n) override;
    bool RunCommand(const std::string& line, std::string& error) override;
    int LastExitCode() override { return -1; }
    bool ExitCodeIs(int code, std::string& why) override;
    scenario::ScreenImage Screen() override;
    std::vector<scenario::ToneRecord> TakeTones(bool& supported) override;
    std::string Diagnostics() override;
    void Type(const std::string& text) override;

    bool SaveScreenshot(const std::string& path, std::string* error) { return machine_.SaveScreenshot(path, error); }

    // The first key that could not be sent or screen that did not settle.
    const std::string& Trouble() const { return trouble_; }

private:
    void Queue(const char* what, uint8_t scan, bool extended);

    MachineOptions options_;
    DosboxMachine machine_;
    std::vector<std::string> pending_;   // xdotool commands not sent yet
    std::string trouble_;                // the first thing that went wrong
};

} // namespace dosbox
