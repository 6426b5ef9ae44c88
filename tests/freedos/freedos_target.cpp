#include "tests/freedos/freedos_target.h"

#include "tests/dosbox/driver/exit_code.h"

namespace freedos {
namespace {

// Characters typed at once before the driver waits for the guest to store
// them: four keys with Shift are 16 events, 24 bytes of scan code set 2 in
// QEMU's keyboard queue, which drops what does not fit in its 16 bytes
// only when the guest has not read the first of them yet.
constexpr int CharsAtOnce = 4;

// How long CLS may take to give back the prompt on a clear screen.
constexpr int ClsBoundMs = 15000;

} // namespace

std::string FreeDosTarget::Refusal(const scenario::Step& step)
{
    using scenario::StepKind;
    switch (step.kind) {
    case StepKind::Tone:
    case StepKind::NoTone:
        return "QEMU's PC speaker cannot be heard from outside the machine";
    case StepKind::Machine:
        for (auto& [key, value] : step.machine.values) {
            scenario::MachineSettings defaults;
            if (defaults.Get(key) != value)
                return key + "=" + value + ": the FreeDOS machine is the FreeDOS kernel on SeaBIOS with a colour VGA "
                       "in mode 3 and an idle disk, its memory managers as the setup loads them";
        }
        return "";
    default:
        return "";
    }
}

bool FreeDosTarget::Start(const scenario::MachineSettings& settings, std::string& error)
{
    scenario::Step machine;
    machine.kind = scenario::StepKind::Machine;
    machine.machine = settings;
    error = Refusal(machine);
    return error.empty() && machine_.Start(options_, &error);
}

void FreeDosTarget::Fail(const std::string& why)
{
    if (trouble_.empty()) trouble_ = why;
}

bool FreeDosTarget::SendQueued()
{
    std::vector<KeyEvent> events;
    events.swap(pending_);
    std::string error;
    for (const KeyEvent& e : events)
        if (!trouble_.empty() || !machine_.SendKey(e.scan, e.extended, e.down, &error)) {
            Fail(error);
            return false;
        }
    return true;
}

void FreeDosTarget::Settle()
{
    if (!trouble_.empty()) {
        pending_.clear();
        return;
    }
    bool sent = !pending_.empty();
    if (!SendQueued()) return;
    std::string error;
    if (!(sent ? machine_.SettleAfterKeys(&error) : machine_.Settle(&error))) Fail(error);
}

void FreeDosTarget::Ticks(int n)
{
    Settle();   // keys queued before go out first
    std::string error;
    if (trouble_.empty() && !machine_.AwaitTicks(n, &error)) Fail(error);
    Settle();
}

void FreeDosTarget::Type(const std::string& text)
{
    std::string error;
    size_t at = 0;
    while (at < text.size() && trouble_.empty()) {
        GuestScreen before;
        if (!machine_.Read(&before, &error)) {
            Fail(error);
            break;
        }
        int group = 0;
        for (; at < text.size() && group < CharsAtOnce; ++at) {
            scenario::KeyChord k;
            if (!scenario::KeyForChar(text[at], k)) {
                Fail(std::string("no key types '") + text[at] + "'");
                break;
            }
            bool shift = k.modifiers & scenario::ModLeftShift;
            if (shift) KeyDown(scenario::ScanLeftShift, false);
            KeyDown(k.scan, k.extended);
            KeyUp(k.scan, k.extended);
            if (shift) KeyUp(scenario::ScanLeftShift, false);
            ++group;
        }
        if (!SendQueued()) break;
        if (!machine_.AwaitKeysStored(before, group, &error)) Fail(error);
    }
    pending_.clear();
    if (trouble_.empty() && !machine_.SettleAfterKeys(&error)) Fail(error);
}

bool FreeDosTarget::RunCommand(const std::string& line, std::string& error)
{
    Type(line);
    KeyDown(0x1C, false);   // Enter
    KeyUp(0x1C, false);
    Settle();
    error = trouble_;
    return trouble_.empty();
}

// FreeCOM is asked with IF ERRORLEVEL (exit_code.h); CLS then leaves the
// screen as at the start. On a mismatch the screen stays, showing the
// command and no answer.
bool FreeDosTarget::ExitCodeIs(int code, std::string& why)
{
    if (!RunCommand(dosbox::ExitCodeCommand(code), why)) return false;
    if (!dosbox::ShowsExitCode(Screen(), code)) {
        why = "FreeCOM's IF ERRORLEVEL does not find exit code " + std::to_string(code);
        return false;
    }
    if (!RunCommand("cls", why)) return false;
    if (!machine_.AwaitClearPrompt(ClsBoundMs, &why)) {
        Fail(why);
        return false;
    }
    return true;
}

std::vector<scenario::ToneRecord> FreeDosTarget::TakeTones(bool& supported)
{
    supported = false;   // and the steps that ask are refused beforehand
    return {};
}

std::string FreeDosTarget::Diagnostics()
{
    std::string d;
    if (!trouble_.empty()) d += "FreeDOS driver: " + trouble_ + "\n";
    return d + machine_.Notes();
}

} // namespace freedos
