// The emulated PC's upper memory: DOS's chain above 640 KiB (DOS=UMB) with
// its link and strategy calls, and the XMS driver's upper memory blocks, in
// DOS's chain and of its own.
#include <gtest/gtest.h>
#include "emu/machine.h"
#include "emu/rom/traps.h"

namespace {
using emu::Machine;
using emu::MachineConfig;
using emu::UpperMemory;

Regs Dos(Machine& m, uint16_t ax, uint16_t bx = 0)
{
    Regs r{};
    r.ax = ax;
    r.bx = bx;
    m.Interrupt(0x21, r);
    return r;
}

Regs Xms(Machine& m, uint8_t function, uint16_t dx = 0)
{
    Regs r{};
    r.ah = function;
    r.dx = dx;
    m.XmsCall(r);
    return r;
}

bool Carry(const Regs& r) { return r.flags & FlagCarry; }

Machine& Boot(Machine& m, UpperMemory upper, uint8_t dosMajor = 5, uint16_t paragraphs = 0x1000)
{
    MachineConfig c;
    c.upper = upper;
    c.dosMajor = dosMajor;
    c.upperParagraphs = paragraphs;
    m.Reset(c);
    m.DosServices().SetCurrentPsp(0x0200);
    return m;
}

TEST(UpperMemory, XmsDriverAnswersOnlyWhenThere)
{
    Machine m;
    for (UpperMemory u : {UpperMemory::None, UpperMemory::Dos, UpperMemory::Xms}) {
        Boot(m, u);
        Regs r{};
        r.ax = 0x4300;
        m.Interrupt(0x2F, r);
        EXPECT_EQ(r.al, u == UpperMemory::None ? 0x00 : 0x80);
        // Through the vector as a program finds it: 2Fh is the ROM's IRET without a driver.
        bool served = m.Read16(0x2F * 4) != m.Read16(emu::Linear(ROM_SEGMENT, 0x2F * 2));
        EXPECT_EQ(served, u != UpperMemory::None);
    }
    Boot(m, UpperMemory::Dos);
    Regs r{};
    r.ax = 0x4310;
    m.Interrupt(0x2F, r);
    EXPECT_EQ(r.es, ROM_SEGMENT);
    EXPECT_EQ(m.Read8(emu::Linear(r.es, r.bx)), 0xEB);   // a short jump first, as drivers have
    EXPECT_EQ(Xms(m, 0x00).ax, 0x0300);
    EXPECT_EQ(Xms(m, 0x08).bl, 0);
    Regs bad = Xms(m, 0x12);   // reallocate an upper memory block: not in this driver
    EXPECT_EQ(bad.ax, 0);
    EXPECT_EQ(bad.bl, 0x80);
}

TEST(UpperMemory, DosChainLinksAboveVideoMemoryAndBack)
{
    Machine m;
    Boot(m, UpperMemory::Dos);
    emu::Dos& dos = m.DosServices();
    ASSERT_TRUE(dos.ChainIntact());
    uint16_t conventional = dos.LargestFreeBlock();
    EXPECT_EQ(Dos(m, 0x5802).al, 0);
    // Not linked: a high-only strategy still allocates low.
    Dos(m, 0x5801, 0x40);
    Regs low = Dos(m, 0x4800, 0x100);
    ASSERT_FALSE(Carry(low));
    EXPECT_LT(low.ax, 0xA000);
    Regs freeLow{};
    freeLow.ah = 0x49;
    freeLow.es = low.ax;
    m.Interrupt(0x21, freeLow);
    EXPECT_FALSE(Carry(freeLow));

    ASSERT_FALSE(Carry(Dos(m, 0x5803, 1)));
    EXPECT_EQ(Dos(m, 0x5802).al, 1);
    EXPECT_TRUE(dos.ChainIntact());
    Regs high = Dos(m, 0x4800, 0x100);
    ASSERT_FALSE(Carry(high));
    EXPECT_EQ(high.ax, emu::UpperMemorySegment + 1);   // behind the first upper header
    Regs tooBig = Dos(m, 0x4800, 0x1000);
    EXPECT_TRUE(Carry(tooBig));
    EXPECT_EQ(tooBig.bx, 0x1000 - 1 - 0x100 - 1);        // the rest of the upper block
    Dos(m, 0x5801, 0);
    Dos(m, 0x5803, 0);
    EXPECT_TRUE(dos.ChainIntact());
    EXPECT_EQ(dos.LargestFreeBlock(), conventional);
    // Unlinked, DOS still finds the upper block by its header.
    Regs f{};
    f.ah = 0x49;
    f.es = high.ax;
    m.Interrupt(0x21, f);
    EXPECT_FALSE(Carry(f));
    auto upper = dos.UpperBlocks();
    ASSERT_FALSE(upper.empty());
    EXPECT_EQ(upper[0].owner, emu::McbOwnerFree);
}

TEST(UpperMemory, LinkCallsNeedDosFiveAndUpperMemory)
{
    Machine m;
    struct Case {
        UpperMemory upper;
        uint8_t dos;
        bool linkWorks;
    } cases[] = {
        {UpperMemory::Dos, 5, true},  {UpperMemory::Dos, 6, true},  {UpperMemory::Dos, 4, false},
        {UpperMemory::Dos, 3, false}, {UpperMemory::Xms, 5, false}, {UpperMemory::None, 5, false},
    };
    for (const Case& c : cases) {
        Boot(m, c.upper, c.dos);
        EXPECT_EQ(!Carry(Dos(m, 0x5803, 1)), c.linkWorks) << int(c.upper) << " DOS " << int(c.dos);
        EXPECT_TRUE(m.DosServices().ChainIntact());
    }
}

TEST(UpperMemory, XmsBlocksFromDosChainBelongToTheCaller)
{
    Machine m;
    Boot(m, UpperMemory::Dos);
    Regs a = Xms(m, 0x10, 0x200);
    ASSERT_EQ(a.ax, 1);
    EXPECT_GT(a.bx, 0xA000);
    EXPECT_EQ(m.Read16(emu::Linear(uint16_t(a.bx - 1), 1)), 0x0200);   // owned by the current PSP
    EXPECT_EQ(Dos(m, 0x5802).al, 0);                                   // the link as it was
    Regs big = Xms(m, 0x10, 0xFFFF);
    EXPECT_EQ(big.ax, 0);
    EXPECT_EQ(big.bl, 0xB0);
    EXPECT_EQ(big.dx, 0x1000 - 1 - 0x200 - 1);
    EXPECT_EQ(Xms(m, 0x11, a.bx).ax, 1);
    EXPECT_EQ(m.Read16(emu::Linear(uint16_t(a.bx - 1), 1)), emu::McbOwnerFree);
    EXPECT_EQ(Xms(m, 0x11, 0x1234).bl, 0xB2);   // no block there
}

TEST(UpperMemory, XmsDriverOwnBlocksAreFirstFitAndFreedBySegment)
{
    Machine m;
    for (uint8_t dos : {3, 5}) {
        Boot(m, UpperMemory::Xms, dos, 0x1000);
        Regs a = Xms(m, 0x10, 0x400), b = Xms(m, 0x10, 0x400);
        ASSERT_EQ(a.ax, 1);
        ASSERT_EQ(b.ax, 1);
        EXPECT_EQ(a.bx, emu::UpperMemorySegment);
        EXPECT_EQ(b.bx, emu::UpperMemorySegment + 0x400);
        EXPECT_EQ(m.Read8(emu::Linear(uint16_t(a.bx - 1), 0)), 0);   // no DOS header in front
        Regs big = Xms(m, 0x10, 0x900);
        EXPECT_EQ(big.ax, 0);
        EXPECT_EQ(big.bl, 0xB0);
        EXPECT_EQ(big.dx, 0x800);
        EXPECT_EQ(Xms(m, 0x11, a.bx).ax, 1);
        Regs again = Xms(m, 0x10, 0x300);   // into the hole left by a
        EXPECT_EQ(again.bx, emu::UpperMemorySegment);
        Regs wrong = Xms(m, 0x11, 0x1234);
        EXPECT_EQ(wrong.ax, 0);
        EXPECT_EQ(wrong.bl, 0xB2);
    }
    Boot(m, UpperMemory::Xms, 5, 0);
    Regs none = Xms(m, 0x10, 0x10);
    EXPECT_EQ(none.ax, 0);
    EXPECT_EQ(none.bl, 0xB1);
}
} // namespace
