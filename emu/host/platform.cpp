// The machine primitives of platform/platform.h over the emulated machine:
// the host build of the program's portable code runs on it.
#include <cstring>
#include "emu/host/host_machine.h"
#include "platform/platform.h"

namespace host {
// The machine is built on the first call, and its constructor resets it to the default
// configuration. Later calls share that machine, so its state lasts until a Reset.
emu::Machine& TheMachine()
{
    static emu::Machine machine;
    return machine;
}
} // namespace host

namespace {
// Indexed by vector; an empty entry leaves the vector to the machine. Machine::Reset does not
// touch this table.
host::InterruptHandler hooked[256];
}

void host::HookInterrupt(uint8_t vector, InterruptHandler handler) { hooked[vector] = std::move(handler); }

namespace {
uint16_t interruptFlags = FlagInterrupt;
emu::Machine& M() { return host::TheMachine(); }
} // namespace

void InitRegs(Regs& r)
{
    std::memset(&r, 0, sizeof r);
    r.ds = r.es = host::ProgramSegment;
    r.eflags = FlagInterrupt;
}

void intcall(uint8_t vector, const Regs& in, Regs* out)
{
    // Working on a copy keeps `in` unchanged for the handler's whole run and lets `out` be the
    // same block; a null `out` drops the results.
    Regs r = in;
    if (hooked[vector])
        hooked[vector](r);
    else
        M().Interrupt(vector, r);
    if (out) *out = r;
}

// Above 1 MiB (segment FFFFh) the HMA or, A20 off, the wrap to 0.
uint8_t PeekByte(uint16_t seg, uint16_t off) { return M().GatedRead8(emu::Linear(seg, off)); }
uint16_t PeekWord(uint16_t seg, uint16_t off)
{
    uint32_t at = emu::Linear(seg, off);
    // Each byte passes the A20 gate by itself: at FFFFh:000Fh the low byte is at FFFFFh, the high
    // one at 100000h, in the HMA or wrapped to 0.
    return uint16_t(M().GatedRead8(at) | M().GatedRead8(at + 1) << 8);
}
void PokeByte(uint16_t seg, uint16_t off, uint8_t v) { M().GatedWrite8(emu::Linear(seg, off), v); }
void PokeWord(uint16_t seg, uint16_t off, uint16_t v)
{
    uint32_t at = emu::Linear(seg, off);
    M().GatedWrite8(at, uint8_t(v));
    M().GatedWrite8(at + 1, uint8_t(v >> 8));
}

// Offsets wrap within the segment, as real-mode string instructions do.
void FarRead(void* dst, uint16_t seg, uint16_t off, uint16_t n)
{
    auto* d = static_cast<uint8_t*>(dst);
    for (uint16_t i = 0; i < n; ++i) d[i] = PeekByte(seg, uint16_t(off + i));
}

void FarWrite(uint16_t seg, uint16_t off, const void* src, uint16_t n)
{
    auto* s = static_cast<const uint8_t*>(src);
    for (uint16_t i = 0; i < n; ++i) PokeByte(seg, uint16_t(off + i), s[i]);
}

void FarMove(uint16_t dseg, uint16_t doff, uint16_t sseg, uint16_t soff, uint16_t n)
{
    // The whole source is read before the first write, so overlapping ranges copy correctly in
    // either direction.
    std::vector<uint8_t> tmp(n);
    FarRead(tmp.data(), sseg, soff, n);
    FarWrite(dseg, doff, tmp.data(), n);
}

uint8_t InPort(uint16_t port) { return M().PortIn(port); }
void OutPort(uint16_t port, uint8_t v) { M().PortOut(port, v); }

void DisableInterrupts() { interruptFlags &= uint16_t(~FlagInterrupt); }
void EnableInterrupts() { interruptFlags |= FlagInterrupt; }

uint16_t SaveFlagsDisable()
{
    // The earlier state is taken before disabling, so in nested pairs only the outermost
    // RestoreFlags turns interrupts on again.
    uint16_t f = interruptFlags;
    DisableInterrupts();
    return f;
}

void RestoreFlags(uint16_t flags) { interruptFlags = flags; }

uint16_t OwnSegment() { return host::ProgramSegment; }

uint16_t NearOffset(const void* p) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p)); }

// The exception unwinds the caller's stack, so destructors run on the way to whoever catches it.
void TerminateProcess(uint8_t code) { throw host::ProgramEnded{code}; }
