// The speaker and the pause, both on the 8254 timer. Channel 2 drives the
// speaker when bits 0 (gate) and 1 (data) of port 61h are set. The pause
// counts the input clocks (1193182 Hz) that channel 0 runs through, read by
// latching its count, so its length does not depend on the CPU's speed nor
// on interrupts being enabled. Channel 0 is left as the BIOS set it: the
// pause asks the timer which mode that is.
#include "console/console.h"
#include "platform/platform.h"

namespace {
constexpr uint32_t TimerHz = 1193182;
constexpr uint16_t Channel0 = 0x40;
constexpr uint16_t Channel2 = 0x42;
constexpr uint16_t TimerControl = 0x43;
constexpr uint16_t SpeakerPort = 0x61;   // bit 0 gate of channel 2, bit 1 speaker data

// The count of channel 0 as one latched value (control word 00h: channel 0,
// counter latch), low byte first.
uint16_t Channel0Count()
{
    uint16_t flags = SaveFlagsDisable();
    OutPort(TimerControl, 0x00);
    uint8_t low = InPort(Channel0);
    uint8_t high = InPort(Channel0);
    RestoreFlags(flags);
    return uint16_t(high << 8 | low);
}

// How far channel 0's count steps at each input clock. The BIOS leaves the
// channel counting the divisor 65536 down in mode 3 (square wave: by 2,
// twice a period) as IBM's does, or in mode 2 (rate generator: by 1, once a
// period) as SeaBIOS does; the tick rate is the same. The 8254's read-back
// command (11100010b: no count latched, the status of channel 0) gives the
// mode in bits 1-3, where modes 3 and 7 are the square wave.
uint8_t Channel0StepsPerClock()
{
    uint16_t flags = SaveFlagsDisable();
    OutPort(TimerControl, 0xE2);
    uint8_t status = InPort(Channel0);
    RestoreFlags(flags);
    return (status & 0x06) == 0x06 ? 2 : 1;
}
} // namespace

void ToneOn(uint16_t hz)
{
    if (hz <= 18) return;   // the divisor would not fit 16 bits
    uint16_t divisor = uint16_t(TimerHz / hz);
    OutPort(TimerControl, 0xB6);   // channel 2, low then high byte, mode 3 (square wave)
    OutPort(Channel2, uint8_t(divisor));
    OutPort(Channel2, uint8_t(divisor >> 8));
    OutPort(SpeakerPort, InPort(SpeakerPort) | 0x03);
}

void ToneOff() { OutPort(SpeakerPort, InPort(SpeakerPort) & 0xFC); }

void Beep(uint16_t hz, uint16_t ms)
{
    ToneOn(hz);
    PauseMs(ms);
    ToneOff();
}

// The count wraps every 27 ms in mode 3 and every 55 ms in mode 2; each
// poll is far shorter than that, so the difference of two counts, modulo
// 65536, is the steps between them.
void PauseMs(uint16_t ms)
{
    // ms * 1193.182 without a 64-bit product.
    uint32_t clocks = uint32_t(ms) * (TimerHz / 1000) + uint32_t(ms) * (TimerHz % 1000) / 1000;
    uint32_t steps = clocks * Channel0StepsPerClock();
    uint32_t counted = 0;
    uint16_t last = Channel0Count();
    while (counted < steps) {
        uint16_t now = Channel0Count();
        counted += uint16_t(last - now);
        last = now;
    }
}
