#include "tests/freedos/freedos_target.h"

#include <cstring>

#include "tests/dosbox/driver/exit_code.h"
#include "tests/freedos/rendered_glyphs.h"

namespace freedos {
namespace {

// Besides the defaults, which every machine step holds and which stand for
// "this machine as it is", the settings that describe this machine: no
// mouse driver (the boot floppy has none, and SeaBIOS leaves a dummy handler
// in vector 33h).
bool FreeDosHas(const std::string& key, const std::string& value)
{
    return key == "mouse" && value == "no";
}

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
    case StepKind::Mouse:
        return "the FreeDOS machine has no mouse driver (none on its boot floppy) whose pointer could move";
    case StepKind::Machine:
        for (auto& [key, value] : step.machine.values)
            if (scenario::MachineSettings().Get(key) != value && !FreeDosHas(key, value))
                return key + "=" + value + ": the FreeDOS machine is the FreeDOS kernel on SeaBIOS with a colour VGA "
                       "in mode 3, no mouse driver and an idle disk, its memory managers as the setup loads them";
        return "";
    default:
        return "";
    }
}

// The settings are those of the file's machine step, or the defaults
// (dos=5.00 mouse=yes) for a file without one: the runner has refused every
// step this machine cannot honour before it starts, and a file without the
// step means "this machine as it is".
bool FreeDosTarget::Start(const scenario::MachineSettings&, std::string& error)
{
    return machine_.Start(options_, &error);
}

bool FreeDosTarget::Eject(const std::string&, std::string& why)
{
    if (!SendQueued()) {
        why = trouble_;
        return false;
    }
    return machine_.EjectFloppy(&why);
}

void FreeDosTarget::Fail(const std::string& why)
{
    if (trouble_.empty()) trouble_ = why;
}

namespace {

// A shift key's flag in 0040:0017, 0 for another key.
uint16_t ShiftFlag(uint8_t scan)
{
    switch (scan) {
    case scenario::ScanRightShift: return 0x01;
    case scenario::ScanLeftShift: return 0x02;
    case scenario::ScanCtrl: return 0x04;
    case scenario::ScanAlt: return 0x08;
    default: return 0;
    }
}

uint8_t ModifierBit(uint8_t scan)
{
    switch (scan) {
    case scenario::ScanRightShift: return scenario::ModRightShift;
    case scenario::ScanLeftShift: return scenario::ModLeftShift;
    case scenario::ScanCtrl: return scenario::ModCtrl;
    case scenario::ScanAlt: return scenario::ModAlt;
    default: return 0;
    }
}

} // namespace

// The guest's keyboard handlers may read port 60h more than once for one
// byte (ORBISTRAND's does before the BIOS's while a shift key is held): a
// byte queued behind it by then can be taken in its place. So the driver
// sends a key that the BIOS shows only once the BIOS shows it: a shift
// key's press and release by its flag, another key's press by the keyboard
// buffer's tail. A release of another key shows nothing (and is nothing
// the BIOS needs), nor does Left Shift + C, the hot key, which
// ORBISTRAND swallows.
bool FreeDosTarget::SendEvent(const KeyEvent& e, std::string* error)
{
    uint16_t flag = ShiftFlag(e.scan);
    bool hotKey = e.scan == scenario::ScanC && held_ == scenario::ModLeftShift;
    bool shows = flag ? true : e.down && !hotKey;
    std::vector<uint8_t> before;
    if (shows && !machine_.ReadBda(&before, error)) return false;
    if (!machine_.SendKey(e.scan, e.extended, e.down, error)) return false;
    if (uint8_t bit = ModifierBit(e.scan)) held_ = e.down ? uint8_t(held_ | bit) : uint8_t(held_ & ~bit);
    if (!shows) return true;
    return flag ? machine_.AwaitBdaChange(before, 0x17, flag, error)
                : machine_.AwaitBdaChange(before, bda::KeyBufferTail, 0xFFFF, error);
}

