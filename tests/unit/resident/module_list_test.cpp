// The module list on the emulated machine: a query nobody answers, and the
// links of the own record.
#include <gtest/gtest.h>
#include "emu/machine.h"
#include "emu/host/host_machine.h"
#include "resident/module_list.h"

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
    EXPECT_EQ(ModuleListHead(), 0u);
    EXPECT_FALSE(IsModuleResident(ResidentId));
    EXPECT_EQ(M().Read32(IntraApp), 0x12345678u);
}

TEST_F(Modules, RegisteringAloneAndOnlyOnce)
{
    RegisterModule(ResidentId, 0);
    EXPECT_EQ(ModuleRegistered, 1);
    EXPECT_EQ(+OwnModule.Next, 0u);
    EXPECT_EQ(+OwnModule.Prev, 0u);
    EXPECT_EQ(+OwnModule.FormatWord, 0x0400);
    EXPECT_NE(+OwnModule.Entry, 0u);   // the IRET byte
    FarPtr entry = +OwnModule.Entry;
    OwnModule.Next = MakeFar(0x3000, 0x0100);
    RegisterModule(ResidentId, MakeFar(0x1234, 0x5678));   // changes nothing
    EXPECT_EQ(+OwnModule.Entry, entry);
    EXPECT_EQ(+OwnModule.Next, MakeFar(0x3000, 0x0100));
}

TEST_F(Modules, UnregisteringRelinksTheNeighbours)
{
    // an older record at 3000:0100 and a newer one at 4000:0200
    constexpr FarPtr Older = MakeFar(0x3000, 0x0100), Newer = MakeFar(0x4000, 0x0200);
    const FarPtr NewerNext = MakeFar(0x5555, 0x5555), OlderPrev = MakeFar(0x6666, 0x6666);
    M().Write32(emu::Linear(0x3000, 0x0100 + 14), OlderPrev);   // older's Prev
    M().Write32(emu::Linear(0x4000, 0x0200 + 10), NewerNext);   // newer's Next
    ModuleRegistered = 1;
    OwnModule.Next = Older;
    OwnModule.Prev = Newer;
    UnregisterModule();
    EXPECT_EQ(ModuleRegistered, 0);
    EXPECT_EQ(M().Read32(emu::Linear(0x3000, 0x0100 + 14)), Newer);
    EXPECT_EQ(M().Read32(emu::Linear(0x4000, 0x0200 + 10)), Older);
    EXPECT_EQ(+OwnModule.Next, Older);   // the own fields are left as they are
    // without registration nothing changes
    M().Write32(emu::Linear(0x3000, 0x0100 + 14), OlderPrev);
    UnregisterModule();
    EXPECT_EQ(M().Read32(emu::Linear(0x3000, 0x0100 + 14)), OlderPrev);
}

TEST_F(Modules, TheHeadsPrevBecomesNilWhenItUnregisters)
{
    constexpr FarPtr Older = MakeFar(0x3000, 0x0100);
    M().Write32(emu::Linear(0x3000, 0x0100 + 14), MakeFar(0x1000, 0x0042));
    ModuleRegistered = 1;
    OwnModule.Next = Older;
    OwnModule.Prev = 0;
    UnregisterModule();
    EXPECT_EQ(M().Read32(emu::Linear(0x3000, 0x0100 + 14)), 0u);
}
