// DOSBox-X as a target of the scenario runner: the runner's scan codes
// become key events of sendKeyEvent (the key codes of GLFW, which the
// js-dos builds of DOSBox-X take), the screen comes back from screenshots.
// What DOSBox cannot do, DOSBox-X cannot either: the steps that need the
// speaker or another machine are refused by name before the scenario starts
// (ScreenTarget::Refusal); an exit code is asked of its shell, as in DOSBox.
#pragma once
#include <string>
#include <vector>

#include "tests/dosbox/driver/dosbox_x_machine.h"
#include "tests/dosbox/driver/screen_target.h"

namespace dosbox {

class DosboxXTarget : public ScreenTarget {
public:
    explicit DosboxXTarget(const MachineOptions& options) : ScreenTarget(options) {}

    void KeyDown(uint8_t scan, bool extended) override;
    void KeyUp(uint8_t scan, bool extended) override;
    bool ExitCodeIs(int code, std::string& why) override;
    std::string Diagnostics() override;
    // keyboardlayout=ru: 866 with the euro sign, as DOSBox-X reports it.
    uint16_t CodePage() const override { return 808; }
    void Type(const std::string& text) override;
    bool MoveMouse(int row, int col, std::string& error) override;

private:
    ScreenMachine& Machine() override { return machine_; }
    bool SendQueued(bool* sent, std::string* error) override;
    void DropQueued() override { pending_.clear(); }
    void Queue(bool down, uint8_t scan, bool extended);

    DosboxXMachine machine_;
    std::vector<DosboxXMachine::KeyEvent> pending_;   // key events not sent yet
};

} // namespace dosbox
