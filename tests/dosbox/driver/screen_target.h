// What the DOSBox and DOSBox-X targets of the scenario runner share: key
// events are queued and go out when the scenario waits for the screen
// (Settle); the screen is the machine's settled picture read as text; the
// first thing that goes wrong is kept (Trouble), and after it nothing more
// is sent or waited for. Neither emulator shows its speaker or can be
// another machine: the steps that need those are refused by name (Refusal)
// before the scenario starts.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "emu/scenario/target.h"
#include "tests/dosbox/driver/screen_machine.h"

namespace dosbox {

class ScreenTarget : public scenario::Target {
public:
    // Why DOSBox (or DOSBox-X) cannot do a step; empty when it can.
    static std::string Refusal(const scenario::Step& step);

    bool Start(const scenario::MachineSettings& settings, std::string& error) override;
    void Settle() override;
    bool SettleLonger() override;
    void Ticks(int n) override;
    bool RunCommand(const std::string& line, std::string& error) override;
    int LastExitCode() override { return -1; }
    scenario::ScreenImage Screen() override;
    std::vector<scenario::ToneRecord> TakeTones(bool& supported) override;
    // The settled screenshot (the blinking cursor taken out), kept and
    // compared pixel for pixel.
    bool SavePicture(const std::string& name, std::string& why) override;
    bool SamePicture(const std::string& name, std::string& why) override;
    // The screenshot reads through the pop-up's font (screen_reader.h).
    bool ShowsPopupGlyphs(std::string& why) override;

    // The first key that could not be sent or screen that did not settle.
    const std::string& Trouble() const { return trouble_; }

protected:
    explicit ScreenTarget(const MachineOptions& options) : options_(options) {}

    virtual ScreenMachine& Machine() = 0;
    // Sends the queued key events and forgets them; `sent` tells whether
    // there were any.
    virtual bool SendQueued(bool* sent, std::string* error) = 0;
    virtual void DropQueued() = 0;

    MachineOptions options_;
    std::string trouble_;   // the first thing that went wrong
    std::map<std::string, Image> pictures_;
};

} // namespace dosbox
