// The pop-up's code page 866 glyphs: the packed tables against the raw
// files of the build, when a pop-up loads them, the register round trip on
// the VGA states measured on DOSBox, DOSBox-X and QEMU, and the load and
// the exact restore on the emulated machine's character generator.
#include <gtest/gtest.h>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "console/console.h"
#include "console/cp866_glyphs.h"
#include "console/font_plane.h"
#include "console/glyphs.h"
#include "emu/bda.h"
#include "emu/host/host_machine.h"

namespace {
namespace cp866 = orbis::console::cp866;

emu::Machine& M() { return host::TheMachine(); }

std::vector<uint8_t> File(const std::string& name)
{
    std::ifstream in(std::string(ORBIS_GLYPH_DIR) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void PowerOn(uint16_t codePage, emu::Adapter adapter = emu::Adapter::Vga)
{
    emu::MachineConfig config;
    config.codePage = codePage;
    config.adapter = adapter;
    M().Reset(config);
    InitConsole();
    PopupGlyphChoice = GlyphChoice::ByCodePage;
}

void Set(uint16_t port, uint8_t index, uint8_t v)
{
    M().PortOut(port, index);
    M().PortOut(uint16_t(port + 1), v);
}
} // namespace

// What the program unpacks is what the raw files for the test machines
// hold, code for code, and the codes are those of loaded-codes.txt.
TEST(PopupGlyphs, UnpackedGlyphsAreTheRawFiles)
{
    std::string codes;
    for (int i = 0; i < cp866::kCodeCount; ++i) {
        char line[4];
        snprintf(line, sizeof line, "%02X\n", cp866::Code(uint8_t(i)));
        codes += line;
    }
    std::vector<uint8_t> listed = File("loaded-codes.txt");
    EXPECT_EQ(std::string(listed.begin(), listed.end()), codes);
    for (uint8_t height : {16, 14, 8}) {
        std::vector<uint8_t> raw = File("cp866-" + std::to_string(height) + ".bin");
        ASSERT_EQ(raw.size(), 256u * height);
        StartGlyphs(height);
        for (int i = 0; i < cp866::kCodeCount; ++i) {
            uint8_t glyph[16];
            NextGlyph(glyph);
            uint8_t code = cp866::Code(uint8_t(i));
            EXPECT_EQ(std::vector<uint8_t>(glyph, glyph + height),
                      std::vector<uint8_t>(raw.begin() + code * height, raw.begin() + (code + 1) * height))
                << "code " << std::hex << int(code) << " height " << std::dec << int(height);
        }
    }
}

// Every code outside the loaded ones has the same glyph in both code
// pages (nothing to load there), and every loaded one another glyph.
TEST(PopupGlyphs, LoadedCodesAreWhereTheCodePagesDiffer)
{
    std::vector<bool> loaded(256, false);
    for (int i = 0; i < cp866::kCodeCount; ++i) loaded[cp866::Code(uint8_t(i))] = true;
    for (int height : {16, 14, 8}) {
        std::vector<uint8_t> ru = File("cp866-" + std::to_string(height) + ".bin");
        std::vector<uint8_t> us = File("cp437-" + std::to_string(height) + ".bin");
        ASSERT_EQ(ru.size(), 256u * height);
        ASSERT_EQ(us.size(), 256u * height);
        for (int code = 0; code < 256; ++code) {
            bool same = std::equal(ru.begin() + code * height, ru.begin() + (code + 1) * height, us.begin() + code * height);
            EXPECT_EQ(same, !loaded[code]) << "code " << std::hex << code << " height " << std::dec << height;
        }
    }
}

TEST(PopupGlyphs, WhenAPopupLoadsThem)
{
    using A = FontAdapter;
    using C = GlyphChoice;
    struct Case {
        C choice;
        A adapter;
        uint16_t height, codePage;
        bool load;
    } cases[] = {
        {C::ByCodePage, A::Vga, 16, 437, true},
        {C::ByCodePage, A::Vga, 16, 0, true},      // DOS does not say: before 3.30
        {C::ByCodePage, A::Vga, 8, 850, true},
        {C::ByCodePage, A::Ega, 14, 437, true},
        {C::ByCodePage, A::Vga, 16, 866, false},
        {C::ByCodePage, A::Vga, 16, 808, false},   // 866 with the euro sign
        {C::ByCodePage, A::Vga, 9, 437, false},    // no glyphs of 9 lines
        {C::ByCodePage, A::Vga, 32, 437, false},
        {C::ByCodePage, A::None, 16, 437, false},  // MDA, Hercules, CGA
        {C::Always, A::Vga, 16, 866, true},
        {C::Always, A::Ega, 8, 808, true},
        {C::Always, A::None, 16, 866, false},
        {C::Always, A::Vga, 12, 866, false},
        {C::Never, A::Vga, 16, 437, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WantPopupGlyphs(c.choice, c.adapter, c.height, c.codePage), c.load)
            << int(c.choice) << " " << int(c.adapter) << " " << c.height << " " << c.codePage;
}

TEST(PopupGlyphs, CharacterMaps)
{
    struct Case {
        uint8_t select, a, b;
        uint16_t offsetA;
    } cases[] = {
        {0x00, 0, 0, 0x0000},   // the text modes' set-up: 256 characters from map 0
        {0x04, 1, 0, 0x4000},   // bright cells from map 1 (INT 10h AX=1103h BL=04h)
        {0x05, 1, 1, 0x4000},
        {0x20, 4, 0, 0x2000},   // maps 4-7 lie between 0-3
        {0x3F, 7, 7, 0xE000},
        {0x12, 0, 6, 0x0000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CharacterMapA(c.select), c.a) << std::hex << int(c.select);
        EXPECT_EQ(CharacterMapB(c.select), c.b) << std::hex << int(c.select);
        EXPECT_EQ(CharacterMapOffset(CharacterMapA(c.select)), c.offsetA) << std::hex << int(c.select);
    }
}

// The text-mode registers as DOSBox, DOSBox-X and QEMU had them (memory
// mode 07h, 03h, 02h; the index registers where their BIOSes left them):
// plane 2 opens at A000h, and closing puts back every register read, the
// index registers last, the sequencer running.
TEST(PopupGlyphs, RegistersComeBackAsRead)
{
    struct Case {
        const char* machine;
        uint8_t memoryMode, seqIndex, gcIndex, charMapSelect;
    } cases[] = {
        {"DOSBox", 0x07, 0x03, 0x06, 0x00},
        {"DOSBox-X", 0x03, 0x01, 0x08, 0x00},
        {"QEMU", 0x02, 0x03, 0x05, 0x04},
    };
    for (const Case& c : cases) {
        PowerOn(437);
        Set(SequencerIndex, 0x04, c.memoryMode);
        Set(SequencerIndex, 0x03, c.charMapSelect);
        M().PortOut(SequencerIndex, c.seqIndex);
        M().PortOut(GraphicsIndex, c.gcIndex);
        emu::VgaRegisters before = M().Vga();
        ReadFontRegisters();
        EXPECT_EQ(TextRegisters.charMapSelect, c.charMapSelect) << c.machine;
        OpenFontPlane();
        EXPECT_TRUE(M().FontWindowOpen()) << c.machine;
        CloseFontPlane();
        EXPECT_FALSE(M().FontWindowOpen()) << c.machine;
        const emu::VgaRegisters& after = M().Vga();
        EXPECT_EQ(std::vector<uint8_t>(after.seq, after.seq + 5), std::vector<uint8_t>(before.seq, before.seq + 5))
            << c.machine;
        EXPECT_EQ(std::vector<uint8_t>(after.gc, after.gc + 9), std::vector<uint8_t>(before.gc, before.gc + 9))
            << c.machine;
        EXPECT_EQ(after.seq[0], 0x03) << c.machine;
        EXPECT_EQ(after.seqIndex, c.seqIndex) << c.machine;
        EXPECT_EQ(after.gcIndex, c.gcIndex) << c.machine;
    }
}

// A reset register read as 00h (DOSBox's answer) is never written back:
// the sequencer ends running.
TEST(PopupGlyphs, ResetEndsRunning)
{
    PowerOn(437);
    Set(SequencerIndex, 0x00, 0x00);
    ReadFontRegisters();
    OpenFontPlane();
    CloseFontPlane();
    EXPECT_EQ(M().Vga().seq[0], 0x03);
}

// On the emulated VGA with code page 437: ours in while the pop-up is open,
// the rest of the font untouched, and everything back after; with 866 and
// at a height we have no glyphs for, nothing touched.
TEST(PopupGlyphs, LoadAndExactRestore)
{
    struct Case {
        uint16_t codePage, height;
        bool load;
    } cases[] = {{437, 16, true}, {437, 14, true}, {437, 8, true}, {866, 16, false}, {437, 10, false}};
    for (const Case& c : cases) {
        PowerOn(c.codePage);
        M().SetBda16(emu::bda::CharHeight, c.height);
        // every byte of plane 2 different, so a slot written wrong shows
        for (uint32_t i = 0; i < emu::VgaPlaneSize; ++i) M().SetPlane2(i, uint8_t(i * 7 + (i >> 8)));
        std::vector<uint8_t> before = M().Plane2Copy();
        LoadPopupGlyphs();
        std::vector<uint8_t> during = M().Plane2Copy();
        EXPECT_FALSE(M().FontWindowOpen());
        std::vector<uint8_t> expected = before;
        if (c.load) {
            StartGlyphs(uint8_t(c.height));
            for (int i = 0; i < cp866::kCodeCount; ++i) {
                uint8_t glyph[16];
                NextGlyph(glyph);
                for (int r = 0; r < c.height; ++r) expected[cp866::Code(uint8_t(i)) * 32 + r] = glyph[r];
            }
        }
        EXPECT_TRUE(during == expected) << c.codePage << " height " << c.height;
        RestorePopupGlyphs();
        EXPECT_TRUE(M().Plane2Copy() == before) << c.codePage << " height " << c.height;
    }
}
