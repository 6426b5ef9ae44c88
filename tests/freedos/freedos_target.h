// FreeDOS under QEMU as a target of the scenario runner. Key events are
// queued and go out when the scenario waits for the screen (Settle), each
// on its own, 5 ms after the one before and, where the BIOS data area shows
// it, once the guest's INT 9 has taken the one before: a shift key's flag,
// a key stored in the keyboard buffer. So no byte waits behind another in
// QEMU's keyboard queue while a handler reads port 60h. The exit code is asked of FreeCOM's IF ERRORLEVEL, as
// in DOSBox. QEMU's PC speaker cannot be listened to from outside, and the
// machine is the setup's: the steps that need other things are refused by
// name (Refusal) before the scenario starts.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "emu/scenario/target.h"
#include "tests/freedos/freedos_machine.h"

namespace freedos {

class FreeDosTarget : public scenario::Target {
public:
    explicit FreeDosTarget(const MachineOptions& options) : options_(options) {}

    // Why FreeDOS under QEMU cannot do a step; empty when it can.
    static std::string Refusal(const scenario::Step& step);

    bool Start(const scenario::MachineSettings& settings, std::string& error) override;
    void KeyDown(uint8_t scan, bool extended) override { pending_.push_back({scan, extended, true}); }
    void KeyUp(uint8_t scan, bool extended) override { pending_.push_back({scan, extended, false}); }
    void Settle() override;
    void Ticks(int n) override;
    void Type(const std::string& text) override;
    bool RunCommand(const std::string& line, std::string& error) override;
    int LastExitCode() override { return -1; }
    bool Eject(const std::string& drive, std::string& why) override;
    bool ExitCodeIs(int code, std::string& why) override;
    scenario::ScreenImage Screen() override { return machine_.Screen().Image(); }
    bool SettleLonger() override;
    // No NLSFUNC on the floppy: its kernel answers 437.
    uint16_t CodePage() const override { return 437; }
    std::vector<scenario::ToneRecord> TakeTones(bool& supported) override;
    std::string Diagnostics() override;
    // QEMU's rendered picture (screendump), kept and compared pixel for
    // pixel but for the cursor's scan lines, which blink.
    bool SavePicture(const std::string& name, std::string& why) override;
    bool SamePicture(const std::string& name, std::string& why) override;
    // Each cell of a code the pop-up loads shows the build's code page 866
    // glyph in the rendered picture (rendered_glyphs.h).
    bool ShowsPopupGlyphs(std::string& why) override;

    // The first thing that went wrong (a key QEMU has no name for, a screen
    // that did not settle, QEMU ending); after it nothing more is sent.
    const std::string& Trouble() const { return trouble_; }
    FreeDosMachine& Machine() { return machine_; }

private:
    struct Shown {
        dosbox::Image image;
        GuestScreen screen;
    };
    // The rendered picture of the settled screen.
    bool TakePicture(Shown* shown, std::string& why);

    struct KeyEvent {
        uint8_t scan;
        bool extended, down;
    };
    // Sends the queued events, each once the guest has taken the one before
    // where the BIOS shows it; false (and trouble kept) when one failed.
    bool SendQueued();
    bool SendEvent(const KeyEvent& e, std::string* error);
    void Fail(const std::string& why);

    MachineOptions options_;
    FreeDosMachine machine_;
    std::vector<KeyEvent> pending_;
    uint8_t held_ = 0;   // the modifier keys down (scenario::Modifier bits)
    std::string trouble_;
    std::map<std::string, Shown> pictures_;
};

} // namespace freedos
