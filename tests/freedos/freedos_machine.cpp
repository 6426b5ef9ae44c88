#include "tests/freedos/freedos_machine.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

#include "tests/dosbox/driver/process.h"
#include "tests/dosbox/driver/work_drive.h"
#include "tests/freedos/disks.h"

namespace freedos {

using dosbox::NowMs;
using dosbox::SleepMs;

namespace {

// QEMU's key names (qcodes) of the keys of scan code set 1 on a US
// keyboard: the plain key, and the key sent with the E0h prefix (nullptr
// where there is none).
struct QKey {
    const char* plain;
    const char* extended;
};

constexpr QKey QKeys[0x59] = {
    {nullptr, nullptr},       {"esc", nullptr},         {"1", nullptr},           {"2", nullptr},           // 00-03
    {"3", nullptr},           {"4", nullptr},           {"5", nullptr},           {"6", nullptr},           // 04-07
    {"7", nullptr},           {"8", nullptr},           {"9", nullptr},           {"0", nullptr},           // 08-0B
    {"minus", nullptr},       {"equal", nullptr},       {"backspace", nullptr},   {"tab", nullptr},         // 0C-0F
    {"q", nullptr},           {"w", nullptr},           {"e", nullptr},           {"r", nullptr},           // 10-13
    {"t", nullptr},           {"y", nullptr},           {"u", nullptr},           {"i", nullptr},           // 14-17
    {"o", nullptr},           {"p", nullptr},           {"bracket_left", nullptr}, {"bracket_right", nullptr}, // 18-1B
    {"ret", "kp_enter"},      {"ctrl", "ctrl_r"},       {"a", nullptr},           {"s", nullptr},           // 1C-1F
    {"d", nullptr},           {"f", nullptr},           {"g", nullptr},           {"h", nullptr},           // 20-23
    {"j", nullptr},           {"k", nullptr},           {"l", nullptr},           {"semicolon", nullptr},   // 24-27
    {"apostrophe", nullptr},  {"grave_accent", nullptr}, {"shift", nullptr},      {"backslash", nullptr},   // 28-2B
    {"z", nullptr},           {"x", nullptr},           {"c", nullptr},           {"v", nullptr},           // 2C-2F
    {"b", nullptr},           {"n", nullptr},           {"m", nullptr},           {"comma", nullptr},       // 30-33
    {"dot", nullptr},         {"slash", "kp_divide"},   {"shift_r", nullptr},     {"kp_multiply", nullptr}, // 34-37
    {"alt", "alt_r"},         {"spc", nullptr},         {"caps_lock", nullptr},   {"f1", nullptr},          // 38-3B
    {"f2", nullptr},          {"f3", nullptr},          {"f4", nullptr},          {"f5", nullptr},          // 3C-3F
    {"f6", nullptr},          {"f7", nullptr},          {"f8", nullptr},          {"f9", nullptr},          // 40-43
    {"f10", nullptr},         {"num_lock", nullptr},    {"scroll_lock", nullptr}, {"kp_7", "home"},         // 44-47
    {"kp_8", "up"},           {"kp_9", "pgup"},         {"kp_subtract", nullptr}, {"kp_4", "left"},         // 48-4B
    {"kp_5", nullptr},        {"kp_6", "right"},        {"kp_add", nullptr},      {"kp_1", "end"},          // 4C-4F
    {"kp_2", "down"},         {"kp_3", "pgdn"},         {"kp_0", "insert"},       {"kp_decimal", "delete"}, // 50-53
    {nullptr, nullptr},       {nullptr, nullptr},       {"less", nullptr},        {"f11", nullptr},         // 54-57
    {"f12", nullptr},                                                                                       // 58
};

constexpr int QmpBoundMs = 10000;    // QEMU's socket after the start
constexpr int BootBoundMs = 20000;   // the prompt after the start (about 1-3 s)
constexpr int BootAttempts = 6;
constexpr int StallBoundMs = 6000;  // no change on the screen or the disks: the boot has stopped

bool ReadFile(const std::string& path, size_t size, std::vector<uint8_t>* out, std::string* error)
{
    std::ifstream f(path, std::ios::binary);
    out->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    if (out->size() == size) return true;
    *error = "QEMU wrote " + std::to_string(out->size()) + " bytes of guest memory, not " + std::to_string(size);
    return false;
}

// DOS and its programs run in real mode, or in virtual-8086 mode under
// JEMM386, which pages; protected mode without paging is the firmware's own
// 32-bit code (SeaBIOS's disk code). `registers` is QEMU's "info registers".
bool InFirmwareCode(const std::string& registers)
{
    size_t at = registers.find("CR0=");
    unsigned long cr0 = at == std::string::npos ? 0 : std::stoul(registers.substr(at + 4, 8), nullptr, 16);
    return (cr0 & 1) && !(cr0 & 0x80000000ul);
}

// Ticks between two readings of the BIOS count; it goes back to 0 at midnight.
uint32_t TicksSince(uint32_t start, uint32_t now) { return now >= start ? now - start : now; }

} // namespace

bool FreeDosMachine::Start(const MachineOptions& options, std::string* error)
{
    options_ = options;
    signal(SIGPIPE, SIG_IGN);   // a write to QMP after QEMU has ended must fail, not kill us
    if (!dosbox::MakeWorkDir("/tmp/orbis-freedos-XXXXXX", &workDir_, error)) return false;
    memFile_ = workDir_ + "/guest-memory.bin";
    long long start = NowMs();
    // A boot that has not reached the prompt in BootBoundMs (1-3 s as a
    // rule), or stopped short of it, is tried again on fresh disks, and the
    // note says so.
    for (int attempt = 1;; ++attempt) {
        if (Boot(error)) break;
        if (attempt == BootAttempts || qemu_ < 0) return false;
        notes_ += "boot " + std::to_string(attempt) + " failed, booted again: " + *error + "\n";
        dosbox::KillGroup(qemu_);
        qemu_ = -1;
    }
    if (options_.verbose)
        printf("FreeDOS (%s) at its prompt after %.1f s\n", MachineName(*options.setup).c_str(),
               double(NowMs() - start) / 1000);
    return true;
}

bool FreeDosMachine::Boot(std::string* error)
{
    std::string floppy = workDir_ + "/A.IMG", disk = workDir_ + "/C.IMG", socket = workDir_ + "/qmp.sock";
    unlink(socket.c_str());
    bool made = options_.floppy.empty() ? MakeBootFloppy(options_.freedosDir, *options_.setup, workDir_, floppy, error)
                                        : CopyFloppy(options_.floppy, floppy, error);
    if (!made || !MakeHardDisk(options_.comDir, workDir_, disk, error)) return false;
    // The hard disk on virtio, which SeaBIOS serves through interrupt 13h
    // with 32-bit code it switches to for each request. On IDE (16-bit
    // code) the FreeDOS kernel's disk set-up ("- InitDisk") stopped for
    // good in a fifth to a half of the boots on a loaded host, on virtio in
    // none of 160; such a boot is tried again (BootAttempts). Under JEMM386
    // about one large read in a hundred ends in a triple fault in SeaBIOS's
    // 32-bit code (COPY of a 60 KB file to NUL, nothing of ours loaded):
    // Stopped() tells it by the CPU's state, and the file is run again.
    qemu_ = dosbox::SpawnGroup({"qemu-system-i386", "-m", "16", "-drive", "file=" + floppy + ",if=floppy,format=raw",
                                "-drive", "file=" + disk + ",if=virtio,format=raw", "-boot", "a",
                                "-display", "none", "-nic", "none", "-monitor", "none", "-serial", "none",
                                "-parallel", "none", "-global", "i8042.kbd-throttle=on", "-action", "reboot=shutdown,shutdown=pause",
                                "-d", "cpu_reset", "-D", workDir_ + "/resets.log", "-qmp",
                                "unix:" + socket + ",server=on,wait=off"},
                               workDir_ + "/qemu.log");
    if (qemu_ < 0) {
        *error = "cannot start qemu-system-i386";
        return false;
    }
    if (!qmp_.Connect(socket, QmpBoundMs, error)) {
        Running(error);
        return false;
    }
    return options_.floppy.empty() ? AwaitClearPrompt(BootBoundMs, error) : AwaitPrompt(BootBoundMs, error);
}

bool FreeDosMachine::EjectFloppy(std::string* error)
{
    // -drive if=floppy names its drive floppy0.
    return qmp_.Execute(R"({"execute": "eject", "arguments": {"device": "floppy0", "force": true}})", error);
}

// A floppy's own start: its AUTOEXEC.BAT has run when the screen has
// settled with the cursor behind a prompt ("A:\>").
bool FreeDosMachine::AwaitPrompt(int boundMs, std::string* error)
{
    long long deadline = NowMs() + boundMs;
    for (;;) {
        if (!Settle(error)) return false;
        scenario::ScreenImage img = screen_.Image();
        std::string row = img.RowText(img.cursorRow);
        if (img.cursorCol == 5 && row.compare(1, 3, ":\\>") == 0) return true;
        if (NowMs() > deadline) {
            *error = "no prompt within " + std::to_string(boundMs) + " ms:\n" + img.Render();
            return false;
        }
    }
}

void FreeDosMachine::Stop()
{
    if (qemu_ > 0) dosbox::KillGroup(qemu_);
    qemu_ = -1;
    dosbox::RemoveWorkDir(&workDir_);
}

bool FreeDosMachine::Running(std::string* error)
{
    if (qemu_ > 0 && !dosbox::HasExited(qemu_)) return true;
    qemu_ = -1;
    *error = "QEMU ended" + (Notes().empty() ? std::string() : ":\n" + Notes());
    return false;
}

// QEMU runs with -action reboot=shutdown,shutdown=pause: a guest that
// resets itself (a triple fault, or a program that pulses the reset line)
// stops where it was, and its registers say where that was.
bool FreeDosMachine::Stopped(std::string* error)
{
    std::string status, why;
    if (!qmp_.Execute(R"({"execute": "query-status"})", &status, &why, 5000) ||
        status.find("\"shutdown\"") == std::string::npos)
        return false;
    std::string registers = Registers();
    std::string cause = LastLogLine();
    bool firmware = cause == "Triple fault" && InFirmwareCode(registers);
    if (firmware) firmwareEnd_ = "a triple fault";
    *error = "the guest reset itself (QEMU's log: " + cause + ")" +
             (firmware ? " in the firmware's 32-bit code (protected mode without paging)" : "") +
             "; its registers:\n" + registers;
    return true;
}

// The CPU sampled FirmwareSamples times, FirmwareSampleMs apart: held in
// the firmware's 32-bit code when every sample finds it there. A guest that
// is slow, not held, comes back to DOS between two requests.
bool FreeDosMachine::HeldInFirmware(std::string* registers)
{
    for (int i = 0; i < FirmwareSamples; ++i) {
        if (i > 0) SleepMs(FirmwareSampleMs);
        *registers = Registers();
        if (!InFirmwareCode(*registers)) return false;
    }
    return true;
}

std::string FreeDosMachine::Registers()
{
    std::string registers, why;
    qmp_.Execute(R"({"execute": "human-monitor-command", "arguments": {"command-line": "info registers"}})",
                 &registers, &why, 5000);
    return registers;
}

bool FreeDosMachine::SendKey(uint8_t scan, bool extended, bool down, std::string* error)
{
    const char* name = scan < sizeof QKeys / sizeof QKeys[0] ? (extended ? QKeys[scan].extended : QKeys[scan].plain)
                                                              : nullptr;
    if (!name) {
        *error = "no QEMU key for scan code " + std::to_string(scan) + (extended ? " (E0)" : "");
        return false;
    }
    if (!qmp_.SendKey(name, down, error)) {
        Running(error);   // QEMU's end explains more than the failed command
        return false;
    }
    SleepMs(KeyGapMs);
    return true;
}

bool FreeDosMachine::Read(GuestScreen* now, std::string* error)
{
    if (!qmp_.SavePhysical(BdaAddress, BdaSize, memFile_, error) || !ReadFile(memFile_, BdaSize, &now->bda, error)) {
        Running(error);   // QEMU's end explains more than the failed command
        return false;
    }
    uint32_t page = now->Bda16(bda::PageStart);
    uint32_t size = uint32_t(2 * TextColumns * now->Rows());
    if (page + size > 0x8000) page = 0;   // not a page of the colour text modes
    if (!qmp_.SavePhysical(ColourTextAddress + page, size, memFile_, error) ||
        !ReadFile(memFile_, size, &now->video, error) || !qmp_.DiskOperations(&now->diskOperations, error)) {
        Running(error);   // QEMU's end explains more than the failed command
        return false;
    }
    return true;
}

bool FreeDosMachine::Picture(dosbox::Image* image, std::string* error)
{
    std::string path = workDir_ + "/screen.ppm";
    unlink(path.c_str());
    if (!qmp_.ScreenDump(path, error)) {
        Running(error);
        return false;
    }
    std::ifstream f(path, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (!dosbox::ReadPpm(data, image)) {
        *error = "QEMU's screendump is no PPM picture (" + std::to_string(data.size()) + " bytes)";
        return false;
    }
    return true;
}

bool FreeDosMachine::Settle(std::string* error)
{
    long long deadline = NowMs() + SettleBoundMs;
    GuestScreen first, last, now;
    if (!Read(&last, error)) return false;
    first = last;
    long long quietSince = NowMs();
    uint32_t quietTick = last.Ticks();
    int pictures = 0;
    long long probedAt = 0;   // the CPU's state last asked for
    uint32_t lastTick = last.Ticks();
    long long tickedAt = quietSince;   // the tick count last seen to move
    for (;;) {
        SleepMs(PollMs);
        if (!Read(&now, error)) return false;
        long long t = NowMs();
        if (now.Ticks() != lastTick) {
            lastTick = now.Ticks();
            tickedAt = t;
        }
        if (!now.Still(last)) {
            pictures += !now.SameView(last);
            last = now;
            quietSince = t;
            quietTick = now.Ticks();
        } else {
            uint32_t ticks = TicksSince(quietTick, now.Ticks());
            if (ticks >= uint32_t(QuietTicks) && t - quietSince >= QuietMinMs) break;
            // The timer may stop a tick or two after the last change: the
            // count's own standing still tells.
            if (t - tickedAt >= FrozenMs && t - quietSince >= FrozenMs && t - probedAt >= FirmwareSampleMs) {
                probedAt = t;
                if (Stopped(error)) return false;
                // The firmware's disk code runs with interrupts off: a
                // guest there is in a request, not idle, and is waited for.
                if (!InFirmwareCode(Registers())) {
                    notes_ += "the BIOS tick count stood still for " + std::to_string(t - tickedAt) +
                              " ms with the screen unchanged: the guest is not taking timer interrupts\n";
                    break;
                }
            }
        }
        if (t > deadline) {
            if (Stopped(error)) return false;
            std::string registers;
            // The firmware's fault under JEMM386 that ends in a triple fault
            // can end in a loop instead: the file runs again, as after one.
            bool held = HeldInFirmware(&registers);
            if (held)
                firmwareEnd_ = "the CPU held there, the screen not settled in " + std::to_string(SettleBoundMs) + " ms";
            *error = "the FreeDOS screen did not settle within " + std::to_string(SettleBoundMs) + " ms (" +
                     std::to_string(pictures) + " other pictures, " +
                     std::to_string(now.diskOperations - first.diskOperations) + " disk operations, " +
                     std::to_string(TicksSince(first.Ticks(), now.Ticks())) + " ticks)" +
                     (held ? "; the guest is held in the firmware's 32-bit code (protected mode without paging in " +
                                 std::to_string(FirmwareSamples) + " samples over " +
                                 std::to_string((FirmwareSamples - 1) * FirmwareSampleMs) + " ms)"
                           : "") +
                     "; its registers:\n" + registers;
            return false;
        }
    }
    screen_ = now;
    return true;
}

bool FreeDosMachine::AwaitChange(GuestScreen* now, std::string* error)
{
    if (!Read(now, error)) return false;
    uint32_t sent = now->Ticks();
    long long deadline = NowMs() + ChangeBoundMs;
    while (now->Still(screen_) && TicksSince(sent, now->Ticks()) < uint32_t(ChangeTicks) && NowMs() < deadline) {
        SleepMs(PollMs);
        if (!Read(now, error)) return false;
    }
    return true;
}

bool FreeDosMachine::SettleLonger(bool* changed, std::string* error)
{
    GuestScreen now;
    if (!Read(&now, error)) return false;
    long long deadline = NowMs() + LongerBoundMs;
    while (now.Still(screen_) && NowMs() < deadline) {
        SleepMs(PollMs);
        if (!Read(&now, error)) return false;
    }
    *changed = !now.Still(screen_);
    return !*changed || Settle(error);
}

bool FreeDosMachine::SettleAfterKeys(std::string* error)
{
    GuestScreen now;
    return AwaitChange(&now, error) && Settle(error);
}

bool FreeDosMachine::SettleAfterCommand(std::string* error)
{
    GuestScreen now;
    if (!AwaitChange(&now, error)) return false;
    if (now.video == screen_.video) {
        GuestScreen newLine = now;
        long long deadline = NowMs() + CommandBoundMs;
        while (now.Still(newLine) && NowMs() < deadline) {
            SleepMs(PollMs);
            if (!Read(&now, error)) return false;
        }
    }
    return Settle(error);
}

bool FreeDosMachine::AwaitTicks(int n, std::string* error)
{
    GuestScreen now;
    if (!Read(&now, error)) return false;
    uint32_t start = now.Ticks();
    long long began = NowMs(), deadline = began + 5000 + 3LL * n * 55;
    while (TicksSince(start, now.Ticks()) < uint32_t(n)) {
        if (NowMs() > deadline) {
            *error = "the BIOS tick count advanced " + std::to_string(TicksSince(start, now.Ticks())) + " of " +
                     std::to_string(n) + " ticks in " + std::to_string(NowMs() - began) + " ms";
            return false;
        }
        SleepMs(PollMs);
        if (!Read(&now, error)) return false;
    }
    return true;
}

bool FreeDosMachine::ReadBda(std::vector<uint8_t>* bda, std::string* error)
{
    if (!qmp_.SavePhysical(BdaAddress, BdaSize, memFile_, error) || !ReadFile(memFile_, BdaSize, bda, error)) {
        Running(error);
        return false;
    }
    return true;
}

bool FreeDosMachine::AwaitBdaChange(const std::vector<uint8_t>& before, uint16_t offset, uint16_t mask,
                                    std::string* error)
{
    auto word = [offset](const std::vector<uint8_t>& b) { return uint16_t(b[offset] | b[offset + 1u] << 8); };
    long long deadline = NowMs() + KeyTakenBoundMs;
    std::vector<uint8_t> now;
    do {
        if (!ReadBda(&now, error)) return false;
        if ((word(now) ^ word(before)) & mask) return true;
        SleepMs(1);
    } while (NowMs() < deadline);
    return true;   // a key the guest did not store (a full buffer): the screen checks tell
}

bool FreeDosMachine::AwaitClearPrompt(int boundMs, std::string* error)
{
    long long deadline = NowMs() + boundMs, seenAt = NowMs();
    GuestScreen seen;
    for (;;) {
        if (!Settle(error)) return false;
        scenario::ScreenImage img = screen_.Image();
        // A screen that stands still with no disk operation, short of the
        // prompt, will not reach it (the kernel's disk set-up on IDE).
        if (!screen_.Still(seen)) {
            seen = screen_;
            seenAt = NowMs();
        } else if (NowMs() - seenAt > StallBoundMs) {
            *error = "the screen stood still short of the prompt for " + std::to_string(NowMs() - seenAt) + " ms:\n" +
                     img.Render();
            return false;
        }
        bool clear = img.cursorRow == 2 && img.cursorCol == 5;
        for (int row = 1; row <= img.rows && clear; ++row) {
            std::string text = img.RowText(row), want = row == 2 ? "C:\\>" : "";
            clear = text.compare(0, want.size(), want) == 0 &&
                    text.find_first_not_of(' ', want.size()) == std::string::npos;
        }
        if (clear) return true;
        if (NowMs() > deadline) {
            *error = "no clear screen with the prompt C:\\> on row 2 within " + std::to_string(boundMs) + " ms:\n" +
                     img.Render();
            return false;
        }
    }
}

std::string FreeDosMachine::LastLogLine() const
{
    std::ifstream f(workDir_ + "/resets.log");
    std::string line, last;
    while (std::getline(f, line))
        if (!line.empty()) last = line;
    return last;
}

std::string FreeDosMachine::Notes() const
{
    std::string log;
    if (!workDir_.empty()) {
        std::ifstream f(workDir_ + "/qemu.log");
        log.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    return notes_ + (log.empty() ? "" : "QEMU: " + log);
}

} // namespace freedos
