// DOSBox-X as a target of the scenario runner: the runner's scan codes
// become key events of sendKeyEvent (the key codes of GLFW, which the
// js-dos builds of DOSBox-X take), the screen comes back from screenshots.
// What DOSBox cannot do, DOSBox-X cannot either: the steps that need the
// speaker or another machine are refused by name before the scenario starts
// (DosboxTarget::Refusal); an exit code is asked of its shell, as in DOSBox.
#pragma once
#include <string>
#include <vector>

#include "emu/scenario/target.h"
#include "tests/dosbox/driver/dosbox_x_machine.h"

namespace dosbox {

class DosboxXTarget : public scenario::Target {
public:
    explicit DosboxXTarget(const MachineOptions& options) : options_(options) {}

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

    // The first key that could not be sent or screen that did not settle.
    const std::string& Trouble() const { return trouble_; }

private:
    void Queue(bool down, uint8_t scan, bool extended);

    MachineOptions options_;
    DosboxXMachine machine_;
    std::vector<DosboxXMachine::KeyEvent> pending_;   // key events not sent yet
    std::string trouble_;                             // the first thing that went wrong
};

} // namespace dosbox
