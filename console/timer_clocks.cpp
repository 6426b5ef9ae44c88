// Time on the 8254's channel 0, counted in its input clocks (1193182 Hz),
// whatever the CPU's speed, with interrupts on or off, and whatever divisor
// the running program has set: a game or a music player runs the channel
// at a small divisor (1193: 1 kHz) and calls the BIOS's tick only now and
// then, so neither the tick count nor a wrap of the whole 16-bit count
// measures time. The channel is read as it is, never set: its divisor
// cannot be read back, and it belongs to the program.
//
// The count goes down to each reload: by 1 a clock in mode 2 (once a
// period, as SeaBIOS leaves it), by 2 in mode 3 (twice a period, as IBM's
// BIOS leaves it); the read-back status gives the mode. Between two polls
// the count went down from the last value to the new one, or, when the new
// one is higher, down from the last to 0 and again from the reload value
// to the new one. The reload value is the highest count seen: the first
// poll after a reload finds the count just below it, the polls fall at
// other moments of each period, and after a few periods the highest is
// within a few steps of the divisor, so a reload loses those few steps:
// the wait runs long by as many steps a period (some 0.1% at 1 kHz with
// polls at a fixed rhythm), never short. A poll must come at least once in
// each run of the count down (half a period in mode 3): an interrupt
// handler that keeps the CPU longer than that between two polls makes the
// wait longer by the runs missed.
#include "console/console.h"
#include "platform/platform.h"
#include "platform/ports.h"

namespace {
constexpr uint8_t LatchCount = 0x00;    // channel 0, counter latch: the count, low byte first
constexpr uint8_t ReadStatus = 0xE2;    // read-back 11100010b: no count latched, the status of channel 0

// What channel 0 gives after a command to the timer: the two bytes of the
// latched count, or the one byte of its status. Interrupts are off from the
// command to the last byte, so that no handler's own access to the channel
// comes between.
uint16_t Channel0After(uint8_t command)
{
    uint16_t flags = SaveFlagsDisable();
    OutPort(PIT_CONTROL, command);
    uint16_t value = InPort(PIT_CHANNEL0);
    if (command == LatchCount) value = uint16_t(value | InPort(PIT_CHANNEL0) << 8);
    RestoreFlags(flags);
    return value;
}

uint16_t Channel0Count() { return Channel0After(LatchCount); }

// Whether the count steps by 2 at each input clock (else by 1): the status
// gives the mode in bits 1-3, where modes 3 and 7 are the square wave.
bool Channel0StepsByTwo() { return (Channel0After(ReadStatus) & 0x06) == 0x06; }
} // namespace

extern "C" void WaitTimerClocks(uint32_t clocks)
{
    uint32_t left = clocks << Channel0StepsByTwo();
    uint16_t last = Channel0Count();
    uint16_t top = last;
    while (int32_t(left) > 0) {
        uint16_t now = Channel0Count();
        if (now > top) top = now;
        uint16_t steps = uint16_t(last - now);   // last + top - now when the count was reloaded
        if (now > last) steps = uint16_t(steps + top);
        left -= steps;
        last = now;
    }
}
