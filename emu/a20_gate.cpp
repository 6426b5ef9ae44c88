// The A20 gate. Address line 20 is held low while the gate is off, so
// linear addresses from 1 MiB wrap to 0 as on an 8086 (FFFF:0010 is
// 0000:0000); on, FFFF:0010 to FFFF:FFFF reach the HMA. The chipset ORs two
// latches into the line: bit 1 of the "fast A20" port 92h and bit 1 of the
// keyboard controller's output port (written with command D1h, read with
// D0h; keyboard_controller.cpp). A PS/2 BIOS switches it with interrupt 15h
// AX=2400h (off), 2401h (on), 2402h (state in AL) and 2403h (the ways it
// knows, in BX). Which of the three ways work is a machine setting, so that
// a program can be shown falling back from one to the next.
#include "emu/machine.h"

namespace emu {

namespace {
void SetCarry(Regs& r, bool on) { r.flags = on ? uint16_t(r.flags | FlagCarry) : uint16_t(r.flags & ~FlagCarry); }
} // namespace

void Machine::SetA20Latches(bool fast, bool kbc)
{
    bool was = A20();
    a20Fast_ = fast;
    a20Kbc_ = kbc;
    if (A20() != was && a20Changed) a20Changed(a20ChangedCtx);
}

// The BIOS and the XMS driver: on through port 92h where the machine has it,
// else through the keyboard controller (a BIOS with neither reaches the
// gate through its chipset, which this machine keeps in the first latch);
// off through both, so that neither holds the line.
void Machine::SetA20(bool on)
{
    if (!on) return SetA20Latches(false, false);
    bool kbcOnly = (config_.a20Ways & A20Kbc) && !(config_.a20Ways & A20Port92);
    SetA20Latches(a20Fast_ || !kbcOnly, a20Kbc_ || kbcOnly);
}

void Machine::Int15A20(Regs& r)
{
    if (!(config_.a20Ways & A20Bios) || r.al > 3) {
        r.ah = 0x86;   // function not supported
        SetCarry(r, true);
        return;
    }
    switch (r.al) {
    case 0x00: SetA20(false); break;
    case 0x01: SetA20(true); break;
    case 0x02: r.al = A20() ? 1 : 0; break;
    case 0x03:   // bit 0 the keyboard controller, bit 1 port 92h
        r.bx = uint16_t(((config_.a20Ways & A20Kbc) ? 1 : 0) | ((config_.a20Ways & A20Port92) ? 2 : 0));
        break;
    }
    r.ah = 0;
    SetCarry(r, false);
}

} // namespace emu
