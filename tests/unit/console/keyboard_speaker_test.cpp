// Keys through the emulated BIOS keyboard service; tones and pauses on the
// emulated timer and speaker, whose log gives each tone's frequency and
// length in virtual time.
#include <gtest/gtest.h>
#include "console/console.h"
#include "emu/host/host_machine.h"

namespace {

emu::Machine& M() { return host::TheMachine(); }

struct KeyboardSpeaker : ::testing::Test {
    void SetUp() override
    {
        M().Reset();
        InitConsole();
    }
};

TEST_F(KeyboardSpeaker, KeysComeAsWordsOrAsCharactersWithExtendedKeysSplit)
{
    EXPECT_FALSE(KeyWaiting());
    ASSERT_TRUE(M().PushKey(0x1E61));   // a
    EXPECT_TRUE(KeyWaiting());
    EXPECT_TRUE(KeyWaiting());          // the test leaves it in the buffer
    EXPECT_EQ(ReadKeyCode(), 0x1E61);
    EXPECT_FALSE(KeyWaiting());

    for (uint16_t k : {0x1C0D, 0x4800, 0x48E0, 0x6C00, 0x011B}) ASSERT_TRUE(M().PushKey(k));
    EXPECT_EQ(ReadKeyChar(), '\r');
    EXPECT_EQ(ReadKeyChar(), 0);        // Up
    EXPECT_EQ(ReadKeyChar(), 0x48);
    EXPECT_EQ(ReadKeyChar(), 0);        // grey Up of a 101-key keyboard reads the same
    EXPECT_EQ(ReadKeyChar(), 0x48);
    EXPECT_EQ(ReadKeyChar(), 0);        // Alt+F5
    EXPECT_EQ(ReadKeyChar(), 0x6C);
    EXPECT_EQ(ReadKeyChar(), 0x1B);
}

// The same lengths whichever mode the BIOS left timer channel 0 in: 3 (the
// count steps by 2 a clock) or 2 (by 1, as SeaBIOS leaves it), and also
// when a program has set mode 3 with the spare control code 7.
struct TimedPause : KeyboardSpeaker, ::testing::WithParamInterface<uint8_t> {
    void SetUp() override
    {
        emu::MachineConfig config;
        config.timerMode = GetParam() == 2 ? 2 : 3;
        M().Reset(config);
        if (GetParam() == 7) {
            M().PortOut(0x43, 0x3E);   // channel 0, LSB then MSB, mode 7, divisor 65536
            M().PortOut(0x40, 0);
            M().PortOut(0x40, 0);
        }
        InitConsole();
    }
};

TEST_P(TimedPause, ToneAndPauseAreTimedByTheTimer)
{
    uint64_t start = M().Clock();
    ToneOn(659);
    EXPECT_TRUE(M().SpeakerSounding());
    PauseMs(200);
    ToneOff();
    EXPECT_FALSE(M().SpeakerSounding());
    ASSERT_EQ(M().Tones().size(), 1u);
    EXPECT_EQ(M().Tones()[0], (emu::Tone{659, 200}));
    uint64_t elapsed = M().Clock() - start;
    EXPECT_GE(elapsed, 200u * 1193182 / 1000);
    EXPECT_LT(elapsed, 201u * 1193182 / 1000);

    // Longer than a whole period of the count (55 ms), and shorter than one
    // wrap of it.
    for (uint16_t ms : {500, 220, 10}) {
        M().ClearTones();
        Beep(669, ms);
        ASSERT_EQ(M().Tones().size(), 1u) << ms;
        EXPECT_EQ(M().Tones()[0], (emu::Tone{669, ms}));
    }
    M().ClearTones();
    ToneOn(18);   // too low for a 16-bit divisor: nothing sounds
    PauseMs(10);
    ToneOff();
    EXPECT_TRUE(M().Tones().empty());
}

INSTANTIATE_TEST_SUITE_P(Channel0Modes, TimedPause, ::testing::Values(uint8_t(3), uint8_t(2), uint8_t(7)),
                         [](const auto& info) { return "Mode" + std::to_string(info.param); });

// A program's own divisor of channel 0 (a game's 1 kHz, and others odd and
// even, down to a reload every 100 clocks), in both modes: the clocks that
// pass are those asked, to half a percent and three polls, however many
// times the count was reloaded meanwhile (measured: at most 0.22% over
// 60 ms). The emulated machine lets 12 clocks pass at each latch: polls at a
// fixed rhythm, the hardest case for learning the divisor from the counts
// seen.
TEST(TimerClocks, TheClocksAskedPassWhateverDivisorAProgramSet)
{
    for (uint8_t mode : {uint8_t(2), uint8_t(3)}) {
        for (uint32_t divisor : {65536u, 11932u, 1193u, 1192u, 597u, 100u}) {
            emu::MachineConfig config;
            config.timerMode = mode;
            M().Reset(config);
            M().PortOut(0x43, uint8_t(0x30 | mode << 1));   // channel 0, low then high byte
            M().PortOut(0x40, uint8_t(divisor));
            M().PortOut(0x40, uint8_t(divisor >> 8));
            for (uint32_t clocks : {477273u, 71591u, 1000u}) {
                SCOPED_TRACE(testing::Message() << "mode " << int(mode) << ", divisor " << divisor << ", "
                                                << clocks << " clocks");
                uint64_t start = M().Clock();
                WaitTimerClocks(clocks);
                uint64_t elapsed = M().Clock() - start;
                EXPECT_GE(elapsed, clocks);
                EXPECT_LE(elapsed, clocks + clocks / 200 + 3 * emu::HostLatchClocks);
            }
        }
    }
}

TEST_F(KeyboardSpeaker, BellInTheTextSoundsTheSpeaker)
{
    MoveCursorAbs(1, 1);
    ConsoleWrite(LiteralText("a\ab"));
    EXPECT_EQ(M().CharAt(1, 1), 'a');
    EXPECT_EQ(M().CharAt(1, 2), 'b');
    EXPECT_EQ(M().Tones(), (std::vector<emu::Tone>{{896, 500}}));
}

} // namespace