bool FreeDosTarget::SendQueued()
{
    std::vector<KeyEvent> events;
    events.swap(pending_);
    std::string error;
    for (const KeyEvent& e : events)
        if (!trouble_.empty() || !SendEvent(e, &error)) {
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

bool FreeDosTarget::SettleLonger()
{
    bool changed = false;
    std::string error;
    if (trouble_.empty() && !machine_.SettleLonger(&changed, &error)) Fail(error);
    return changed && trouble_.empty();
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
    for (char c : text) {
        scenario::KeyChord k;
        if (!scenario::KeyForChar(c, k)) {
            Fail(std::string("no key types '") + c + "'");
            continue;
        }
        bool shift = k.modifiers & scenario::ModLeftShift;
        if (shift) KeyDown(scenario::ScanLeftShift, false);
        KeyDown(k.scan, k.extended);
        KeyUp(k.scan, k.extended);
        if (shift) KeyUp(scenario::ScanLeftShift, false);
    }
    Settle();
}

bool FreeDosTarget::RunCommand(const std::string& line, std::string& error)
{
    Type(line);
    KeyDown(0x1C, false);   // Enter
    KeyUp(0x1C, false);
    if (trouble_.empty() && SendQueued() && !machine_.SettleAfterCommand(&error)) Fail(error);
    pending_.clear();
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

namespace {

// The picture with the cursor's cell painted black while the cursor shows:
// QEMU draws the cursor in every other half-second only, and its scan lines
// are the VGA's, which the BIOS data area does not hold (it keeps the CGA's
// 6-7 and the video BIOS scales them to the cell). What the cell holds is
// the text steps' to check.
dosbox::Image WithoutCursor(const dosbox::Image& image, const GuestScreen& screen)
{
    dosbox::Image out = image;
    scenario::ScreenImage img = screen.Image();
    if (!img.cursorVisible) return out;
    int cellW = image.width / img.columns, cellH = image.height / img.rows;
    for (int y = (img.cursorRow - 1) * cellH; y < img.cursorRow * cellH && y < image.height; ++y)
        memset(&out.rgb[size_t((y * image.width + (img.cursorCol - 1) * cellW) * 3)], 0, size_t(cellW) * 3);
    return out;
}

} // namespace

bool FreeDosTarget::TakePicture(Shown* shown, std::string& why)
{
    Settle();   // keys queued before go out first
    if (!trouble_.empty()) {
        why = trouble_;
        return false;
    }
    shown->screen = machine_.Screen();
    if (!machine_.Picture(&shown->image, &why)) {
        Fail(why);
        return false;
    }
    return true;
}

bool FreeDosTarget::SavePicture(const std::string& name, std::string& why)
{
    Shown shown;
    if (!TakePicture(&shown, why)) return false;
    pictures_[name] = shown;
    return true;
}

bool FreeDosTarget::SamePicture(const std::string& name, std::string& why)
{
    auto it = pictures_.find(name);
    if (it == pictures_.end()) {
        why = "no picture saved as \"" + name + "\"";
        return false;
    }
    Shown now;
    if (!TakePicture(&now, why)) return false;
    scenario::ScreenImage img = now.screen.Image();
    why = dosbox::PictureDifference(WithoutCursor(it->second.image, it->second.screen),
                                    WithoutCursor(now.image, now.screen), name, img.columns, img.rows);
    return why.empty();
}

bool FreeDosTarget::ShowsPopupGlyphs(std::string& why)
{
    Shown now;
    if (!TakePicture(&now, why)) return false;
    dosbox::GlyphFile glyphs;
    if (!dosbox::ReadGlyphFile(options_.comDir + "/glyphs", CellHeightOf(now.image, now.screen), &glyphs, &why))
        return false;
    int checked = 0;
    why = CheckRenderedGlyphs(now.image, now.screen, glyphs, &checked);
    return why.empty();
}

std::string FreeDosTarget::Diagnostics()
{
    std::string d;
    if (!trouble_.empty()) d += "FreeDOS driver: " + trouble_ + "\n";
    return d + machine_.Notes();
}

} // namespace freedos
