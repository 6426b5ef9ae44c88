#include "tests/dosbox/driver/screen_target.h"

#include "tests/dosbox/driver/screen_reader.h"

namespace dosbox {

std::string ScreenTarget::Refusal(const scenario::Step& step)
{
    using scenario::StepKind;
    switch (step.kind) {
    case StepKind::Tone:
    case StepKind::NoTone:
        return "DOSBox cannot tell which tones its speaker sounded";
    case StepKind::Eject:
        return "DOSBox's drives are host folders or images that never go unready: DOS's critical-error question "
               "cannot be brought up";
    case StepKind::Machine:
        for (auto& [key, value] : step.machine.values) {
            scenario::MachineSettings defaults;
            if (defaults.Get(key) != value)
                return key + "=" + value + ": DOSBox is one machine, DOS 5.00 on a colour VGA in mode 3 "
                       "with its own mouse driver and an idle disk";
        }
        return "";
    default:
        return "";
    }
}

bool ScreenTarget::Start(const scenario::MachineSettings& settings, std::string& error)
{
    // Wrapped in a Machine step, the settings go through the same test as a scenario's own steps,
    // before the emulator starts.
    scenario::Step machine;
    machine.kind = scenario::StepKind::Machine;
    machine.machine = settings;
    error = Refusal(machine);
    if (!error.empty()) return false;
    return Machine().Start(options_, &error);
}

bool ScreenTarget::RunCommand(const std::string& line, std::string& error)
{
    Type(line);
    KeyDown(0x1C, false);   // Enter
    KeyUp(0x1C, false);
    Settle();
    // trouble_ is not cleared here, so an earlier failure also makes this command fail.
    error = trouble_;
    return trouble_.empty();
}

// A program that works on the CPU alone for a while looks settled from
// outside on a busy host: a check that failed waits for one more change.
bool ScreenTarget::SettleLonger()
{
    bool changed = false;
    std::string error;
    if (trouble_.empty() && !Machine().SettleLonger(&changed, &error)) trouble_ = error;
    return changed && trouble_.empty();
}

void ScreenTarget::Settle()
{
    // After the first trouble nothing more is sent or waited for: the next
    // check fails at once and reports it.
    if (!trouble_.empty()) {
        DropQueued();
        return;
    }
    std::string error;
    bool sent = false;
    if (!SendQueued(&sent, &error)) {
        if (trouble_.empty()) trouble_ = error;
        return;
    }
    // Not passed on: keys that change nothing are no failure.
    bool changed = true;
    bool settled = sent ? Machine().SettleAfterKeys(&changed, &error) : Machine().Settle(&error);
    if (!settled && trouble_.empty()) trouble_ = error;
}

// The guest's ticks, not the host's time: a busy host slows the emulator's
// clock, and a program waiting for ticks waits for the guest's.
void ScreenTarget::Ticks(int n)
{
    Settle();   // keys queued before go out first
    std::string error;
    if (trouble_.empty() && !Machine().AwaitTicks(n, &error)) trouble_ = error;
    Settle();
}

scenario::ScreenImage ScreenTarget::Screen()
{
    return ReadScreen(Machine().Fonts(), Machine().Screen());
}

bool ScreenTarget::SavePicture(const std::string& name, std::string& why)
{
    Settle();
    why = trouble_;
    if (!trouble_.empty()) return false;
    pictures_[name] = Machine().Shown();
    return true;
}

bool ScreenTarget::SamePicture(const std::string& name, std::string& why)
{
    auto it = pictures_.find(name);
    if (it == pictures_.end()) {
        why = "no picture saved as \"" + name + "\"";
        return false;
    }
    if (!trouble_.empty()) {
        why = trouble_;
        return false;
    }
    why = PictureDifference(it->second, Machine().Shown(), name, ScreenCols, ScreenRows);
    return why.empty();
}

bool ScreenTarget::ShowsPopupGlyphs(std::string& why)
{
    if (!trouble_.empty()) {
        why = trouble_;
        return false;
    }
    if (!Machine().Fonts().popup) {
        why = "the screen's own font is code page 866: the pop-up loads no glyphs here";
        return false;
    }
    bool popup = false;
    ReadScreen(Machine().Fonts(), Machine().Screen(), &popup);
    why = "the screen is drawn from the machine's own font, not with the pop-up's glyphs";
    return popup;
}

std::vector<scenario::ToneRecord> ScreenTarget::TakeTones(bool& supported)
{
    supported = false;   // and the steps that ask are refused beforehand
    return {};
}

} // namespace dosbox
