// Far access on the emulated machine: a field reached by name lands on the
// bytes the BIOS or DOS keeps it in, and on no others; a far pointer in far
// memory is an offset word, then a segment word, in the same segment.
#include <gtest/gtest.h>
#include <cstdint>
#include <functional>
#include "emu/host/host_machine.h"
#include "emu/machine.h"
#include "platform/bda.h"
#include "platform/memory_block.h"
#include "platform/psp.h"
#include "tests/unit/far_memory.h"

namespace {
emu::Machine& M() { return host::TheMachine(); }

static_assert(FarPtr(0x1000, 0xFFFF).Advance(2) == FarPtr(0x1000, 0x0001), "the offset wraps in its segment");
static_assert(FarPtr(0xFFFF, 0x0010).Linear() == 0x100000, "past 1 MiB, as with the A20 line on");
static_assert(FarPtr().IsNil() && !FarPtr(0x0001, 0).IsNil() && !FarPtr(0, 0x0001).IsNil(), "nil is 0000:0000 only");

constexpr uint16_t Psp = 0x2345, Header = 0x3000;

struct Case {
    const char* what;
    uint32_t linear;   // where the field lies
    unsigned width;    // bytes
    std::function<void(uint16_t)> set;
    std::function<uint16_t()> get;
};

const Case Cases[] = {
    {"BDA ShiftState", 0x417, 1, [](uint16_t v) { BDA_SET(ShiftState, v); }, [] { return uint16_t(BDA_GET(ShiftState)); }},
    {"BDA KeyTail", 0x41C, 2, [](uint16_t v) { BDA_SET(KeyTail, v); }, [] { return BDA_GET(KeyTail); }},
    {"BDA CursorPos, page 5", 0x45A, 2, [](uint16_t v) { FarStore(FAR_FIELD_AT(FarPtr(BdaSegment, 0), BiosDataArea, CursorPos, 5), v); },
     [] { return BDA_GET_AT(CursorPos, 5); }},
    {"BDA ActivePage", 0x462, 1, [](uint16_t v) { BDA_SET(ActivePage, v); }, [] { return uint16_t(BDA_GET(ActivePage)); }},
    {"BDA KeyRingLimit", 0x482, 2, [](uint16_t v) { BDA_SET(KeyRingLimit, v); }, [] { return BDA_GET(KeyRingLimit); }},
    {"BDA KeyboardFlags3", 0x496, 1, [](uint16_t v) { BDA_SET(KeyboardFlags3, v); }, [] { return uint16_t(BDA_GET(KeyboardFlags3)); }},
    {"PSP MemoryTop", Psp * 16u + 0x02, 2, [](uint16_t v) { PSP_SET(Psp, MemoryTop, v); }, [] { return PSP_GET(Psp, MemoryTop); }},
    {"PSP Environment", Psp * 16u + 0x2C, 2, [](uint16_t v) { PSP_SET(Psp, Environment, v); }, [] { return PSP_GET(Psp, Environment); }},
    {"PSP CommandTail, character 3", Psp * 16u + 0x84, 1,
     [](uint16_t v) { FarStore(FAR_FIELD_AT(FarPtr(Psp, 0), ProgramSegmentPrefix, CommandTail, 3), uint8_t(v)); },
     [] { return uint16_t(PSP_GET_AT(Psp, CommandTail, 3)); }},
    {"MCB Kind", Header * 16u, 1, [](uint16_t v) { MCB_SET(Header, Kind, v); }, [] { return uint16_t(MCB_GET(Header, Kind)); }},
    {"MCB Owner", Header * 16u + 1, 2, [](uint16_t v) { MCB_SET(Header, Owner, v); }, [] { return MCB_GET(Header, Owner); }},
    {"MCB Paragraphs", Header * 16u + 3, 2, [](uint16_t v) { MCB_SET(Header, Paragraphs, v); }, [] { return MCB_GET(Header, Paragraphs); }},
};
} // namespace

TEST(FarAccess, EachFieldIsItsOwnBytesAndNoOthers)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.what);
        M().Reset();
        // A known pattern around the field, to see every byte a write touches.
        for (uint32_t a = c.linear - 4; a < c.linear + 6; ++a) M().Write8(a, uint8_t(0xA0 + (a - c.linear + 4)));
        uint16_t before = c.width == 1 ? M().Read8(c.linear) : M().Read16(c.linear);
        EXPECT_EQ(c.get(), before);
        c.set(0xBEEF);   // a byte field takes the low byte, as an assignment to it would
        uint16_t expected = c.width == 1 ? 0xEF : 0xBEEF;
        EXPECT_EQ(c.get(), expected);
        for (uint32_t a = c.linear - 4; a < c.linear + 6; ++a) {
            uint32_t i = a - c.linear;
            uint8_t want = i < c.width ? uint8_t(expected >> (8 * i)) : uint8_t(0xA0 + (a - c.linear + 4));
            EXPECT_EQ(M().Read8(a), want) << "at " << std::hex << a;
        }
    }
}

// A far pointer kept in far memory, here one that ends a segment: its
// segment word is at the segment's offset 0, where the CPU would take it.
TEST(FarAccess, AFarPointerInMemoryIsOffsetThenSegmentInItsSegment)
{
    M().Reset();
    const FarPtr at(0x2000, 0xFFFE), value(0x1234, 0x5678);
    FarStore(at, value);
    EXPECT_EQ(M().Read16(0x2FFFE), 0x5678);
    EXPECT_EQ(M().Read16(0x20000), 0x1234);
    EXPECT_EQ(M().Read16(0x30000), 0);   // not past the segment's end
    EXPECT_EQ(FarLoad<FarPtr>(at), value);
    // A far-pointer field: the PSP's handle table pointer at 34h.
    PSP_SET(Psp, HandleTable, value);
    EXPECT_EQ(M().Read16(Psp * 16u + 0x34), 0x5678);
    EXPECT_EQ(M().Read16(Psp * 16u + 0x36), 0x1234);
    WriteFarAt(M(), Psp * 16u + 0x34, FarPtr(0x4321, 0x8765));
    EXPECT_EQ(PSP_GET(Psp, HandleTable), FarPtr(0x4321, 0x8765));
}

// Segment FFFFh from offset 10h on: the HMA while A20 is on, the first
// bytes of memory again while it is off, as the program's far access
// reaches them on a PC.
TEST(FarAccess, AboveOneMiBFollowsTheA20Gate)
{
    M().Reset();   // A20 on at power-on
    const uint8_t low = M().Read8(0x0001);
    PokeWord(0xFFFF, 0x0010, 0xA55A);
    EXPECT_EQ(M().Hma()[0], 0x5A);
    EXPECT_EQ(M().Hma()[1], 0xA5);
    EXPECT_EQ(M().Read8(0x0001), low);
    EXPECT_EQ(PeekWord(0xFFFF, 0x0010), 0xA55A);
    M().SetA20(false);
    EXPECT_EQ(PeekByte(0xFFFF, 0x0011), low);
    PokeByte(0xFFFF, 0x0013, 0x77);
    EXPECT_EQ(M().Read8(0x0003), 0x77);
    EXPECT_EQ(M().Hma()[3], 0x00);
    EXPECT_EQ(PeekByte(0xFFFF, 0x000F), M().Read8(0xFFFFF));   // below 1 MiB the gate plays no part
}
