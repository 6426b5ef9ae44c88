// The emulated PC's XMS driver as HIMEM answers: the HMA's one owner, the
// A20 counts, the extended memory blocks with their errors, and the entry
// that another driver can hook with a far jump.
#include <gtest/gtest.h>
#include <cstring>
#include "emu/machine.h"
#include "emu/pc.h"
#include "emu/rom/traps.h"
#include "guest_code.h"

namespace {
using emu::Machine;
using emu::MachineConfig;

Regs Xms(Machine& m, uint8_t function, uint16_t dx = 0, uint16_t bx = 0)
{
    Regs r{};
    r.ah = function;
    r.dx = dx;
    r.bx = bx;
    m.XmsCall(r);
    return r;
}

Machine& Boot(Machine& m, bool dosHigh = false, bool a20 = false)
{
    MachineConfig c;
    c.xms = true;
    c.dosHigh = dosHigh;
    c.a20 = a20;
    m.Reset(c);
    return m;
}

// The HMA goes to one owner: DOS with DOS=HIGH (91h to everyone else),
// otherwise the first program that asks until it gives it back.
TEST(Xms, HmaHasOneOwner)
{
    struct Step {
        uint8_t function;
        uint16_t ax;
        uint8_t bl;
    };
    struct Case {
        bool dosHigh;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {true, {{0x01, 0, 0x91}, {0x01, 0, 0x91}}},
        {false, {{0x02, 0, 0x93}, {0x01, 1, 0}, {0x01, 0, 0x91}, {0x02, 1, 0}, {0x02, 0, 0x93}, {0x01, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dosHigh ? "DOS=HIGH" : "DOS low");
        Machine m;
        Boot(m, c.dosHigh);
        EXPECT_EQ(Xms(m, 0x00).dx, 1);   // the HMA exists either way
        EXPECT_EQ(m.A20(), c.dosHigh);   // DOS in the HMA keeps A20 on
        EXPECT_TRUE(m.HmaAsDosLeftIt());
        m.Hma()[0x1234] ^= 1;            // a program writes where DOS lives, if it does
        EXPECT_EQ(m.HmaAsDosLeftIt(), !c.dosHigh);
        m.Hma()[0x1234] ^= 1;
        for (const Step& s : c.steps) {
            SCOPED_TRACE(testing::Message() << "function " << int(s.function));
            Regs r = Xms(m, s.function, 0xFFFF);
            EXPECT_EQ(r.ax, s.ax);
            if (!s.ax) {
                EXPECT_EQ(r.bl, s.bl);
            }
        }
    }
}

// HIMEM's counting: local enables nest, a local disable that leaves one
// open leaves A20 on and says so (94h); the global flag holds A20 on over
// the local count, and DOS=HIGH's global enable holds it for good.
TEST(Xms, A20FollowsTheGlobalFlagAndTheLocalCount)
{
    struct Step {
        uint8_t function;
        uint16_t ax;   // 0: fails with 94h
        bool on;       // A20 after the call, as 07h and the gate say
    };
    struct Case {
        const char* what;
        bool dosHigh;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"local twice, undone once then twice", false,
         {{0x05, 1, true}, {0x05, 1, true}, {0x06, 0, true}, {0x06, 1, false}}},
        {"global over local", false,
         {{0x03, 1, true}, {0x05, 1, true}, {0x04, 0, true}, {0x06, 1, false}}},
        {"local over global", false, {{0x05, 1, true}, {0x03, 1, true}, {0x06, 0, true}, {0x04, 1, false}}},
        {"DOS=HIGH", true, {{0x05, 1, true}, {0x06, 0, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Machine m;
        Boot(m, c.dosHigh);
        EXPECT_EQ(Xms(m, 0x07).ax, c.dosHigh ? 1 : 0);
        for (const Step& s : c.steps) {
            SCOPED_TRACE(testing::Message() << "function " << int(s.function));
            Regs r = Xms(m, s.function);
            EXPECT_EQ(r.ax, s.ax);
            EXPECT_EQ(r.bl, s.ax ? 0 : 0x94);
            EXPECT_EQ(m.A20(), s.on);
            EXPECT_EQ(Xms(m, 0x07).ax, s.on ? 1 : 0);
        }
    }
}

// Blocks: allocated first fit in KiB above the HMA, their handle's
// information, locked at their physical address, not freed or resized
// while locked, the free figures following; running out of memory (A0h)
// and of handles (A1h).
TEST(Xms, BlocksAllocateLockResizeAndFree)
{
    Machine m;
    Boot(m);
    Regs free = Xms(m, 0x08);
    EXPECT_EQ(free.ax, 15360 - 64);
    EXPECT_EQ(free.dx, 15360 - 64);
    Regs a = Xms(m, 0x09, 64), b = Xms(m, 0x09, 100);
    ASSERT_EQ(a.ax, 1);
    ASSERT_EQ(b.ax, 1);
    ASSERT_NE(a.dx, b.dx);
    EXPECT_EQ(Xms(m, 0x08).dx, 15360 - 64 - 164);
    Regs lock = Xms(m, 0x0C, a.dx);
    EXPECT_EQ(lock.ax, 1);
    EXPECT_EQ(uint32_t(lock.dx) << 16 | lock.bx, 0x110000u);   // the first block right above the HMA
    Regs lockB = Xms(m, 0x0C, b.dx);
    EXPECT_EQ(uint32_t(lockB.dx) << 16 | lockB.bx, 0x110000u + 64 * 1024);
    Regs info = Xms(m, 0x0E, a.dx);
    EXPECT_EQ(info.ax, 1);
    EXPECT_EQ(info.bh, 1);
    EXPECT_EQ(info.bl, 30);
    EXPECT_EQ(info.dx, 64);
    EXPECT_EQ(Xms(m, 0x0A, a.dx).bl, 0xAB);        // locked: not freed
    EXPECT_EQ(Xms(m, 0x0F, a.dx, 10).bl, 0xAB);    // nor resized
    EXPECT_EQ(Xms(m, 0x0D, a.dx).ax, 1);
    EXPECT_EQ(Xms(m, 0x0D, a.dx).bl, 0xAA);        // not locked any more
    EXPECT_EQ(Xms(m, 0x0A, a.dx).ax, 1);
    EXPECT_EQ(Xms(m, 0x0A, a.dx).bl, 0xA2);        // freed: no such handle
    for (uint8_t f : {0x0C, 0x0D, 0x0E, 0x0F}) EXPECT_EQ(Xms(m, f, 0x7777).bl, 0xA2) << int(f);
    // The freed room is found again, first fit.
    Regs c = Xms(m, 0x09, 32);
    ASSERT_EQ(c.ax, 1);
    Regs lockC = Xms(m, 0x0C, c.dx);
    EXPECT_EQ(uint32_t(lockC.dx) << 16 | lockC.bx, 0x110000u);
    Xms(m, 0x0D, c.dx);
    // Grown past its neighbour, the block moves; more than there is fails.
    EXPECT_EQ(Xms(m, 0x0F, c.dx, 128).ax, 1);
    EXPECT_EQ(Xms(m, 0x0E, c.dx).dx, 128);
    Regs tooMuch = Xms(m, 0x09, 15360);
    EXPECT_EQ(tooMuch.ax, 0);
    EXPECT_EQ(tooMuch.bl, 0xA0);
    EXPECT_EQ(Xms(m, 0x0F, c.dx, 15360).bl, 0xA0);
    Regs rest = Xms(m, 0x08);
    EXPECT_EQ(rest.dx, 15360 - 64 - 100 - 128);
    EXPECT_EQ(rest.ax, 15360 - 64 - 100 - 128 - 64);   // the 64 KiB gap at the bottom is apart
    // Out of handles: 32 in all.
    int made = 2;
    while (Xms(m, 0x09, 0).ax == 1) ++made;
    EXPECT_EQ(made, emu::Machine::XmsHandles);
    EXPECT_EQ(Xms(m, 0x09, 0).bl, 0xA1);
}

// Function 0Bh with its description at 3000:0000. Conventional memory
// (handle 0, segment:offset) to a block and back keeps the bytes; a
// forward overlapping move inside a block works; every error names the
// first thing wrong.
TEST(Xms, MoveBetweenConventionalMemoryAndBlocks)
{
    Machine m;
    Boot(m);
    uint16_t h = Xms(m, 0x09, 4).dx;
    auto move = [&](uint32_t length, uint16_t from, uint32_t fromOffset, uint16_t to, uint32_t toOffset) {
        uint32_t d = emu::Linear(0x3000, 0);
        m.Write32(d, length);
        m.Write16(d + 4, from);
        m.Write32(d + 6, fromOffset);
        m.Write16(d + 10, to);
        m.Write32(d + 12, toOffset);
        Regs r{};
        r.ah = 0x0B;
        r.ds = 0x3000;
        r.si = 0;
        m.XmsCall(r);
        return r;
    };
    const uint32_t text = emu::Linear(0x4000, 0x10), back = emu::Linear(0x4100, 0);
    const char sample[] = "0123456789ABCDEF";
    for (int i = 0; i < 16; ++i) m.Write8(text + uint32_t(i), uint8_t(sample[i]));
    EXPECT_EQ(move(16, 0, 0x40000010, h, 100).ax, 1);
    EXPECT_EQ(move(16, h, 100, 0, 0x41000000).ax, 1);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.Read8(back + uint32_t(i)), uint8_t(sample[i])) << i;
    // Forward overlap: source 100, destination 104, 12 bytes: "01234567" lands at 4..15 whole.
    EXPECT_EQ(move(12, h, 100, h, 104).ax, 1);
    EXPECT_EQ(move(16, h, 100, 0, 0x41000000).ax, 1);
    const char shifted[] = "01230123456789AB";
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.Read8(back + uint32_t(i)), uint8_t(shifted[i])) << i;
    // Into the HMA by handle 0 (FFFF:0010 on), A20 left as it was.
    EXPECT_EQ(move(4, 0, 0x40000010, 0, 0xFFFF0020).ax, 1);
    EXPECT_EQ(std::memcmp(m.Hma() + 0x10, "0123", 4), 0);
    EXPECT_FALSE(m.A20());

    struct Error {
        const char* what;
        uint32_t length;
        uint16_t from;
        uint32_t fromOffset;
        uint16_t to;
        uint32_t toOffset;
        uint8_t bl;
    };
    const Error errors[] = {
        {"source handle", 2, 0x7777, 0, h, 0, 0xA3},
        {"source offset past the block", 2, h, 4097, 0, 0x41000000, 0xA4},
        {"source past FFFF:FFFF", 32, 0, 0xFFFFFFF0, h, 0, 0xA4},
        {"destination handle", 2, 0, 0x40000000, 0x7777, 0, 0xA5},
        {"destination offset past the block", 2, 0, 0x40000000, h, 5000, 0xA6},
        {"odd length", 3, 0, 0x40000000, h, 0, 0xA7},
        {"length past the block's end", 8, h, 4090, 0, 0x41000000, 0xA7},
        {"backward overlap", 8, h, 104, h, 100, 0xA8},
    };
    for (const Error& e : errors) {
        SCOPED_TRACE(e.what);
        Regs r = move(e.length, e.from, e.fromOffset, e.to, e.toOffset);
        EXPECT_EQ(r.ax, 0);
        EXPECT_EQ(r.bl, e.bl);
    }
}

// A driver without upper memory (XMS and DOS=HIGH alone) has no upper
// memory blocks to give, whatever the size of upper memory set.
TEST(Xms, NoUpperBlocksWithoutUpperMemory)
{
    Machine m;
    Boot(m, true);
    Regs r = Xms(m, 0x10, 0x100);
    EXPECT_EQ(r.ax, 0);
    EXPECT_EQ(r.bl, 0xB1);
    EXPECT_TRUE(m.XmsUpperBlocks().empty());
}

// The entry starts with a short jump over three NOPs, and a program that
// hooks it there with a far jump (and goes on at the entry's sixth byte)
// sees each call first; the driver still answers.
TEST(Xms, EntryCanBeHookedWithAFarJump)
{
    emu::PcConfig c;
    c.machine.xms = true;
    emu::Pc pc(c);
    ASSERT_TRUE(pc.Boot());
    emu::Machine& m = pc.GetMachine();
    Regs r{};
    r.ax = 0x4310;
    m.Interrupt(0x2F, r);
    uint32_t entry = emu::Linear(r.es, r.bx);
    const uint8_t first[5] = {0xEB, 0x03, 0x90, 0x90, 0x90};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(m.Read8(entry + uint32_t(i)), first[i]) << i;
    // The hook at 5000:0180: count in [0220h], jump on to entry+5 kept at [0214h].
    const std::vector<uint8_t> hook = {0x2E, 0xFF, 0x06, 0x20, 0x02,    // inc word cs:[0220h]
                                       0x2E, 0xFF, 0x2E, 0x14, 0x02};   // jmp far cs:[0214h]
    for (size_t i = 0; i < hook.size(); ++i) m.Write8(emu::Linear(guest::Segment, uint16_t(0x180 + i)), hook[i]);
    using guest::operator+;
    const std::vector<uint8_t> program = guest::XmsEntryTo210() + std::vector<uint8_t>{
        0x8B, 0x1E, 0x10, 0x02, 0x83, 0xC3, 0x05, 0x89, 0x1E, 0x14, 0x02,   // [0214h] = entry + 5
        0xA1, 0x12, 0x02, 0xA3, 0x16, 0x02,
        0xC4, 0x3E, 0x10, 0x02,                                           // les di,[0210h]
        0x26, 0xC6, 0x05, 0xEA,                                           // es: mov byte [di],0EAh
        0x26, 0xC7, 0x45, 0x01, 0x80, 0x01,                               // es: mov word [di+1],0180h
        0x26, 0x8C, 0x5D, 0x03,                                           // es: mov [di+3],ds
    } + guest::XmsCall(0x00) + std::vector<uint8_t>{0xA3, 0x00, 0x02}     // version into [0200h]
      + guest::XmsCall(0x07) + std::vector<uint8_t>{0xA3, 0x02, 0x02};    // A20's state into [0202h]
    ASSERT_TRUE(guest::Run(pc, program)) << pc.Diagnostics();
    EXPECT_EQ(guest::Word(pc, 0x200), 0x0300);
    EXPECT_EQ(guest::Word(pc, 0x202), 1);
    EXPECT_EQ(guest::Word(pc, 0x220), 2);
}

} // namespace
