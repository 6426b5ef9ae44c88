// Drive A: and DOS's critical error. A create or open on A: without its
// diskette cannot be done: DOS sets its critical-error flag (ErrorMode),
// lowers InDOS, so that the handler may use the console functions 01h-0Ch
// (which raise it again, and call the idle interrupt 28h while they wait),
// and asks interrupt 24h; the answer retries the drive, fails the call
// (error 53h) or ends the program. The ROM (emu/rom/rom.S, dos_drive)
// runs these steps; the prompt's own handler (critical_24) writes the
// question as COMMAND does and reads the answer.
#include <cctype>
#include "emu/dos.h"
#include "emu/machine.h"
#include "emu/rom/traps.h"

namespace emu {

namespace {
constexpr uint16_t RomDriveADevice = 0x20C;   // the ROM's word: drive A:'s device header
constexpr uint8_t AnswerIgnore = 0, AnswerRetry = 1, AnswerAbort = 2, AnswerFail = 3;
// Interrupt 24h's AH: bits 1-2 the area (2: the directory), then what may be answered.
constexpr uint8_t AreaDirectory = 0x04, MayFail = 0x08, MayRetry = 0x10, MayIgnore = 0x20;
constexpr uint16_t ErrorNotReady = 0x0002;        // DI: the driver's error
constexpr uint16_t CallFailedByHandler = 0x0053;  // the call's error after Fail
constexpr uint16_t DriveNotReady = 0x0015;        // the same without a handler to ask

void Fail(Regs& r, uint16_t error)
{
    r.ax = error;
    r.flags |= FlagCarry;
}
} // namespace

bool Dos::NamesDriveA(const Regs& r) const
{
    uint32_t path = Linear(r.ds, r.dx);
    return std::toupper(m_.Read8(path)) == 'A' && m_.Read8(path + 1) == ':';
}

bool Dos::DriveReady(Regs& r)
{
    failAnswered_ = false;
    if (disketteIn_ || !NamesDriveA(r)) return true;
    // DOS 2 knows no Fail and offers Ignore; from 3.00 on the open offers Fail.
    criticalAllowed_ = major_ >= 3 ? uint8_t(MayRetry | MayFail) : uint8_t(MayRetry | MayIgnore);
    SetCriticalError(1);
    LeaveDos();
    r.ah = uint8_t(AreaDirectory | criticalAllowed_);
    r.al = 0;   // drive A:
    r.di = ErrorNotReady;
    r.bp = ROM_SEGMENT;
    r.si = m_.Read16(Linear(ROM_SEGMENT, RomDriveADevice));
    return false;
}

bool Dos::CriticalAnswer(const Regs& r, CpuFrame* frame)
{
    SetCriticalError(0);
    if (r.al == AnswerAbort) {
        Terminate(0, 2, 0, frame);
        return false;
    }
    EnterDos();
    if (r.al == AnswerRetry) return true;
    failAnswered_ = true;   // Fail, or Ignore where DOS 2 offers it
    return false;
}

void Dos::CreateOrOpen(Regs& r)
{
    if (failAnswered_) {
        failAnswered_ = false;
        Fail(r, CallFailedByHandler);
    } else if (!disketteIn_ && NamesDriveA(r)) {
        Fail(r, DriveNotReady);   // served without the CPU: no handler to ask
    } else {
        Fail(r, r.ah == 0x3C ? 3 : 2);
    }
}

std::string Dos::CriticalQuestion() const
{
    std::string q = "Abort, Retry";
    if (criticalAllowed_ & MayIgnore) q += ", Ignore";
    if (criticalAllowed_ & MayFail) q += ", Fail";
    return q + "?";
}

void Dos::AskCriticalQuestion()
{
    WriteText("\r\nNot ready reading drive A\r\n" + CriticalQuestion());
}

bool Dos::CriticalKey(Regs& r)
{
    int key = std::toupper(r.al);
    int answer = key == 'A' ? AnswerAbort
               : key == 'R' ? AnswerRetry
               : key == 'F' && (criticalAllowed_ & MayFail) ? AnswerFail
               : key == 'I' && (criticalAllowed_ & MayIgnore) ? AnswerIgnore
               : -1;
    WriteText("\r\n");
    if (answer < 0) {
        WriteText(CriticalQuestion());
        return false;
    }
    r.al = uint8_t(answer);
    return true;
}

} // namespace emu
