/*
 * Turns a scenario's key=value machine settings into a PcConfig, builds and boots an emulated PC
 * from it, and hands scenarios that PC's mouse, font state and recorded tones. Start has to come
 * first: it creates the machine in pc_, which the other methods use without checking for it.
 * Failures come back as false plus a message, and settings are checked before any machine is
 * built.
 */
#include "emu/pc_target.h"
#include <cstdlib>
#include "emu/bda.h"

namespace emu {

namespace {
// Accepts a whole string as a number from 0 to 7FFFFFFFh and writes v only on success, so a
// caller's default survives a failure.
bool ParseNumber(const std::string& s, int base, int& v)
{
    // strtol would read an empty string as 0 with nothing left over, which the test below would
    // accept.
    if (s.empty()) return false;
    char* end;
    long x = std::strtol(s.c_str(), &end, base);
    // A non-zero *end means trailing characters: "12x" in base 10 stops at the x and is refused.
    if (*end || x < 0 || x > 0x7FFFFFFF) return false;
    v = int(x);
    return true;
}
} // namespace

// Settings not named keep what config already holds. The first bad one ends the loop, leaving
// earlier ones applied, so config is fit for use only after true.
bool ConfigureFromSettings(const scenario::MachineSettings& s, PcConfig& config, std::string& error)
{
    for (const auto& [key, value] : s.values) {
        bool ok = true;
        if (key == "dos") {
            size_t dot = value.find('.');
            int major, minor;
            // The minor version needs exactly two digits' room: "3.30" has size 4 and its dot at
            // 1, and 4 - 1 = 3 passes, giving 3 and 30; "5.0" is refused. The && chain also keeps
            // major and minor from being read before they are parsed.
            ok = dot != std::string::npos && value.size() - dot == 3 && ParseNumber(value.substr(0, dot), 10, major)
                 && ParseNumber(value.substr(dot + 1), 10, minor) && major >= 2 && major <= 10;
            if (ok) {
                config.machine.dosMajor = uint8_t(major);
                config.machine.dosMinor = uint8_t(minor);
            }
        } else if (key == "video") {
            int mode;
            // The value is read as hexadecimal, so "13" means mode 13h, not 13. Modes 0 to 4, 6,
            // 7, 12h and 13h pass.
            ok = ParseNumber(value, 16, mode) && (mode <= 7 || mode == 0x12 || mode == 0x13) && mode != 5;
            if (ok) config.machine.videoMode = uint8_t(mode);
        } else if (key == "adapter") {
            if (value == "vga") config.machine.adapter = Adapter::Vga;
            else if (value == "ega") config.machine.adapter = Adapter::Ega;
            else if (value == "cga") config.machine.adapter = Adapter::Cga;
            else if (value == "mda") config.machine.adapter = Adapter::Mda;
            else ok = false;
        } else if (key == "mouse") {
            if (value == "yes") config.machine.mouse = MouseKind::Present;
            else if (value == "no") config.machine.mouse = MouseKind::Absent;
            else if (value == "silent") config.machine.mouse = MouseKind::Silent;
            else ok = false;
        } else if (key == "keyboard") {
            ok = value == "101" || value == "84";
            config.machine.enhancedKeyboard = value == "101";
        } else if (key == "disk") {   // idle, busy (a second a call), or N ticks a call
            int n = 0;
            ok = value == "idle" || value == "busy" || ParseNumber(value, 10, n);
            // At about 18.2 ticks a second, 18 ticks make the busy second. For "idle" the parse is
            // skipped and n stays 0, so calls finish at once.
            config.diskBusyTicks = value == "busy" ? 18 : uint32_t(n);
        } else if (key == "umb") {   // no, yes (DOS=UMB on DOS 5 and later), xms (the XMS driver's only)
            if (value == "no") config.machine.upper = UpperMemory::None;
            else if (value == "yes") config.machine.upper = UpperMemory::Dos;
            else if (value == "xms") config.machine.upper = UpperMemory::Xms;
            else ok = false;
        } else if (key == "umbsize") {   // paragraphs of upper memory, hexadecimal; 0: none to give
            int n;
            // The top value, 2000h paragraphs of 16 bytes, is 128 KB.
            ok = ParseNumber(value, 16, n) && n <= 0x2000 && n != 1;
            if (ok) config.machine.upperParagraphs = uint16_t(n);
        } else if (key == "ems") {   // an EMS driver: LIM 4.0, LIM 3.2, or none
            if (value == "yes") config.machine.ems = EmsKind::Lim40;
            else if (value == "3.2") config.machine.ems = EmsKind::Lim32;
            else if (value == "no") config.machine.ems = EmsKind::None;
            else ok = false;
        } else if (key == "pit") {   // the mode the BIOS left timer channel 0 in: 3 or 2 (SeaBIOS)
            ok = value == "3" || value == "2";
            // Only the one-character strings "3" and "2" get here, so the subtraction yields the
            // mode itself.
            if (ok) config.machine.timerMode = uint8_t(value[0] - '0');
        } else if (key == "codepage") {   // DOS's code page (function 6601h): 866, 437, 808 ...
            int n;
            // The upper limit keeps the number within the 16-bit field it is cast to.
            ok = ParseNumber(value, 10, n) && n >= 1 && n <= 0xFFFF;
            if (ok) config.machine.codePage = uint16_t(n);
        } else if (key == "ipt") {
            int n;
            ok = ParseNumber(value, 10, n) && n >= 100;
            if (ok) config.instructionsPerTick = uint32_t(n);
        } else {
            error = "the emulated PC has no setting \"" + key + "\"";
            return false;
        }
        // Shared by all the known keys: each branch only clears ok, and the message quotes the
        // refused pair.
        if (!ok) {
            error = "the emulated PC cannot be set to " + key + "=" + value;
            return false;
        }
    }
    return true;
}

bool PcTarget::Start(const scenario::MachineSettings& settings, std::string& error)
{
    PcConfig config;
    config.folders = folders_;
    // Works on a local config, so a refused setting leaves any machine from an earlier Start in
    // place.
    if (!ConfigureFromSettings(settings, config, error)) return false;
    // Stored before booting, so after a failed boot pc_ holds the new machine, whose Diagnostics
    // explain the failure.
    pc_ = std::make_unique<Pc>(config);
    if (!pc_->Boot()) {
        error = "boot failed: " + pc_->Diagnostics();
        return false;
    }
    return true;
}

bool PcTarget::MoveMouse(int row, int col, std::string& error)
{
    // A Silent mouse is refused as well as an Absent one.
    if (pc_->Config().machine.mouse != MouseKind::Present) {
        error = "this emulated PC has no mouse driver to move a pointer";
        return false;
    }
    pc_->MoveMouse(row, col);
    // Runs the machine on after the move so the program can respond before the next scenario step.
    pc_->Settle();
    return true;
}

// Copies the character generator's state as it stands, without running the machine; out is
// untouched when the adapter has no font.
bool PcTarget::Font(scenario::FontImage& out, std::string& why)
{
    const Machine& m = pc_->GetMachine();
    if (!m.Config().HasFont()) {
        why = "this emulated PC has no EGA or VGA: no character generator to read";
        return false;
    }
    out.plane2 = m.Plane2Copy();
    out.height = m.Bda8(bda::CharHeight);
    out.mapA = m.CharMapA();
    out.mapB = m.CharMapB();
    const VgaRegisters& v = m.Vga();
    // Five sequencer and nine graphics controller registers, the standard VGA sets, copied by
    // value so the image outlasts later changes.
    out.sequencer.assign(v.seq, v.seq + 5);
    out.graphics.assign(v.gc, v.gc + 9);
    out.seqIndex = v.seqIndex;
    out.gcIndex = v.gcIndex;
    out.windowOpen = m.FontWindowOpen();
    out.opens = m.FontWindowUse().opens;
    out.interruptsWhileOpen = m.FontWindowUse().interrupts;
    out.longestClocks = m.FontWindowUse().longestClocks;
    return true;
}

std::vector<scenario::ToneRecord> PcTarget::TakeTones(bool& supported)
{
    supported = true;
    std::vector<scenario::ToneRecord> out;
    for (const Tone& t : pc_->Tones()) out.push_back({t.hz, t.ms});
    // Cleared only after copying, so each tone is handed out once and the next call returns just
    // those recorded since.
    pc_->ClearTones();
    return out;
}

} // namespace emu
