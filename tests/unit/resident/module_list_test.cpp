// The module list on the emulated machine: a query nobody answers, and the
// links of the own record.
#include <gtest/gtest.h>
#include "emu/machine.h"
#include "emu/host/host_machine.h"
#include "resident/module_list.h"
#include "tests/unit/far_memory.h"

namespace {
emu::Machine& M() { return host::TheMachine(); }
constexpr uint32_t IntraApp = 0x4F0;

class Modules : public ::testing::Test {
protected:
    void SetUp() override
    {
        M().Reset();
        OwnModule = ModuleRecord{};
        ModuleRegistered = 0;
    }
};
} // namespace

TEST_F(Modules, NobodyAnswersAndTheIntraApplicationAreaIsKept)
{
    M().Write32(IntraApp, 0x12345678);
    EXPECT_EQ(ModuleListHead(), FarPtr{});
    EXPECT_FALSE(IsModuleResident(ResidentId));
    EXPECT_EQ(M().Read32(IntraApp), 0x12345678u);
}

TEST_F(Modules, RegisteringAloneAndOnlyOnce)
{
    RegisterModule(ResidentId, FarPtr{});
    EXPECT_EQ(ModuleRegistered, 1);
    EXPECT_EQ(FarPtr(OwnModule.Next), FarPtr{});
    EXPECT_EQ(FarPtr(OwnModule.Prev), FarPtr{});
    EXPECT_EQ(+OwnModule.FormatWord, 0x0400);
    EXPECT_NE(FarPtr(OwnModule.Entry), FarPtr{});   // the IRET byte
    FarPtr entry = OwnModule.Entry;
    OwnModule.Next = FarPtr(0x3000, 0x0100);
    RegisterModule(ResidentId, FarPtr(0x1234, 0x5678));   // changes nothing
    EXPECT_EQ(FarPtr(OwnModule.Entry), entry);
    EXPECT_EQ(FarPtr(OwnModule.Next), FarPtr(0x3000, 0x0100));
}

TEST_F(Modules, UnregisteringRelinksTheNeighbours)
{
    // an older record at 3000:0100 and a newer one at 4000:0200
    constexpr FarPtr Older(0x3000, 0x0100), Newer = FarPtr(0x4000, 0x0200);
    const FarPtr NewerNext(0x5555, 0x5555), OlderPrev = FarPtr(0x6666, 0x6666);
    WriteFarAt(M(), emu::Linear(0x3000, 0x0100 + 14), OlderPrev);   // older's Prev
    WriteFarAt(M(), emu::Linear(0x4000, 0x0200 + 10), NewerNext);   // newer's Next
    ModuleRegistered = 1;
    OwnModule.Next = Older;
    OwnModule.Prev = Newer;
    UnregisterModule();
    EXPECT_EQ(ModuleRegistered, 0);
    EXPECT_EQ(ReadFarAt(M(), emu::Linear(0x3000, 0x0100 + 14)), Newer);
    EXPECT_EQ(ReadFarAt(M(), emu::Linear(0x4000, 0x0200 + 10)), Older);
    EXPECT_EQ(FarPtr(OwnModule.Next), Older);   // the own fields are left as they are
    // without registration nothing changes
    WriteFarAt(M(), emu::Linear(0x3000, 0x0100 + 14), OlderPrev);
    UnregisterModule();
    EXPECT_EQ(ReadFarAt(M(), emu::Linear(0x3000, 0x0100 + 14)), OlderPrev);
}

TEST_F(Modules, TheHeadsPrevBecomesNilWhenItUnregisters)
{
    constexpr FarPtr Older(0x3000, 0x0100);
    WriteFarAt(M(), emu::Linear(0x3000, 0x0100 + 14), FarPtr(0x1000, 0x0042));
    ModuleRegistered = 1;
    OwnModule.Next = Older;
    OwnModule.Prev = FarPtr{};
    UnregisterModule();
    EXPECT_EQ(ReadFarAt(M(), emu::Linear(0x3000, 0x0100 + 14)), FarPtr{});
}
