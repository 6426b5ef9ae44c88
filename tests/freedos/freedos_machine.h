// FreeDOS under QEMU as a machine of the scenarios: QEMU (SeaBIOS, a VGA,
// 16 MB, no network, no display) boots a copy of the FreeDOS floppy with
// the setup's CONFIG.SYS and finds the build's .COM files on drive C. The
// driver speaks QMP to it: key events in (input-send-event, one per press
// and per release), video memory and the BIOS data area out (pmemsave), so
// the screen, the cursor and the tick count are read exactly, with no font
// in between.
//
// The guest never halts (DOS and FreeCOM poll the keyboard), so idle is read
// from the screen: a screen has settled when video memory, cursor position
// and cursor shape have held still, and the disks have not been touched,
// over QuietTicks timer ticks of the guest's own clock. A QEMU that the host
// starves runs its timer late too, so the measure stretches with it; a
// program being loaded reads the disk all the while.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/dosbox/driver/image.h"
#include "tests/freedos/guest_screen.h"
#include "tests/freedos/qmp.h"
#include "tests/freedos/setups.h"

namespace freedos {

struct MachineOptions {
    std::string comDir;       // the build folder: ORBISTRA.COM and the fixtures
    std::string freedosDir;   // FREEDOS.IMG, HIMEMX.EXE, JEMM386.EXE
    const Setup* setup = nullptr;
    // A boot floppy of its own, booted as it is (the release's): the start
    // is then its settled screen with a prompt, not a clear C:\> screen.
    std::string floppy;
    bool verbose = false;
};

class FreeDosMachine {
public:
    FreeDosMachine() = default;
    FreeDosMachine(const FreeDosMachine&) = delete;
    FreeDosMachine& operator=(const FreeDosMachine&) = delete;
    ~FreeDosMachine() { Stop(); }

    // Makes the disks, starts QEMU and waits for the prompt on a clear screen.
    bool Start(const MachineOptions& options, std::string* error);
    void Stop();

    // One key event of a scan code of set 1 (`extended`: the E0h key),
    // followed by the pause a key needs (KeyGapMs).
    bool SendKey(uint8_t scan, bool extended, bool down, std::string* error);

    // Takes the diskette out of drive A: (the boot floppy: FreeCOM and the
    // kernel stay in memory, the programs are on C:).
    bool EjectFloppy(std::string* error);

    // The guest's screen and BIOS data area as they are now.
    bool Read(GuestScreen* now, std::string* error);
    // Waits until the screen holds still and makes it the current one.
    bool Settle(std::string* error);
    // After keys: waits for the screen to change from the current one (at
    // most ChangeTicks of the guest's clock: a key may change nothing),
    // then settles.
    bool SettleAfterKeys(std::string* error);
    // Waits up to LongerBoundMs for the settled screen to change (a
    // program that works on the CPU alone for a while looks settled on a
    // busy host) and settles again; `changed` says whether it did.
    bool SettleLonger(bool* changed, std::string* error);
    // After the Enter of a command line: as SettleAfterKeys, but when the
    // first change is only the Enter's new line (the cells as before, the
    // cursor moved), waits for what comes next (at most CommandBoundMs)
    // before it settles: between the Enter and the program's first disk
    // read or output, the shell works on the CPU alone, long enough on a
    // loaded host for a screen to look settled.
    bool SettleAfterCommand(std::string* error);
    // Waits until the BIOS tick count has advanced by `n`.
    bool AwaitTicks(int n, std::string* error);
    // The BIOS data area alone, as it is now.
    bool ReadBda(std::vector<uint8_t>* bda, std::string* error);
    // Waits until the BIOS data area differs from `before` at `offset`
    // under `mask` (a shift key's flag, the keyboard buffer's tail), at most
    // KeyTakenBoundMs; false only when the guest could not be read.
    bool AwaitBdaChange(const std::vector<uint8_t>& before, uint16_t offset, uint16_t mask, std::string* error);
    // Waits for the prompt C:\> alone on row 2 of a clear screen with the
    // cursor behind it, at most `boundMs`.
    bool AwaitClearPrompt(int boundMs, std::string* error);
    // Waits for a settled screen with the cursor behind a prompt ("A:\>"),
    // as a floppy's own AUTOEXEC.BAT leaves it, at most `boundMs`.
    bool AwaitPrompt(int boundMs, std::string* error);

    const GuestScreen& Screen() const { return screen_; }
    // The display as QEMU renders it now (QMP screendump): the cells drawn
    // from the character generator's font, 9 or 8 pixels wide.
    bool Picture(dosbox::Image* image, std::string* error);
    // Anything odd the waits saw, and QEMU's own output.
    std::string Notes() const;
    // The guest reset itself in the firmware's own 32-bit code, where
    // nothing of DOS or its programs runs (see Stopped), or a screen that
    // did not settle found it held there.
    bool FirmwareFault() const { return !firmwareEnd_.empty(); }
    // How: "a triple fault", or the CPU held there.
    const std::string& FirmwareEnd() const { return firmwareEnd_; }

private:
    // Makes the disks afresh, starts QEMU and waits for the prompt.
    bool Boot(std::string* error);
    bool Running(std::string* error);
    // Waits for the screen to differ from the settled one, at most
    // ChangeTicks (keys may change nothing); `now` is the screen then.
    bool AwaitChange(GuestScreen* now, std::string* error);
    // True when the guest has reset itself and QEMU holds it stopped; the
    // error then says so, with its registers.
    bool Stopped(std::string* error);
    // True when the CPU stays in the firmware's 32-bit code over
    // FirmwareSamples samples; `registers` is the last.
    bool HeldInFirmware(std::string* registers);
    // QEMU's "info registers" (the answer as QMP gives it).
    std::string Registers();
    // The last line of QEMU's -d log ("Triple fault" after one).
    std::string LastLogLine() const;

    MachineOptions options_;
    std::string workDir_, memFile_;
    pid_t qemu_ = -1;
    Qmp qmp_;
    GuestScreen screen_;
    std::string notes_;
    std::string firmwareEnd_;   // empty while the firmware has not ended a run
};

// The settling measures, in ticks of the guest's timer (18.2 a second) and ms.
constexpr int QuietTicks = 4;        // unchanged over this many ticks: settled
constexpr int QuietMinMs = 250;      // and at least this long on the host
constexpr int ChangeTicks = 12;      // how long keys may take to change the screen
constexpr int ChangeBoundMs = 4000;  // the same on the host, should the guest's timer stop
constexpr int CommandBoundMs = 5000; // the shell's first sign after a command line's Enter
constexpr int FrozenMs = 3000;       // a tick count standing still this long: the guest hangs
constexpr int FirmwareSamples = 5;   // CPU samples that tell a guest held in the firmware's code
constexpr int FirmwareSampleMs = 250;
constexpr int SettleBoundMs = 20000; // a screen that has not settled by then fails the step
constexpr int LongerBoundMs = 3000;  // after a failed check: how long a late change is waited for
constexpr int PollMs = 10;           // between two reads of the guest
constexpr int KeyTakenBoundMs = 400; // how long the guest's INT 9 may take over a key
constexpr int KeyGapMs = 5;          // after each key event (0-2 ms lost shifted letters)
// Runs of one file or one measurement, when the firmware ends a run.
constexpr int FirmwareFaultRuns = 4;

} // namespace freedos
