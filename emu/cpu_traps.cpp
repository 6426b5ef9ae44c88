// The ROM's traps into the machine's services (see emu/rom/rom.S).
#include <unicorn/unicorn.h>
#include "emu/cpu.h"
#include "emu/machine.h"
#include "emu/rom/traps.h"

namespace emu {

namespace {
constexpr uint32_t StatusFlags = 0x08D5;   // OF SF ZF AF PF CF
// A service that ends the running program rewrites its copy of the frame, so a change in any of
// the four values tells the caller that control must go elsewhere.
bool SameFrame(const CpuFrame& a, const CpuFrame& b) { return a.cs == b.cs && a.ip == b.ip && a.ss == b.ss && a.sp == b.sp; }
} // namespace

// Works on copies of the registers and frame. Cases that break have only the registers written
// back at the end; those that may move the frame write both themselves and return early.
void Cpu::Trap(uint8_t kind, uint8_t arg)
{
    Regs r = GetRegs();
    CpuFrame f = GetFrame();
    Dos& dos = m_.DosServices();
    uint32_t live = r.eflags;
    auto setZero = [&](bool on) { r.eflags = on ? (r.eflags | FlagZero) : (r.eflags & ~uint32_t(FlagZero)); };

    switch (kind) {
    case TRAP_SERVICE: {
        // The caller's flags are in the interrupt frame: the service sees
        // them, and its status flags go back there for the IRET.
        uint32_t saved = Linear(f.ss, uint16_t(f.sp + 4));
        // An interrupt pushes FLAGS, CS and IP, so from SP up lie IP at +0, CS at +2 and FLAGS at
        // +4. The 16-bit cast makes the offset wrap inside the stack segment.
        uint16_t stacked = m_.Read16(saved);
        r.eflags = (live & 0xFFFF0000u) | stacked;
        CpuFrame before = f;
        if (arg == 0x21)
            dos.Int21(r, &f);
        else if (arg == 0x20)
            dos.Int20(r, &f);
        else
            m_.Interrupt(arg, r);
        if (!SameFrame(before, f)) {   // the program ended: on to its parent
            Note(Event::Ended, dos.LastExit().code);
            r.eflags = live;
            SetRegs(r);
            SetFrame(f);
            watch_.clear();
            stopAfterTrap_ = true;
            return;
        }
        // Only status flags pass back. With 0246h stacked and 0047h from the service, 0202h |
        // 0045h gives 0247h: carry is now set, and the interrupt flag stays on though the
        // service's value lacks it.
        m_.Write16(saved, uint16_t((stacked & ~StatusFlags) | (r.flags & StatusFlags)));
        r.eflags = live;
        break;
    }
    case TRAP_SERVICE_LIVE:
        m_.Interrupt(arg, r);
        // Here the status flags go straight into the CPU's register, not into a stacked copy; all
        // other bits stay as they were.
        r.eflags = (live & ~StatusFlags) | (r.eflags & StatusFlags);
        break;
    case TRAP_XMS:
        m_.XmsCall(r);
        break;
    case TRAP_KEY_WAIT: {
        // Bit 4 of AH tells the extended keyboard functions from the old ones: 10h has it, 00h
        // does not.
        bool extended = r.ah & 0x10;
        bool have = m_.KeyAvailable(extended);
        if (have)
            r.ax = m_.TakeKey(extended);
        else {
            m_.NoteEmptyKeyRead();
            halted_ = true;
        }
        // ZF=1 means a key was taken into AX; with ZF=0, AX is unchanged and the CPU halts.
        setZero(have);
        break;
    }
    case TRAP_IDLE:
        if (!m_.KeyAvailable(true)) halted_ = true;
        break;
    case TRAP_KEY_SCAN:
        m_.KeyboardScanCode(r.al);
        break;
    case TRAP_TICK:
        m_.TimerTick();
        break;
    case TRAP_DISK_BEGIN:
        m_.DiskCallBegins();
        break;
    case TRAP_DISK_WAIT: {
        bool busy = m_.DiskStillBusy();
        if (busy) halted_ = true;
        setZero(!busy);
        break;
    }
    case TRAP_EMS_BEGIN:
        // ZF is the inverse of the result here: set when CallBegins returns false.
        setZero(!m_.ExpandedMemory().CallBegins());
        break;
    case TRAP_EMS_WAIT: {
        bool busy = m_.ExpandedMemory().StillBusy();
        if (busy) halted_ = true;
        setZero(!busy);
        break;
    }
    case TRAP_LINE_BEGIN:
        setZero(dos.InputBegin(r));
        break;
    case TRAP_LINE_KEY:
        setZero(dos.InputKey(r.ax));
        break;
    case TRAP_LINE_END:
        dos.InputEnd(r);
        break;
    case TRAP_DRIVE_ENTER:
        dos.DriveCallBegin();
        break;
    case TRAP_DRIVE_READY:
        setZero(dos.DriveReady(r));
        break;
    case TRAP_CRITICAL_END: {
        CpuFrame before = f;
        bool retry = dos.CriticalAnswer(r, &f);
        if (!SameFrame(before, f)) {   // Abort: the program ended, on to its parent
            Note(Event::Ended, dos.LastExit().code);
            SetRegs(r);
            SetFrame(f);
            watch_.clear();
            stopAfterTrap_ = true;
            return;
        }
        // ZF=0 asks for the drive to be tried again; ZF=1 means no retry.
        setZero(!retry);
        break;
    }
    case TRAP_DRIVE_LEAVE:
        dos.DriveCallEnd();
        break;
    case TRAP_CRITICAL_ASK:
        dos.AskCriticalQuestion();
        break;
    case TRAP_CRITICAL_KEY:
        setZero(dos.CriticalKey(r));
        break;
    case TRAP_SHELL_PROMPT:
    case TRAP_SHELL_EXEC:
    case TRAP_SHELL_RETURN:
        // The hook may change both registers and frame, so both are written back.
        if (shellTrap) shellTrap(kind, r, f);
        SetRegs(r);
        SetFrame(f);
        stopAfterTrap_ = true;
        return;
    case TRAP_FAULT:
        if (arg == 0x00) {   // divide error: DOS's answer
            Note(Event::DivideOverflow, 0);
            dos.WriteText("\r\nDivide overflow\r\n");
            dos.Abort(&f);
            SetRegs(r);
            SetFrame(f);
            stopAfterTrap_ = true;
            return;
        }
        // Registers and frame are not written back, so the CPU keeps the state it trapped with.
        SetFault("exception " + std::to_string(arg) + " with no handler, from the interrupt frame at "
                 + std::to_string(f.ss) + ":" + std::to_string(f.sp));
        return;
    case TRAP_IRQ_EOI:
        // Sends the non-specific end-of-interrupt command to the first interrupt controller.
        m_.PortOut(0x20, 0x20);
        break;
    default:
        SetFault("unknown trap " + std::to_string(kind));
        return;
    }
    SetRegs(r);
}

} // namespace emu
