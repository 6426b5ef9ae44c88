// The smaller BIOS services.
#include "emu/bda.h"
#include "emu/machine.h"

namespace emu {

namespace {
void SetCarry(Regs& r, bool on) { r.flags = on ? uint16_t(r.flags | FlagCarry) : uint16_t(r.flags & ~FlagCarry); }
uint8_t Bcd(unsigned v) { return uint8_t((v / 10) << 4 | v % 10); }
} // namespace

void Machine::Int05(Regs&) { Write8(Linear(0x50, 0), 0); }   // print screen: done, nothing printed

void Machine::Int11(Regs& r) { r.ax = Bda16(bda::Equipment); }

void Machine::Int12(Regs& r) { r.ax = Bda16(bda::MemorySizeKb); }

void Machine::DiskCallBegins()
{
    ++diskCalls_;
    diskDone_ = timerPeriods_ + diskBusyTicks_;
}

// No disks are attached: reset and status succeed, transfers time out.
void Machine::Int13(Regs& r)
{
    bool transfer = r.ah == 0x02 || r.ah == 0x03;
    r.ah = transfer ? 0x80 : 0x00;
    SetCarry(r, transfer);
}

void Machine::Int14(Regs& r) { r.ax = 0x8000; }   // no serial port answers: timeout

void Machine::Int15(Regs& r)
{
    switch (r.ah) {
    case 0x4F: SetCarry(r, true); break;   // keyboard intercept: keep the scan code
    case 0x24: Int15A20(r); break;
    case 0x88: Int15ExtendedSize(r); break;
    default: r.ah = 0x86; SetCarry(r, true); break;   // not supported
    }
}

void Machine::Int17(Regs& r) { r.ah = 0x30; }   // printer: selected, out of paper

void Machine::Int1A(Regs& r)
{
    uint32_t ticks = Bda32(bda::TickCount);
    switch (r.ah) {
    case 0x00:   // tick count in CX:DX, AL the midnight flag (cleared by reading)
        r.cx = uint16_t(ticks >> 16);
        r.dx = uint16_t(ticks);
        r.al = Bda8(bda::Midnight);
        SetBda8(bda::Midnight, 0);
        break;
    case 0x01:
        SetBda32(bda::TickCount, uint32_t(r.cx) << 16 | r.dx);
        break;
    case 0x02: { // real-time clock, BCD, following the tick count
        uint64_t s = uint64_t(ticks) * 65536 / PitHz;
        r.ch = Bcd(unsigned(s / 3600 % 24));
        r.cl = Bcd(unsigned(s / 60 % 60));
        r.dh = Bcd(unsigned(s % 60));
        r.dl = 0;
        SetCarry(r, false);
        break;
    }
    case 0x04:   // date: 1 January 2000
        r.cx = 0x2000;
        r.dx = 0x0101;
        SetCarry(r, false);
        break;
    default:
        SetCarry(r, true);
        break;
    }
}

void Machine::Int25(Regs& r)   // and 26h: no disk to read or write
{
    r.ax = 0x8002;
    SetCarry(r, true);
}

} // namespace emu
