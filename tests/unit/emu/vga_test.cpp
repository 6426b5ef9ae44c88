// The VGA's character generator without a CPU: the sequencer's and
// graphics controller's registers, plane 2 behind A000h with the
// font-access values, and the BIOS's font services (interrupt 10h, 11h).
#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include "emu/bda.h"
#include "emu/machine.h"

namespace {
using emu::Machine;

constexpr uint16_t Seq = 0x3C4, Gc = 0x3CE;

void Set(Machine& m, uint16_t port, uint8_t index, uint8_t v)
{
    m.PortOut(port, index);
    m.PortOut(uint16_t(port + 1), v);
}

uint8_t Get(Machine& m, uint16_t port, uint8_t index)
{
    m.PortOut(port, index);
    return m.PortIn(uint16_t(port + 1));
}

void OpenFont(Machine& m)
{
    Set(m, Seq, 2, 0x04);
    Set(m, Seq, 4, 0x07);
    Set(m, Gc, 4, 0x02);
    Set(m, Gc, 5, 0x00);
    Set(m, Gc, 6, 0x04);
}

void CloseFont(Machine& m)
{
    Set(m, Seq, 2, 0x03);
    Set(m, Seq, 4, emu::TextMemoryMode);
    Set(m, Gc, 4, 0x00);
    Set(m, Gc, 5, 0x10);
    Set(m, Gc, 6, 0x0E);
}

Regs Video(Machine& m, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0)
{
    Regs r{};
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    m.Interrupt(0x10, r);
    return r;
}

std::vector<uint8_t> Table(const std::string& name)
{
    std::ifstream in(std::string(ORBIS_GLYPH_DIR) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The glyph of `code` in font map `map`, `height` rows.
std::vector<uint8_t> Glyph(const Machine& m, int map, int code, int height)
{
    std::vector<uint8_t> g;
    for (int row = 0; row < height; ++row) g.push_back(m.Plane2(Machine::FontMapOffset(map) + uint32_t(code) * 32 + uint32_t(row)));
    return g;
}

std::vector<uint8_t> TableGlyph(const std::vector<uint8_t>& table, int code, int height)
{
    return std::vector<uint8_t>(table.begin() + code * height, table.begin() + (code + 1) * height);
}

TEST(Vga, RegistersReadBackWithTheirIndexes)
{
    Machine m;
    // As this BIOS leaves text mode 3, with the index registers where it left them.
    EXPECT_EQ(m.PortIn(Seq), 0x01);
    EXPECT_EQ(m.PortIn(Gc), 0x08);
    struct Reg {
        uint16_t port;
        uint8_t index, atStart, written;
    } regs[] = {
        {Seq, 0, 0x03, 0x01}, {Seq, 2, 0x03, 0x04}, {Seq, 3, 0x00, 0x04}, {Seq, 4, 0x03, 0x07},
        {Gc, 4, 0x00, 0x02},  {Gc, 5, 0x10, 0x00},  {Gc, 6, 0x0E, 0x04},  {Gc, 8, 0xFF, 0x0F},
    };
    for (const Reg& r : regs) EXPECT_EQ(Get(m, r.port, r.index), r.atStart) << r.port << " " << int(r.index);
    for (const Reg& r : regs) Set(m, r.port, r.index, r.written);
    for (const Reg& r : regs) {
        EXPECT_EQ(Get(m, r.port, r.index), r.written) << r.port << " " << int(r.index);
        EXPECT_EQ(m.PortIn(r.port), r.index);
    }
    // A mode set programs its values again.
    Video(m, 0x0007);
    EXPECT_EQ(Get(m, Gc, 6), 0x0A);
    EXPECT_EQ(Get(m, Seq, 4), emu::TextMemoryMode);
    Video(m, 0x0012);
    EXPECT_EQ(Get(m, Gc, 6), 0x05);
    EXPECT_FALSE(m.FontWindowOpen());
}

TEST(Vga, TheFontAccessValuesPutPlane2BehindA000)
{
    Machine m;
    auto rom16 = Table("cp437-16.bin");
    ASSERT_EQ(rom16.size(), 4096u);
    m.Write8(0xA0000 + 0x41 * 32, 0x5A);   // what the memory there held before
    m.SetCell(1, 1, 'T', 0x07);
    OpenFont(m);
    ASSERT_TRUE(m.FontWindowOpen());
    // The mode set loaded the ROM's 8 x 16 font into map 0: 'A' is there.
    for (int row = 0; row < 16; ++row) EXPECT_EQ(m.Read8(0xA0000 + 0x41 * 32 + uint32_t(row)), rom16[0x41 * 16 + row]);
    m.Write8(0xA0000 + 0x80 * 32 + 3, 0xC3);   // the program's store, into the font
    m.Write8(0xB8000, 'X');                    // B800h is not decoded meanwhile: lost
    CloseFont(m);
    EXPECT_FALSE(m.FontWindowOpen());
    EXPECT_EQ(m.Plane2(0x80 * 32 + 3), 0xC3);
    EXPECT_EQ(m.Read8(0xA0000 + 0x41 * 32), 0x5A);
    EXPECT_EQ(m.CharAt(1, 1), 'T');
    // Any one value short of the sequence leaves B800h in place.
    struct Missing {
        uint16_t port;
        uint8_t index, value;
    } missing[] = {{Seq, 4, emu::TextMemoryMode}, {Gc, 6, 0x0E}, {Gc, 6, 0x05}};
    for (const Missing& x : missing) {
        OpenFont(m);
        Set(m, x.port, x.index, x.value);
        EXPECT_FALSE(m.FontWindowOpen()) << x.port << " " << int(x.index) << "=" << int(x.value);
        CloseFont(m);
    }
}

TEST(Vga, AdaptersWithoutAFontHaveNoneOfIt)
{
    for (emu::Adapter a : {emu::Adapter::Cga, emu::Adapter::Mda}) {
        emu::MachineConfig c;
        c.adapter = a;
        if (a == emu::Adapter::Mda) c.videoMode = 7;
        Machine m;
        m.Reset(c);
        EXPECT_EQ(m.PortIn(Seq), 0xFF);
        EXPECT_EQ(Get(m, Gc, 6), 0xFF);
        OpenFont(m);
        EXPECT_FALSE(m.FontWindowOpen());
        Video(m, 0x1112);
        EXPECT_EQ(m.Bda8(emu::bda::RowsMinusOne), 0);
        Regs r = Video(m, 0x1130, 0x0600);
        EXPECT_EQ(r.cx, 0);   // unanswered
    }
}

// Each load puts the ROM's font into the map asked for; the loads with 10h
// set the rows for the height in the BIOS data area, the others do not.
TEST(Vga, FontLoadsFillTheirMapAndSetTheRows)
{
    struct Case {
        uint8_t mode;
        uint16_t ax;
        uint8_t map;
        int height, rows;      // after; the rows of a load without 10h stay
        const char* table;
    } cases[] = {
        {3, 0x1112, 0, 8, 50, "cp437-8.bin"},   {3, 0x1111, 0, 14, 28, "cp437-14.bin"},
        {3, 0x1114, 0, 16, 25, "cp437-16.bin"}, {3, 0x1102, 5, 16, 25, "cp437-8.bin"},
        {3, 0x1101, 2, 16, 25, "cp437-14.bin"}, {7, 0x1112, 3, 8, 43, "cp437-8.bin"},
        {7, 0x1114, 7, 16, 21, "cp437-16.bin"},
    };
    for (const Case& c : cases) {
        emu::MachineConfig config;
        config.videoMode = c.mode;
        Machine m;
        m.Reset(config);
        auto table = Table(c.table);
        int loaded = int(table.size() / 256);
        Video(m, c.ax, c.map);
        std::string what = "mode " + std::to_string(c.mode) + " AX=" + std::to_string(c.ax) + " map " + std::to_string(c.map);
        EXPECT_EQ(m.Bda8(emu::bda::CharHeight), c.height) << what;
        EXPECT_EQ(m.Bda8(emu::bda::RowsMinusOne), c.rows - 1) << what;
        for (int code : {0x41, 0x80, 0xDB})
            EXPECT_EQ(Glyph(m, c.map, code, loaded), TableGlyph(table, code, loaded)) << what << " code " << code;
        int modeHeight = c.mode == 7 ? 14 : 16;   // map 0 keeps the mode's own font
        if (c.map) {
            EXPECT_EQ(Glyph(m, 0, 0x41, modeHeight),
                      TableGlyph(Table("cp437-" + std::to_string(modeHeight) + ".bin"), 0x41, modeHeight)) << what;
        }
    }
}

// The EGA: the same planes and font access, but registers that read FFh,
// 350 scan lines of 14-line characters, and no font of 16 lines.
TEST(Vga, TheEgaHasTheFontButWriteOnlyRegisters)
{
    emu::MachineConfig config;
    config.adapter = emu::Adapter::Ega;
    Machine m;
    m.Reset(config);
    auto rom14 = Table("cp437-14.bin"), rom8 = Table("cp437-8.bin");
    EXPECT_EQ(m.Bda8(emu::bda::CharHeight), 14);
    EXPECT_EQ(Glyph(m, 0, 0x41, 14), TableGlyph(rom14, 0x41, 14));
    EXPECT_EQ(m.PortIn(Seq), 0xFF);
    EXPECT_EQ(Get(m, Gc, 6), 0xFF);
    OpenFont(m);
    EXPECT_TRUE(m.FontWindowOpen());
    CloseFont(m);
    EXPECT_FALSE(m.FontWindowOpen());
    auto before = m.Plane2Copy();
    Video(m, 0x1114);   // nothing: no 8 x 16 font
    EXPECT_EQ(m.Plane2Copy(), before);
    EXPECT_EQ(m.Bda8(emu::bda::CharHeight), 14);
    EXPECT_EQ(Video(m, 0x1130, 0x0600).cx, 0);
    Video(m, 0x1112);
    EXPECT_EQ(m.Bda8(emu::bda::RowsMinusOne), 42);   // 350 scan lines of 8
    EXPECT_EQ(Glyph(m, 0, 0x41, 8), TableGlyph(rom8, 0x41, 8));
    EXPECT_EQ(Video(m, 0x1130, 0x0200).cx, 8);
}

TEST(Vga, FiftyRowsScrollAtTheLastRow)
{
    Machine m;
    Video(m, 0x1112);
    for (int i = 0; i < 60; ++i) {
        m.Teletype(char('0' + i % 10));
        m.Teletype('\r');
        m.Teletype('\n');
    }
    EXPECT_EQ(m.Bda16(emu::bda::CursorPos) >> 8, 49);
    EXPECT_EQ(m.CharAt(49, 1), '9');
    EXPECT_EQ(m.CharAt(1, 1), '0' + 11 % 10);
    // A mode set gives 25 rows of 16 again.
    Video(m, 0x0003);
    EXPECT_EQ(m.Bda8(emu::bda::RowsMinusOne), 24);
    EXPECT_EQ(m.Bda8(emu::bda::CharHeight), 16);
}

TEST(Vga, ACallersFontGoesToItsCodesAndHeight)
{
    Machine m;
    const uint8_t glyphs[2 * 10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xF0, 0xE0, 0xD0, 0xC0, 0xB0, 0xA0, 0x90, 0x80, 0x70, 0x60};
    for (int i = 0; i < 20; ++i) m.Write8(emu::Linear(0x2000, uint16_t(0x100 + i)), glyphs[i]);
    auto before = m.Plane2Copy();
    Regs r{};
    r.ax = 0x1110;
    r.bx = 0x0A04;   // 10 rows a glyph, map 4
    r.cx = 2;
    r.dx = 0xFE;
    r.es = 0x2000;
    r.bp = 0x100;
    m.Interrupt(0x10, r);
    auto after = m.Plane2Copy();
    for (uint32_t at = 0; at < after.size(); ++at) {
        uint32_t inMap = at - Machine::FontMapOffset(4);
        bool loaded = at >= Machine::FontMapOffset(4) && inMap < 0x2000 && inMap >= 0xFE * 32 && inMap % 32 < 10;
        uint8_t want = loaded ? glyphs[(inMap / 32 - 0xFE) * 10 + inMap % 32] : before[at];
        ASSERT_EQ(after[at], want) << "plane 2 at " << at;
    }
    EXPECT_EQ(m.Bda8(emu::bda::RowsMinusOne), 39);   // 400 scan lines of 10
    EXPECT_EQ(m.Bda8(emu::bda::CharHeight), 10);
}

// A load leaves the index registers where the BIOS's own register writes
// end; choosing the maps and asking for pointers leave them alone.
TEST(Vga, FontLoadsMoveTheIndexRegisters)
{
    struct Case {
        uint16_t ax;
        bool moves;
    } cases[] = {{0x1100, true}, {0x1104, true}, {0x1110, true}, {0x1112, true}, {0x1103, false}, {0x1130, false}};
    for (const Case& c : cases) {
        Machine m;
        m.PortOut(Seq, 0x03);
        m.PortOut(Gc, 0x05);
        Video(m, c.ax, 0x1000, 0);
        EXPECT_EQ(m.PortIn(Seq), c.moves ? 0x04 : 0x03) << std::hex << c.ax;
        EXPECT_EQ(m.PortIn(Gc), c.moves ? 0x06 : 0x05) << std::hex << c.ax;
    }
}

TEST(Vga, CharacterMapSelectNamesTwoMaps)
{
    struct Case {
        uint8_t bl;
        int a, b;
    } cases[] = {{0x00, 0, 0}, {0x04, 1, 0}, {0x12, 0, 6}, {0x2D, 7, 1}};
    Machine m;
    for (const Case& c : cases) {
        Video(m, 0x1103, c.bl);
        EXPECT_EQ(Get(m, Seq, 3), c.bl);
        EXPECT_EQ(m.CharMapA(), c.a) << int(c.bl);
        EXPECT_EQ(m.CharMapB(), c.b) << int(c.bl);
    }
}

TEST(Vga, FontInformationPointsIntoTheVideoRom)
{
    struct Case {
        uint8_t bh;
        const char* table;
        int skip;   // glyphs of the table before the pointer
    } cases[] = {{2, "cp437-14.bin", 0}, {3, "cp437-8.bin", 0}, {4, "cp437-8.bin", 128}, {6, "cp437-16.bin", 0}};
    Machine m;
    Video(m, 0x1112);
    for (const Case& c : cases) {
        Regs r = Video(m, 0x1130, uint16_t(c.bh << 8));
        EXPECT_EQ(r.cx, 8);
        EXPECT_EQ(r.dl, 49);
        auto table = Table(c.table);
        size_t height = table.size() / 256, bytes = (256 - size_t(c.skip)) * height;
        std::vector<uint8_t> rom;
        for (size_t i = 0; i < bytes; ++i) rom.push_back(m.Read8(emu::Linear(r.es, uint16_t(r.bp + i))));
        EXPECT_EQ(rom, std::vector<uint8_t>(table.begin() + long(size_t(c.skip) * height), table.end())) << int(c.bh);
    }
    // The 9-dot replacements: none, an empty list.
    for (uint8_t bh : {5, 7}) {
        Regs r = Video(m, 0x1130, uint16_t(bh << 8));
        EXPECT_EQ(r.es, 0xC000);
        EXPECT_EQ(m.Read8(emu::Linear(r.es, r.bp)), 0);
    }
}

// The VGA answers the EGA information and display combination calls, in
// colour and in monochrome; CGA and MDA BIOSes know neither, and leave the
// registers as they were.
TEST(Vga, TheBiosSaysWhichAdapterItIs)
{
    struct Case {
        emu::Adapter adapter;
        uint8_t mode;
        uint16_t egaBx, combinationAl, combinationBx;
    } cases[] = {
        {emu::Adapter::Vga, 3, 0x0003, 0x1A, 0x0008}, {emu::Adapter::Vga, 7, 0x0103, 0x1A, 0x0007},
        {emu::Adapter::Ega, 3, 0x0003, 0x00, 0xFFFF}, {emu::Adapter::Ega, 7, 0x0103, 0x00, 0xFFFF},
        {emu::Adapter::Cga, 3, 0xFF10, 0x00, 0xFFFF}, {emu::Adapter::Mda, 7, 0xFF10, 0x00, 0xFFFF},
    };
    for (const Case& c : cases) {
        emu::MachineConfig config;
        config.adapter = c.adapter;
        config.videoMode = c.mode;
        Machine m;
        m.Reset(config);
        std::string what = "adapter " + std::to_string(int(c.adapter)) + " mode " + std::to_string(c.mode);
        Regs r = Video(m, 0x1200, 0xFF10, 0xFFFF);
        EXPECT_EQ(r.bx, c.egaBx) << what;
        EXPECT_EQ(r.cx, c.egaBx == 0xFF10 ? 0xFFFF : 0x0009) << what;
        r = Video(m, 0x1A00, 0xFFFF);
        EXPECT_EQ(r.al, c.combinationAl) << what;
        EXPECT_EQ(r.bx, c.combinationBx) << what;
    }
}

TEST(Dos, CodePageFromDos330)
{
    struct Case {
        uint8_t major, minor;
        uint16_t page;
        bool knows;
    } cases[] = {{3, 30, 866, true}, {5, 0, 437, true}, {10, 0, 808, true}, {3, 20, 437, false}, {2, 11, 866, false}};
    for (const Case& c : cases) {
        emu::MachineConfig config;
        config.dosMajor = c.major;
        config.dosMinor = c.minor;
        config.codePage = c.page;
        Machine m;
        m.Reset(config);
        std::string what = std::to_string(c.major) + "." + std::to_string(c.minor);
        Regs r{};
        r.ax = 0x6601;
        r.bx = 0x1234;
        r.dx = 0x5678;
        m.Interrupt(0x21, r);
        EXPECT_EQ(r.bx, c.knows ? c.page : 0x1234) << what;
        EXPECT_EQ(r.dx, c.knows ? c.page : 0x5678) << what;
        EXPECT_EQ(r.al, c.knows ? 0x01 : 0x00) << what;
        EXPECT_FALSE(r.flags & FlagCarry) << what;
        if (!c.knows) continue;
        // Setting the page it has succeeds; another needs NLSFUNC, which is not there.
        r = Regs{};
        r.ax = 0x6602;
        r.bx = c.page;
        m.Interrupt(0x21, r);
        EXPECT_FALSE(r.flags & FlagCarry) << what;
        r.ax = 0x6602;
        r.bx = 850;
        m.Interrupt(0x21, r);
        EXPECT_TRUE(r.flags & FlagCarry) << what;
    }
}

} // namespace
