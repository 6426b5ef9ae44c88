// Binding hot keys to pop-up slots, and where the critical-error flag is
// for each DOS version.
#include <gtest/gtest.h>
#include <cstring>
#include "resident/popup_table.h"

namespace {
class Popups : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memset(PopupTable, 0, sizeof PopupTable);
        std::memset(HotKeyTable, 0, sizeof HotKeyTable);
    }
};
constexpr FarPtr Proc(0x1000, 0x0200), Stack = FarPtr(0x1000, 0x8000);
} // namespace

TEST_F(Popups, TheFirstBindingTakesSlot1)
{
    ASSERT_TRUE(DefinePopup(0x022E, Proc, Stack, 1));
    EXPECT_EQ(HotKeySlotOf(0x2E), 1);
    EXPECT_EQ(HotKeyMaskOf(0x2E), 0x02);
    EXPECT_EQ(PopupTable[0].Procedure, Proc);
    EXPECT_EQ(PopupTable[0].StackTop, Stack);
    EXPECT_EQ(PopupTable[0].UsesDos, 1);
    EXPECT_EQ(PopupTable[0].Pending, 0);
}

TEST_F(Popups, RefusedBindingsChangeNothing)
{
    ASSERT_TRUE(DefinePopup(0x022E, Proc, Stack, 1));
    EXPECT_FALSE(DefinePopup(0x012E, Proc, Stack, 0));   // the scan code again, another mask
    EXPECT_EQ(HotKeyMaskOf(0x2E), 0x02);
    EXPECT_FALSE(DefinePopup(0x0200, Proc, Stack, 1));   // scan code 0
    EXPECT_FALSE(DefinePopup(0x0287, Proc, Stack, 1));   // above 86h
    EXPECT_TRUE(DefinePopup(0x0286, Proc, Stack, 1));    // 86h is the last one bound
    for (uint8_t scan = 0x10; scan < 0x16; ++scan) EXPECT_TRUE(DefinePopup(uint16_t(0x0800 | scan), Proc, Stack, 0));
    EXPECT_FALSE(DefinePopup(0x0820, Proc, Stack, 0));   // a ninth binding
    EXPECT_EQ(HotKeySlotOf(0x20), 0);
    EXPECT_EQ(HotKeySlotOf(0x15), 8);
}

TEST(CriticalErrorFlag, ByDosVersion)
{
    struct Case {
        uint16_t version, inDosOffset, expectedOffset;
        uint8_t threeOrLater;
    };
    const Case cases[] = {
        {0x020B, 0x0300, 0x0301, 0},   // 2.11: the byte after InDOS
        {0x0200, 0x0300, 0x0301, 0},
        {0x0300, 0x019C, 0x019B, 1},   // 3.00 with InDOS at 019Ch
        {0x0300, 0x0400, 0x0256, 1},   // 3.00 otherwise: InDOS - 01AAh
        {0x0301, 0x0400, 0x0400, 1},   // 3.01 to 3.09: InDOS itself
        {0x030A, 0x0321, 0x0320, 1},   // 3.10
        {0x031E, 0x0321, 0x0320, 1},   // 3.30: the byte before InDOS
        {0x0363, 0x0321, 0x0320, 1},
        {0x0400, 0x0321, 0x0320, 1},   // 4.00 and later: still the byte before InDOS
        {0x0500, 0x0321, 0x0320, 1},
        {0x0700, 0x0321, 0x0320, 1},
    };
    for (const Case& c : cases) {
        uint8_t flag = 1;
        FarPtr at = CriticalErrorFlagFor(c.version, FarPtr(0x0070, c.inDosOffset), &flag);
        EXPECT_EQ(at, FarPtr(0x0070, c.expectedOffset)) << std::hex << c.version;
        EXPECT_EQ(flag, c.threeOrLater) << std::hex << c.version;
    }
    uint8_t flag = 1;
    EXPECT_EQ(CriticalErrorFlagFor(0x0110, FarPtr(0x0070, 0x0321), &flag), FarPtr{});
}

// CaptureSystemState against the emulated DOS, which places its
// critical-error flag where resident programs of each version expect it.
#include "emu/machine.h"
#include "emu/host/host_machine.h"
#include "tests/unit/far_memory.h"

TEST(SystemState, CriticalErrorFlagAndDosThreeOrLaterByVersion)
{
    const std::pair<uint8_t, uint8_t> versions[] = {{2, 11}, {3, 0}, {3, 30}, {5, 0}};
    for (auto [major, minor] : versions) {
        emu::MachineConfig config;
        config.dosMajor = major;
        config.dosMinor = minor;
        host::TheMachine().Reset(config);
        DosThreeOrLater = 1;
        CaptureSystemState();
        const emu::Dos& dos = host::TheMachine().DosServices();
        EXPECT_EQ(DosVersion, major << 8 | minor);
        EXPECT_EQ(InDosFlag, FarPtr(emu::DosDataSegment, dos.InDosOffset()));
        EXPECT_EQ(CriticalErrorFlag, FarPtr(emu::DosDataSegment, dos.CriticalErrorOffset())) << int(major) << "." << int(minor);
        EXPECT_EQ(DosThreeOrLater, major >= 3 ? 1 : 0);
        EXPECT_EQ(PrevInt09, ReadFarAt(host::TheMachine(), 0x09 * 4));
        EXPECT_EQ(EnhancedKeyboard, 1);
    }
}
