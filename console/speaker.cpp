// The speaker and the pause, both on the 8254 timer. Channel 2 drives the
// speaker when bits 0 (gate) and 1 (data) of port 61h are set. The pause
// counts the input clocks (1193182 Hz) that channel 0 runs through
// (WaitTimerClocks, timer_clocks.cpp, the kernel's too), so its length does
// not depend on the CPU's speed, on interrupts being enabled, nor on the
// divisor a program has set for channel 0.
#include "console/console.h"
#include "platform/platform.h"

namespace {
constexpr uint32_t TimerHz = 1193182;
constexpr uint16_t Channel2 = 0x42;
constexpr uint16_t TimerControl = 0x43;
constexpr uint16_t SpeakerPort = 0x61;   // bit 0 gate of channel 2, bit 1 speaker data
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

void PauseMs(uint16_t ms)
{
    // ms * 1193.182 without a 64-bit product.
    WaitTimerClocks(uint32_t(ms) * (TimerHz / 1000) + uint32_t(ms) * (TimerHz % 1000) / 1000);
}
