// The 8254 timer and the speaker behind it.
//
// Channel 0 drives IRQ 0. The BIOS leaves it with divisor 65536, 18.2
// ticks a second, in mode 3 (square wave; the machine setting timerMode
// says 2 for a BIOS such as SeaBIOS that leaves the rate generator): in
// mode 3 the count goes down by 2 at each input clock and runs through
// twice in a period, in mode 2 by 1 and once. A program may set another
// divisor (a game's 1 kHz); the ticks follow it. Channel 2 feeds the
// speaker when port 61h bits 0 (gate) and 1 (speaker data) are both set.
// Counts are read back by latching them with a control word on port 43h
// (or the 8254's read-back command) and reading port 40h-42h, LSB first.
#include "emu/machine.h"

namespace emu {

namespace {
constexpr uint64_t Never = ~uint64_t(0);
bool Periodic(uint8_t mode) { return mode == 2 || mode == 3; }
} // namespace

uint64_t Machine::ClocksToNextTick() const { return nextTick_ == Never ? Never : nextTick_ - clock_; }

void Machine::AdvanceClock(uint64_t clocks)
{
    uint64_t target = clock_ + clocks;
    while (nextTick_ <= target) {
        clock_ = nextTick_;
        const PitChannel& c = pit_[0];
        nextTick_ = Periodic(c.mode) ? nextTick_ + c.reload : Never;
        ++timerPeriods_;
        if (cpuAttached_)
            RaiseIrq(0);
        else
            TimerTick();
    }
    clock_ = target;
}

uint16_t Machine::PitCount(const PitChannel& c) const
{
    uint64_t e = clock_ - c.start;
    switch (c.mode) {
    case 3: {
        // An even divisor N: N, N-2, ... 2 in each half of the period. An
        // odd one, as the 8254 counts it: N-1 down to 0 in the high half of
        // (N+1)/2 clocks, N-1 down to 2 in the low half of (N-1)/2.
        uint32_t p = uint32_t(e % c.reload);
        if (c.reload % 2) {
            uint32_t high = (c.reload + 1) / 2;
            return uint16_t(c.reload - 1 - 2 * (p < high ? p : p - high));
        }
        return uint16_t(c.reload - 2 * (p % (c.reload / 2)));
    }
    case 2: return uint16_t(c.reload - e % c.reload);
    default: return uint16_t(c.reload - e);   // counts on through 0 (one-shot modes)
    }
}

bool Machine::PitOutput(const PitChannel& c) const
{
    uint64_t e = clock_ - c.start;
    switch (c.mode) {
    case 3: return e % c.reload < (c.reload + 1) / 2;
    case 2: return e % c.reload != c.reload - 1;
    default: return e >= c.reload;
    }
}

void Machine::PitLatch(PitChannel& c)
{
    if (&c == &pit_[0] && !cpuAttached_) AdvanceClock(HostLatchClocks);
    if (c.latched) return;   // a second latch before the read keeps the first
    c.latched = true;
    c.latch = PitCount(c);
    c.readHigh = false;
}

uint8_t Machine::PitIn(uint16_t port)
{
    if (port == 0x43) return 0xFF;   // the control register cannot be read
    PitChannel& c = pit_[port - 0x40];
    if (c.statusLatched) {
        c.statusLatched = false;
        return c.status;
    }
    uint16_t value = c.latched ? c.latch : PitCount(c);
    uint8_t b;
    switch (c.access) {
    case 1: b = uint8_t(value); c.latched = false; break;
    case 2: b = uint8_t(value >> 8); c.latched = false; break;
    default:
        b = c.readHigh ? uint8_t(value >> 8) : uint8_t(value);
        if (c.readHigh) c.latched = false;
        c.readHigh = !c.readHigh;
        break;
    }
    return b;
}

void Machine::PitOut(uint16_t port, uint8_t v)
{
    if (port == 0x43) {
        int sel = v >> 6;
        if (sel == 3) {   // read-back: bit 5 clear latches counts, bit 4 clear latches status
            for (int ch = 0; ch < 3; ++ch) {
                if (!(v & (2 << ch))) continue;
                PitChannel& c = pit_[ch];
                if (!(v & 0x20)) PitLatch(c);
                if (!(v & 0x10) && !c.statusLatched) {
                    c.statusLatched = true;
                    c.status = uint8_t((PitOutput(c) ? 0x80 : 0) | c.access << 4 | c.mode << 1);
                }
            }
            return;
        }
        PitChannel& c = pit_[sel];
        uint8_t access = (v >> 4) & 3;
        if (access == 0) {   // counter latch command
            PitLatch(c);
            return;
        }
        uint8_t mode = (v >> 1) & 7;
        c.mode = mode > 5 ? uint8_t(mode - 4) : mode;
        c.access = access;
        c.writeHigh = false;
        c.latched = false;
        c.readHigh = false;
        return;
    }
    int ch = port - 0x40;
    PitChannel& c = pit_[ch];
    uint16_t value;
    switch (c.access) {
    case 1: value = v; break;
    case 2: value = uint16_t(v << 8); break;
    default:
        if (!c.writeHigh) {
            c.pendingLow = v;
            c.writeHigh = true;
            return;
        }
        c.writeHigh = false;
        value = uint16_t(v << 8 | c.pendingLow);
        break;
    }
    c.reload = value ? value : 65536;
    c.start = clock_;
    if (ch == 0) nextTick_ = clock_ + c.reload;
    if (ch == 2) SpeakerUpdate();
}

// A tone starts when the speaker is connected to a running channel 2 and
// ends when it is disconnected or retuned; its length is virtual time.
void Machine::SpeakerUpdate()
{
    const PitChannel& c = pit_[2];
    bool on = (port61_ & 3) == 3 && c.mode == 3;
    uint32_t hz = uint32_t((PitHz + c.reload / 2) / c.reload);
    if (toneOn_ && (!on || hz != toneHz_)) {
        uint64_t clocks = clock_ - toneStart_;
        if (clocks) tones_.push_back({toneHz_, uint32_t((clocks * 1000 + PitHz / 2) / PitHz)});
        toneOn_ = false;
    }
    if (on && !toneOn_) {
        toneOn_ = true;
        toneHz_ = hz;
        toneStart_ = clock_;
    }
}

} // namespace emu
