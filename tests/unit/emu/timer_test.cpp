// The machine's timer, tick count and speaker without a CPU.
#include <gtest/gtest.h>
#include "emu/bda.h"
#include "emu/machine.h"

namespace {
using emu::Machine;

// LSB, then MSB.
uint16_t ReadCount(Machine& m, uint16_t port)
{
    uint8_t lo = m.PortIn(port);
    uint8_t hi = m.PortIn(port);
    return uint16_t(lo | hi << 8);
}

uint16_t LatchChannel0(Machine& m)
{
    m.PortOut(0x43, 0x00);
    return ReadCount(m, 0x40);
}

TEST(Timer, Channel0CountsDownByTwoInModeThree)
{
    Machine m;
    m.AttachCpu(true);   // no time passes on a latch
    m.AdvanceClock(100);
    EXPECT_EQ(LatchChannel0(m), uint16_t(65536 - 200));
    m.AdvanceClock(32768 - 100 + 5);   // into the second half of the period
    EXPECT_EQ(LatchChannel0(m), uint16_t(65536 - 10));
    // A latch holds the count until it has been read.
    m.PortOut(0x43, 0x00);
    m.AdvanceClock(50);
    EXPECT_EQ(ReadCount(m, 0x40), 65536 - 10);
}

// SeaBIOS leaves channel 0 in mode 2: the count goes down by 1 a clock,
// from 65536 (read as 0) to 1, once a period, and the ticks come as often.
TEST(Timer, Channel0LeftInModeTwoCountsDownByOne)
{
    Machine m;
    emu::MachineConfig config;
    config.timerMode = 2;
    m.Reset(config);
    m.AttachCpu(true);
    m.AdvanceClock(100);
    EXPECT_EQ(LatchChannel0(m), uint16_t(65536 - 100));
    m.AdvanceClock(65536 - 100 - 1);
    EXPECT_EQ(LatchChannel0(m), 1);
    m.AdvanceClock(1);
    EXPECT_EQ(LatchChannel0(m), 0);   // reloaded: 65536
    EXPECT_EQ(m.PendingIrqVector(), 0x08);
    m.PortOut(0x43, 0xE2);   // read-back: the status of channel 0 only
    EXPECT_EQ(m.PortIn(0x40) & 0x0E, 0x04);   // mode 2
}

TEST(Timer, ReadBackCommandLatchesCountAndStatus)
{
    Machine m;
    m.AttachCpu(true);
    m.AdvanceClock(1000);
    m.PortOut(0x43, 0xC2);   // read-back: count and status of channel 0
    EXPECT_EQ(m.PortIn(0x40), 0x80 | 0x30 | 0x06);   // output high, LSB then MSB, mode 3
    EXPECT_EQ(ReadCount(m, 0x40), 65536 - 2000);
}

TEST(Timer, TicksFollowTheClockAndRaiseIrq0WithACpu)
{
    Machine m;
    m.AdvanceClock(65536 * 3 + 10);
    EXPECT_EQ(m.Bda32(emu::bda::TickCount), 3u);

    Machine c;
    c.AttachCpu(true);
    c.AdvanceClock(65536);
    EXPECT_EQ(c.Bda32(emu::bda::TickCount), 0u);
    EXPECT_EQ(c.PendingIrqVector(), 0x08);
    c.AcknowledgeIrq(0x08);
    c.AdvanceClock(65536);             // held in the IRR while IRQ 0 is in service
    EXPECT_EQ(c.PendingIrqVector(), -1);
    c.PortOut(0x20, 0x20);
    EXPECT_EQ(c.PendingIrqVector(), 0x08);
}

TEST(Timer, ANewDivisorChangesTheTickRate)
{
    Machine m;
    m.PortOut(0x43, 0x36);   // channel 0, LSB then MSB, mode 3
    m.PortOut(0x40, 0x00);
    m.PortOut(0x40, 0x10);   // 1000h: 16 times the BIOS rate
    m.AdvanceClock(0x10000);
    EXPECT_EQ(m.Bda32(emu::bda::TickCount), 16u);
}

// An odd divisor in mode 3 (a game's 1193 for 1 kHz), as the 8254 counts
// it: N-1 down to 0 in the high half of (N+1)/2 clocks, N-1 down to 2 in
// the low half, so the count runs through twice in each period of N clocks
// and keeps step with the ticks.
TEST(Timer, AnOddDivisorInModeThreeCountsEachHalfFromOneLess)
{
    Machine m;
    m.AttachCpu(true);
    m.PortOut(0x43, 0x36);   // channel 0, LSB then MSB, mode 3
    m.PortOut(0x40, uint8_t(1193));
    m.PortOut(0x40, uint8_t(1193 >> 8));
    struct {
        uint32_t at;
        uint16_t count;
    } const table[] = {{0, 1192}, {1, 1190}, {596, 0}, {597, 1192}, {1192, 2}, {1193, 1192}, {1193 * 50 + 596, 0}};
    uint32_t now = 0;
    for (auto [at, count] : table) {
        m.AdvanceClock(at - now);
        now = at;
        EXPECT_EQ(LatchChannel0(m), count) << "clock " << at;
    }
}

TEST(Timer, WithoutACpuEachLatchLetsTimePass)
{
    Machine m;
    uint32_t elapsed = 0;
    uint16_t last = LatchChannel0(m);
    int polls = 0;
    while (elapsed < 1193 * 2 * 50) {   // 50 ms, counted as mode 3 counts (by 2)
        uint16_t now = LatchChannel0(m);
        elapsed += uint16_t(last - now);
        last = now;
        ++polls;
    }
    EXPECT_EQ(m.Clock(), uint64_t(polls + 1) * emu::HostLatchClocks);
    EXPECT_NEAR(double(m.Clock()) / emu::PitHz, 0.050, 0.0001);
}

void SetChannel2(Machine& m, uint16_t divisor)
{
    m.PortOut(0x43, 0xB6);
    m.PortOut(0x42, uint8_t(divisor));
    m.PortOut(0x42, uint8_t(divisor >> 8));
}

TEST(Speaker, TonesAreLoggedWithFrequencyAndLength)
{
    Machine m;
    m.AttachCpu(true);
    SetChannel2(m, 1810);   // 659 Hz
    m.PortOut(0x61, m.PortIn(0x61) | 3);
    EXPECT_TRUE(m.SpeakerSounding());
    m.AdvanceClock(emu::PitHz / 5);   // 200 ms
    SetChannel2(m, 1193);   // retuned: a second tone, 1000 Hz
    m.AdvanceClock(emu::PitHz / 10);
    m.PortOut(0x61, m.PortIn(0x61) & 0xFC);
    ASSERT_EQ(m.Tones().size(), 2u);
    EXPECT_EQ(m.Tones()[0], (emu::Tone{659, 200}));
    EXPECT_EQ(m.Tones()[1], (emu::Tone{1000, 100}));
    m.ClearTones();
    m.PortOut(0x61, 0x01);   // gate without the speaker: silent
    m.AdvanceClock(1000);
    m.PortOut(0x61, 0x00);
    EXPECT_TRUE(m.Tones().empty());
}

} // namespace
