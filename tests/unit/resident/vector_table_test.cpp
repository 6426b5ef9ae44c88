// Hooking through the vector table, on the emulated machine's DOS.
#include <gtest/gtest.h>
#include "emu/machine.h"
#include "platform/exit.h"
#include "emu/host/host_machine.h"
#include "resident/vector_table.h"
#include "tests/unit/far_memory.h"

namespace {
FarPtr Ivt(uint8_t v) { return ReadFarAt(host::TheMachine(), uint32_t(v) * 4); }

class Vectors : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::TheMachine().Reset();
        InitVectorTable();
    }
    // Runs even after a failed ASSERT, so a hook the test left in place is put back.
    void TearDown() override { RunExitSteps(); }
};
constexpr FarPtr H1(0x2000, 0x0010), H2 = FarPtr(0x2000, 0x0020);
} // namespace

TEST_F(Vectors, HookAndUnhookOneSlot)
{
    FarPtr before = Ivt(0x09);
    ASSERT_TRUE(HookVector(0x09, 3, H1));
    EXPECT_EQ(Ivt(0x09), H1);
    const VectorEntry& e = VectorTable[2];
    EXPECT_EQ(+e.VectorNumber, 0x09);
    EXPECT_EQ(FarPtr(e.SavedVector), before);
    EXPECT_EQ(FarPtr(e.Handler), H1);
    EXPECT_EQ(+e.InUse, 1);
    UnhookVector(3);
    EXPECT_EQ(Ivt(0x09), before);
    EXPECT_EQ(+e.InUse, 0);
    EXPECT_EQ(FarPtr(e.SavedVector), FarPtr{});
    EXPECT_EQ(+e.VectorNumber, 0x09);   // number and handler stay
    EXPECT_EQ(FarPtr(e.Handler), H1);
}

TEST_F(Vectors, BadOrBusySlotsAreRefusedAndChangeNothing)
{
    FarPtr before = Ivt(0x16);
    EXPECT_FALSE(HookVector(0x16, 0, H1));
    EXPECT_FALSE(HookVector(0x16, 21, H1));
    EXPECT_EQ(Ivt(0x16), before);
    ASSERT_TRUE(HookVector(0x16, 7, H1));
    EXPECT_FALSE(HookVector(0x16, 7, H2));
    EXPECT_EQ(Ivt(0x16), H1);
    // free and bad slots are ignored when unhooking
    UnhookVector(8);
    UnhookVector(0);
    UnhookVector(21);
    EXPECT_EQ(Ivt(0x16), H1);
}

TEST_F(Vectors, TwoHooksOfOneVectorComeUndoneInReverse)
{
    FarPtr before = Ivt(0x08);
    ASSERT_TRUE(HookVector(0x08, 2, H1));
    ASSERT_TRUE(HookVector(0x08, 12, H2));
    EXPECT_EQ(FarPtr(VectorTable[11].SavedVector), H1);
    UnhookAllVectors();
    EXPECT_EQ(Ivt(0x08), before);
    UnhookAllVectors();   // a second time changes nothing
    EXPECT_EQ(Ivt(0x08), before);
}

TEST_F(Vectors, TheExitStepPutsBackWhatIsStillHooked)
{
    FarPtr before05 = Ivt(0x05), before28 = Ivt(0x28);
    ASSERT_TRUE(HookVector(0x05, 1, H1));
    ASSERT_TRUE(HookVector(0x28, 11, H2));
    RunExitSteps();
    EXPECT_EQ(Ivt(0x05), before05);
    EXPECT_EQ(Ivt(0x28), before28);
}
