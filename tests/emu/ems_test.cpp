// The emulated PC's expanded memory: the frame shows the mapped pages, the
// map can be saved and put back whole or in part, refusals leave the map
// as it was; and a DOS program (EMSUSER) that works in it on each kind of
// driver.
#include <gtest/gtest.h>
#include "emu/machine.h"
#include "emu/pc.h"

namespace {
using emu::EmsKind;
using emu::Machine;

constexpr uint32_t Frame = 0xE0000;
constexpr uint16_t Buffer = 0x5000;   // a segment of free memory for the calls' lists

struct Driver {
    Machine m;
    explicit Driver(EmsKind kind = EmsKind::Lim40)
    {
        emu::MachineConfig c;
        c.ems = kind;
        m.Reset(c);
    }
    Regs Call(uint16_t ax, uint16_t bx = 0, uint16_t dx = 0, uint16_t cx = 0)
    {
        Regs r{};
        r.ax = ax;
        r.bx = bx;
        r.cx = cx;
        r.dx = dx;
        r.ds = r.es = Buffer;
        r.si = 0x000;
        r.di = 0x800;
        m.Interrupt(0x67, r);
        return r;
    }
    uint16_t Allocate(uint16_t pages)
    {
        Regs r = Call(0x4300, pages);
        EXPECT_EQ(r.ah, 0);
        return r.dx;
    }
    void Map(uint8_t physical, uint16_t logical, uint16_t handle)
    {
        EXPECT_EQ(Call(uint16_t(0x4400 | physical), logical, handle).ah, 0);
    }
    uint8_t At(int physical, uint16_t off = 0) { return m.Read8(Frame + physical * 0x4000u + off); }
    void Put(int physical, uint16_t off, uint8_t v) { m.Write8(Frame + physical * 0x4000u + off, v); }
    void List(uint16_t off, std::initializer_list<uint16_t> words)
    {
        for (uint16_t w : words) {
            m.Write16(emu::Linear(Buffer, off), w);
            off = uint16_t(off + 2);
        }
    }
};

TEST(Ems, TheFrameShowsTheMappedPagesAndKeepsWhatWasWrittenThere)
{
    Driver d;
    uint16_t h = d.Allocate(3);
    d.Map(0, 0, h);
    d.Put(0, 0, 0x11);
    d.Put(0, 0x3FFF, 0x12);
    d.Map(0, 1, h);                     // another page: fresh, zero
    EXPECT_EQ(d.At(0), 0);
    d.Put(0, 0, 0x21);
    d.Map(1, 0, h);                     // the first page, now at E400h
    EXPECT_EQ(d.At(1), 0x11);
    EXPECT_EQ(d.At(1, 0x3FFF), 0x12);
    EXPECT_EQ(d.At(0), 0x21);
    d.Put(1, 5, 0x15);
    d.Map(1, 2, h);
    d.Map(3, 0, h);                     // written through E400h, read at EC00h
    EXPECT_EQ(d.At(3, 5), 0x15);
    EXPECT_EQ(d.At(3), 0x11);
    // 50h by segments: E000h gets page 2, E800h page 0.
    d.List(0, {2, 0xE000, 0, 0xE800});
    EXPECT_EQ(d.Call(0x5001, 0, h, 2).ah, 0);
    EXPECT_EQ(d.At(2), 0x11);
    EXPECT_EQ(d.At(0), 0);
    EXPECT_EQ(d.m.ExpandedMemory().Mapping(0), (emu::EmsMapping{h, 2}));
}

TEST(Ems, SavedMapsComeBackWholeOrInPart)
{
    Driver d;
    uint16_t h = d.Allocate(4);
    for (uint16_t l = 0; l < 4; ++l) {
        d.Map(0, l, h);
        d.Put(0, 0, uint8_t(0xA0 + l));
    }
    d.Map(1, 3, h);
    d.Map(2, 2, h);
    d.Map(3, 1, h);
    // 4Eh: the whole map, its size from 03h.
    EXPECT_EQ(d.Call(0x4E03).al, emu::EmsMapSize);
    EXPECT_EQ(d.Call(0x4E00).ah, 0);    // into Buffer:0800
    d.List(0, {0, 0, 1, 1, 2, 2, 3, 3});
    EXPECT_EQ(d.Call(0x5000, 0, h, 4).ah, 0);
    EXPECT_EQ(d.At(1), 0xA1);
    d.m.Write16(emu::Linear(Buffer, 0), 0);   // DS:SI now the saved map
    Regs r{};
    r.ax = 0x4E01;
    r.ds = Buffer;
    r.si = 0x800;
    d.m.Interrupt(0x67, r);
    EXPECT_EQ(r.ah, 0);
    EXPECT_EQ(d.At(0), 0xA3);
    EXPECT_EQ(d.At(1), 0xA3);
    EXPECT_EQ(d.At(3), 0xA1);
    // 4Fh: two pages saved; all four changed; those two put back.
    EXPECT_EQ(d.Call(0x4F02, 2).al, 2 + 6 * 2);
    d.List(0, {2, 0xE400, 0xEC00});
    EXPECT_EQ(d.Call(0x4F00).ah, 0);
    d.List(0, {0, 0, 0, 1, 0, 2, 0, 3});
    EXPECT_EQ(d.Call(0x5000, 0, h, 4).ah, 0);
    r = Regs{};
    r.ax = 0x4F01;
    r.ds = Buffer;
    r.si = 0x800;
    d.m.Interrupt(0x67, r);
    EXPECT_EQ(r.ah, 0);
    EXPECT_EQ(d.At(0), 0xA0);
    EXPECT_EQ(d.At(1), 0xA3);
    EXPECT_EQ(d.At(2), 0xA0);
    EXPECT_EQ(d.At(3), 0xA1);
    // 47h/48h: one save per handle.
    EXPECT_EQ(d.Call(0x4700, 0, h).ah, 0);
    EXPECT_EQ(d.Call(0x4700, 0, h).ah, 0x8D);
    d.Map(1, 0, h);
    EXPECT_EQ(d.Call(0x4500, 0, h).ah, 0x86);   // not freed while its save is held
    EXPECT_EQ(d.Call(0x4800, 0, h).ah, 0);
    EXPECT_EQ(d.At(1), 0xA3);
    EXPECT_EQ(d.Call(0x4800, 0, h).ah, 0x8E);
}

// A refused call answers its status and leaves the map and the frame as
// they were.
TEST(Ems, RefusalsLeaveTheMapAsItWas)
{
    struct Case {
        const char* what;
        EmsKind kind;
        uint16_t ax, bx, dx, cx;
        uint8_t status;
    };
    const Case cases[] = {
        {"no pages asked for", EmsKind::Lim40, 0x4300, 0, 0, 0, 0x89},
        {"more pages than there are", EmsKind::Lim40, 0x4300, emu::EmsTotalPages + 1, 0, 0, 0x87},
        {"a handle never given", EmsKind::Lim40, 0x4400, 0, 9, 0, 0x83},
        {"a logical page beyond the handle's", EmsKind::Lim40, 0x4400, 2, 1, 0, 0x8A},
        {"physical page 4", EmsKind::Lim40, 0x4404, 0, 1, 0, 0x8B},
        {"50h, the second of two pairs beyond", EmsKind::Lim40, 0x5000, 0, 1, 2, 0x8A},
        {"4Eh with an unknown subfunction", EmsKind::Lim40, 0x4E07, 0, 0, 0, 0x8F},
        {"4Eh 01h from a map naming a closed handle", EmsKind::Lim40, 0x4E01, 0, 0, 0, 0xA3},
        {"an unknown function", EmsKind::Lim40, 0x7000, 0, 0, 0, 0x84},
        {"4Fh of a 3.2 driver", EmsKind::Lim32, 0x4F02, 1, 0, 0, 0x84},
        {"50h of a 3.2 driver", EmsKind::Lim32, 0x5000, 0, 1, 1, 0x84},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Driver d(c.kind);
        uint16_t h = d.Allocate(2);
        ASSERT_EQ(h, 1);
        d.Map(0, 0, h);
        d.Put(0, 0, 0x5A);
        d.Map(1, 1, h);
        d.List(0, {1, 0, 7, 1});            // 50h: page 1 at 0, page 7 at 1
        d.List(0x800, {5, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF});   // 4Eh 01h's map, from DS:SI...
        Regs r{};
        r.ax = c.ax;
        r.bx = c.bx;
        r.cx = c.cx;
        r.dx = c.dx;
        r.ds = r.es = Buffer;
        r.si = c.ax == 0x4E01 ? 0x800 : 0;
        r.di = 0xC00;
        d.m.Interrupt(0x67, r);
        EXPECT_EQ(r.ah, c.status);
        EXPECT_EQ(d.m.ExpandedMemory().Mapping(0), (emu::EmsMapping{1, 0}));
        EXPECT_EQ(d.m.ExpandedMemory().Mapping(1), (emu::EmsMapping{1, 1}));
        EXPECT_EQ(d.At(0), 0x5A);
        EXPECT_EQ(d.m.ExpandedMemory().FreePages(), emu::EmsTotalPages - 2);
    }
}

TEST(Ems, FreedPagesAndHandlesComeBackExactly)
{
    Driver d;
    Regs before = d.Call(0x4200);
    EXPECT_EQ(before.dx, emu::EmsTotalPages);
    EXPECT_EQ(before.bx, emu::EmsTotalPages);
    uint16_t a = d.Allocate(5), b = d.Allocate(2);
    EXPECT_EQ(d.Call(0x4200).bx, emu::EmsTotalPages - 7);
    EXPECT_EQ(d.Call(0x4B00).bx, 3);        // handle 0, a and b
    EXPECT_EQ(d.Call(0x4C00, 0, a).bx, 5);
    EXPECT_EQ(d.Call(0x4500, 0, a).ah, 0);
    EXPECT_EQ(d.Call(0x4500, 0, a).ah, 0x83);
    EXPECT_EQ(d.Call(0x4500, 0, b).ah, 0);
    EXPECT_EQ(d.Call(0x4200).bx, before.bx);
    EXPECT_EQ(d.Call(0x4B00).bx, 1);
    EXPECT_EQ(d.Call(0x4100).bx, emu::EmsFrameSegment);
    EXPECT_EQ(d.Call(0x4600).al, 0x40);
    EXPECT_EQ(Driver(EmsKind::Lim32).Call(0x4600).al, 0x32);
}

// The driver is found by its device name in the segment of vector 67h;
// without one the vector is zero.
TEST(Ems, DriverFoundByItsNameOrAbsent)
{
    Driver with, without(EmsKind::None);
    uint32_t v = with.m.Read32(0x67 * 4);
    std::string name;
    for (int i = 0; i < 8; ++i) name += char(with.m.Read8(emu::Linear(uint16_t(v >> 16), uint16_t(0x0A + i))));
    EXPECT_EQ(name, "EMMXXXX0");
    EXPECT_EQ(without.m.Read32(0x67 * 4), 0u);
}

// EMSUSER maps its pages with 50h on LIM 4.0 and with 44h on 3.2, slow or
// fast, and gives them back.
TEST(Ems, AProgramWorksInItsPagesOnEachDriver)
{
    struct Case {
        EmsKind kind;
        const char* result;
        int exitCode;
    };
    for (const Case& c : {Case{EmsKind::Lim40, "EMSUSER OK", 0}, Case{EmsKind::Lim32, "EMSUSER OK", 0},
                          Case{EmsKind::None, "EMSUSER no EMS", 2}}) {
        SCOPED_TRACE(c.result);
        emu::PcConfig config;
        config.machine.ems = c.kind;
        emu::Pc pc(config);
        ASSERT_TRUE(pc.Boot());
        ASSERT_TRUE(pc.RunCommand("emsuser"));
        if (c.kind != EmsKind::None) {
            pc.SetEmsBusyTicks(4);
            ASSERT_TRUE(pc.Key("r"));
            EXPECT_GE(pc.ExpandedMemory().Calls(c.kind == EmsKind::Lim40 ? 0x50 : 0x44), 1u);
            pc.SetEmsBusyTicks(0);
            ASSERT_TRUE(pc.Key("r"));
            ASSERT_TRUE(pc.Key("x"));
            EXPECT_EQ(pc.ExpandedMemory().FreePages(), emu::EmsTotalPages);
            EXPECT_EQ(pc.ExpandedMemory().Reentries(), 0u);
        }
        EXPECT_NE(pc.ScreenText().find(c.result), std::string::npos) << pc.ScreenText();
        EXPECT_EQ(pc.LastExitCode(), c.exitCode);
    }
}

// A busy driver keeps the program inside interrupt 67h for the ticks set,
// with the timer running, and the pages still come out right.
TEST(Ems, ABusyCallWaitsWithTheTimerRunning)
{
    emu::PcConfig config;
    config.machine.ems = EmsKind::Lim40;
    emu::Pc pc(config);
    ASSERT_TRUE(pc.Boot());
    ASSERT_TRUE(pc.RunCommand("emsuser"));
    pc.SetEmsBusyTicks(10);
    pc.KeyDown(0x13);   // r
    pc.KeyUp(0x13);
    ASSERT_TRUE(pc.RunClocks(4 * 65536));
    EXPECT_TRUE(pc.ExpandedMemory().InCall());
    uint32_t ticks = pc.GetMachine().Bda32(0x6C);
    ASSERT_TRUE(pc.RunClocks(4 * 65536));
    EXPECT_GE(pc.GetMachine().Bda32(0x6C), ticks + 3);
    ASSERT_TRUE(pc.Settle());   // the check's call, 50h, the checks' calls, then the next key wait
    EXPECT_FALSE(pc.ExpandedMemory().InCall());
    EXPECT_GE(pc.GetMachine().Bda32(0x6C), ticks + 30);
    pc.SetEmsBusyTicks(0);
    ASSERT_TRUE(pc.Key("x"));
    EXPECT_NE(pc.ScreenText().find("EMSUSER OK"), std::string::npos) << pc.ScreenText();
}
} // namespace
