// The emulated PC's A20 gate and the memory above 1 MiB: what a program
// reads at FFFF:0010 with the gate off and on, each way of switching it
// (and each way the machine leaves out), the read-backs, interrupt 15h
// AH=88h and the VDISK marks.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include "emu/cpu_store_path.h"
#include "emu/machine.h"
#include "emu/pc.h"
#include "emu/rom/traps.h"
#include "guest_code.h"

namespace {
using emu::A20Bios;
using emu::A20Kbc;
using emu::A20Port92;
using guest::operator+;
using Code = std::vector<uint8_t>;

const Code Port92On = {0xE4, 0x92, 0x0C, 0x02, 0xE6, 0x92, 0xEB, 0x00};    // in al,92h; or al,2; out 92h,al; jmp $+2
const Code Port92Off = {0xE4, 0x92, 0x24, 0xFD, 0xE6, 0x92, 0xEB, 0x00};   // ... and al,0FDh ...
const Code KbcOn = {0xB0, 0xD1, 0xE6, 0x64, 0xB0, 0xDF, 0xE6, 0x60, 0xEB, 0x00};    // D1h to 64h, DFh to 60h
const Code KbcOff = {0xB0, 0xD1, 0xE6, 0x64, 0xB0, 0xDD, 0xE6, 0x60, 0xEB, 0x00};   // D1h to 64h, DDh to 60h
const Code BiosOn = {0xB8, 0x01, 0x24, 0xCD, 0x15};    // mov ax,2401h; int 15h
const Code BiosOff = {0xB8, 0x00, 0x24, 0xCD, 0x15};
// FFFF:0010's word into DS:0200h.
const Code ReadFFFF0010 = {0xB8, 0xFF, 0xFF, 0x8E, 0xC0, 0x26, 0xA1, 0x10, 0x00, 0xA3, 0x00, 0x02};

emu::PcConfig Config(bool a20, uint8_t ways = emu::A20AllWays)
{
    emu::PcConfig c;
    c.machine.a20 = a20;
    c.machine.a20Ways = ways;
    return c;
}

// A20 off wraps FFFF:0010 to 0000:0000; on, it is the HMA's first word.
// Each way switches the gate, a way the machine lacks does nothing, and the
// two latches are ORed as the chipset does: the keyboard controller cannot
// turn off what port 92h holds on.
TEST(A20Gate, WrapFollowsEachWayOfSwitching)
{
    struct Case {
        const char* what;
        bool bootOn;
        uint8_t ways;
        Code code;
        bool on;
    };
    const Case cases[] = {
        {"off at power-on, nothing switched", false, emu::A20AllWays, {}, false},
        {"on at power-on, nothing switched", true, emu::A20AllWays, {}, true},
        {"port 92h on", false, emu::A20AllWays, Port92On, true},
        {"port 92h off", true, emu::A20AllWays, Port92Off, false},
        {"keyboard controller on", false, emu::A20AllWays, KbcOn, true},
        {"keyboard controller off", true, A20Kbc | A20Bios, KbcOff, false},
        {"keyboard controller off, port 92h's latch still on", true, emu::A20AllWays, KbcOff, true},
        {"BIOS on", false, emu::A20AllWays, BiosOn, true},
        {"BIOS off", true, emu::A20AllWays, BiosOff, false},
        {"BIOS off, set on through the keyboard controller", false, A20Kbc | A20Bios, KbcOn + BiosOff, false},
        {"no port 92h", false, A20Kbc | A20Bios, Port92On, false},
        {"no keyboard controller way", false, A20Port92 | A20Bios, KbcOn, false},
        {"no BIOS way", false, A20Port92 | A20Kbc, BiosOn, false},
        {"no port 92h, the keyboard controller next", false, A20Kbc, Port92On + KbcOn, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        emu::Pc pc(Config(c.bootOn, c.ways));
        ASSERT_TRUE(pc.Boot());
        emu::Machine& m = pc.GetMachine();
        m.Hma()[0] = 0x5A;
        m.Hma()[1] = 0xA5;
        ASSERT_NE(m.Read16(0), 0xA55A);
        ASSERT_TRUE(guest::Run(pc, c.code + ReadFFFF0010)) << pc.Diagnostics();
        EXPECT_EQ(m.A20(), c.on);
        EXPECT_EQ(guest::Word(pc, 0x200), c.on ? 0xA55A : m.Read16(0));
    }
}

// The HMA keeps its bytes while A20 is off, and code copied to FFFF:1000
// runs there with A20 on, before and after a round off and on again.
TEST(A20Gate, HmaKeepsItsBytesAndCodeAcrossOffAndOn)
{
    emu::Pc pc(Config(true));
    ASSERT_TRUE(pc.Boot());
    const Code program = Code{
        0xB8, 0xFF, 0xFF, 0x8E, 0xC0,                   // mov ax,0FFFFh; mov es,ax
        0xB8, 0xB8, 0xEF, 0x26, 0xA3, 0x00, 0x10,       // FFFF:1000: B8 EF  (mov ax,0BEEFh
        0xB8, 0xBE, 0xCB, 0x26, 0xA3, 0x02, 0x10,       // FFFF:1002: BE CB   ... retf)
        0xC7, 0x06, 0x10, 0x02, 0x00, 0x10,             // mov word [0210h],1000h
        0xC7, 0x06, 0x12, 0x02, 0xFF, 0xFF,             // mov word [0212h],0FFFFh
        0x31, 0xC0, 0xFF, 0x1E, 0x10, 0x02,             // xor ax,ax; call far [0210h]
        0xA3, 0x00, 0x02,                               // mov [0200h],ax
    } + Port92Off + Code{0x26, 0xA1, 0x00, 0x10, 0xA3, 0x02, 0x02}   // mov ax,es:[1000h]; mov [0202h],ax
      + Port92On
      + Code{0x26, 0xA1, 0x00, 0x10, 0xA3, 0x04, 0x02,  // mov ax,es:[1000h]; mov [0204h],ax
             0x31, 0xC0, 0xFF, 0x1E, 0x10, 0x02, 0xA3, 0x06, 0x02};   // call it again: [0206h]
    ASSERT_TRUE(guest::Run(pc, program)) << pc.Diagnostics();
    emu::Machine& m = pc.GetMachine();
    EXPECT_EQ(guest::Word(pc, 0x200), 0xBEEF);
    EXPECT_EQ(guest::Word(pc, 0x202), m.Read16(0x0FF0));   // the wrap, while off
    EXPECT_EQ(guest::Word(pc, 0x204), 0xEFB8);             // the HMA's bytes again
    EXPECT_EQ(guest::Word(pc, 0x206), 0xBEEF);
    EXPECT_EQ(m.Hma()[0x0FF0], 0xB8);
}

// The HMA mapped again at each switch keeps stores on libunicorn's fast
// path (cpu_store_path.cpp), also after code has run in the HMA: a
// resident program that switches A20 at every pop-up must not slow the PC.
TEST(A20Gate, StoresStayOnTheFastPathAfterSwitches)
{
    if (!emu::store_path::Enabled()) GTEST_SKIP() << "stores take libunicorn's own path with this version";
    emu::Pc pc(Config(false));
    ASSERT_TRUE(pc.Boot());
    const Code callHma = {
        0xB8, 0xFF, 0xFF, 0x8E, 0xC0,                   // mov ax,0FFFFh; mov es,ax
        0x26, 0xC6, 0x06, 0x00, 0x10, 0xCB,             // FFFF:1000: retf
        0xC7, 0x06, 0x10, 0x02, 0x00, 0x10,             // mov word [0210h],1000h
        0xC7, 0x06, 0x12, 0x02, 0xFF, 0xFF,             // mov word [0212h],0FFFFh
        0xFF, 0x1E, 0x10, 0x02,                         // call far [0210h]
    };
    for (int round = 0; round < 3; ++round)
        ASSERT_TRUE(guest::Run(pc, Port92On + callHma + Port92Off)) << pc.Diagnostics();
    uint64_t before = pc.GetCpu().SlowStores();
    const Code stores = {0xBA, 0x1E, 0x00,    // mov dx,30
                         0x31, 0xC9,          // xor cx,cx
                         0xA3, 0x00, 0x20,    // mov [2000h],ax (a page without code)
                         0xE2, 0xFB,          // loop: 65536 stores
                         0x4A, 0x75, 0xF6};   // dec dx; jnz
    ASSERT_TRUE(guest::Run(pc, stores, 200)) << pc.Diagnostics();
    uint64_t slow = pc.GetCpu().SlowStores() - before;
    std::printf("stores on the slow path: %llu of 1,966,080 after A20 switched 6 times\n", (unsigned long long)slow);
    EXPECT_LT(slow, 20000u);
}

// What each way reads back: port 92h's bit 1, the output port from D0h,
// the BIOS's state and its list of ways; a way the machine lacks answers
// as absent hardware does (port 92h FFh, no byte from the controller,
// the BIOS's 86h with CF set).
TEST(A20Gate, EachWayReadsBackTheGate)
{
    emu::Machine m;
    auto bios = [&](uint16_t ax) {
        Regs r{};
        r.ax = ax;
        m.Interrupt(0x15, r);
        return r;
    };
    auto outputPort = [&]() -> int {
        m.PortOut(0x64, 0xD0);
        if (!(m.PortIn(0x64) & 1)) return -1;
        return m.PortIn(0x60);
    };
    emu::MachineConfig c;
    c.a20 = false;
    m.Reset(c);
    EXPECT_EQ(m.PortIn(0x92) & 2, 0);
    EXPECT_EQ(outputPort(), 0xDD);
    EXPECT_EQ(m.PortIn(0x64) & 1, 0);   // the answer taken
    EXPECT_EQ(bios(0x2402).al, 0);
    Regs ways = bios(0x2403);
    EXPECT_EQ(ways.bx, 3);
    EXPECT_FALSE(ways.flags & FlagCarry);
    m.PortOut(0x92, 0x02);
    EXPECT_TRUE(m.A20());
    EXPECT_EQ(m.PortIn(0x92) & 2, 2);
    EXPECT_EQ(bios(0x2402).al, 1);
    EXPECT_EQ(outputPort(), 0xDD);   // the controller's own latch is still low
    m.PortOut(0x64, 0xD1);
    m.PortOut(0x60, 0xDF);
    EXPECT_EQ(outputPort(), 0xDF);
    bios(0x2400);
    EXPECT_FALSE(m.A20());
    EXPECT_EQ(m.PortIn(0x92) & 2, 0);
    EXPECT_EQ(outputPort(), 0xDD);

    c.a20Ways = A20Kbc;
    m.Reset(c);
    EXPECT_EQ(m.PortIn(0x92), 0xFF);
    m.PortOut(0x92, 0x02);
    EXPECT_FALSE(m.A20());
    Regs refused = bios(0x2401);
    EXPECT_EQ(refused.ah, 0x86);
    EXPECT_TRUE(refused.flags & FlagCarry);
    EXPECT_FALSE(m.A20());
    c.a20Ways = A20Port92 | A20Bios;
    m.Reset(c);
    EXPECT_EQ(outputPort(), -1);
    EXPECT_EQ(bios(0x2403).bx, 2);
}

// Interrupt 15h AH=88h: 15 MiB without an XMS driver while the extended
// memory is free, 0 where another program took it, 0 under an XMS driver
// (it takes it all); the VDISK marks only where a RAM disk is set up.
TEST(A20Gate, ExtendedMemorySizeAndVdiskMarks)
{
    struct Case {
        bool xms, free, vdisk;
        uint16_t kb;
    };
    for (const Case& k : {Case{false, true, false, 15360}, Case{false, false, false, 0}, Case{true, true, false, 0},
                          Case{false, true, true, 15360}}) {
        SCOPED_TRACE(testing::Message() << "xms " << k.xms << ", free " << k.free << ", vdisk " << k.vdisk);
        emu::Machine m;
        emu::MachineConfig c;
        c.xms = k.xms;
        c.extendedFree = k.free;
        c.vdisk = k.vdisk;
        m.Reset(c);
        Regs r{};
        r.ah = 0x88;
        r.flags = FlagCarry;
        m.Interrupt(0x15, r);
        EXPECT_EQ(r.ax, k.kb);
        EXPECT_FALSE(r.flags & FlagCarry);
        std::string atOneMiB, in19;
        uint16_t seg = uint16_t(m.Read32(0x19 * 4) >> 16);
        for (uint32_t i = 0; i < 5; ++i) {
            atOneMiB += char(m.ReadPhysical(0x100013 + i));
            in19 += char(m.Read8(emu::Linear(seg, uint16_t(0x12 + i))));
        }
        EXPECT_EQ(atOneMiB == "VDISK", k.vdisk);
        EXPECT_EQ(in19 == "VDISK", k.vdisk);
    }
}

// A RAM disk's marks as a program reads them: with A20 on at FFFF:0023,
// and vector 19h still reaches the BIOS's bootstrap entry through the disk's
// handler.
TEST(A20Gate, VdiskMarksAsAProgramSeesThem)
{
    emu::PcConfig c = Config(false);
    c.machine.vdisk = true;
    emu::Pc pc(c);
    ASSERT_TRUE(pc.Boot());
    ASSERT_TRUE(guest::Run(pc, BiosOn + Code{0xB8, 0xFF, 0xFF, 0x8E, 0xC0, 0x26, 0xA1, 0x23, 0x00, 0xA3, 0x00, 0x02,
                                             0x26, 0xA1, 0x25, 0x00, 0xA3, 0x02, 0x02}))
        << pc.Diagnostics();
    EXPECT_EQ(guest::Word(pc, 0x200), 'V' | 'D' << 8);
    EXPECT_EQ(guest::Word(pc, 0x202), 'I' | 'S' << 8);
    uint32_t v = pc.Vector(0x19);
    emu::Machine& m = pc.GetMachine();
    uint32_t handler = emu::Linear(uint16_t(v >> 16), uint16_t(v));
    EXPECT_EQ(m.Read8(handler), 0xEA);   // a far jump on, to the ROM's own entry
    EXPECT_EQ(m.Read16(handler + 3), ROM_SEGMENT);
}

} // namespace
