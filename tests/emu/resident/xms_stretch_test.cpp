// The body kept in XMS on the emulated PC (an XMS driver, DOS=HIGH: the
// machine emu:xms_high): the stretch of conventional memory a pop-up
// borrows for it, found by the body's own bytes there while the menu is
// open; the memory it borrowed given back byte for byte; and the pop-ups
// refused, with the short low beep and nothing changed, when no stretch
// qualifies or a move fails.
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <fstream>
#include <string>
#include <vector>
#include "emu/dos.h"
#include "emu/pc.h"

namespace {
constexpr uint32_t ConventionalEnd = 0xA0000;
constexpr uint8_t SpareVector = 0x66;   // a user vector nobody here uses

// ORBISTRA.size: the body's paragraphs, as the link gave them.
uint16_t BodyParagraphs()
{
    std::ifstream file(emu::DefaultProgramFolder() + "/ORBISTRA.size");
    std::string line;
    while (std::getline(file, line))
        if (line.rfind("xms_body_paragraphs=", 0) == 0) return uint16_t(std::stoul(line.substr(20)));
    return 0;
}

struct Block {
    uint16_t first, end, owner;   // paragraphs; the owner's PSP, 0 when free
};

std::vector<Block> Chain(emu::Pc& pc)
{
    const emu::Machine& m = pc.GetMachine();
    std::vector<Block> blocks;
    for (uint16_t h = emu::FirstMcbSegment;;) {
        uint8_t kind = m.Read8(uint32_t(h) << 4);
        uint16_t first = uint16_t(h + 1), end = uint16_t(first + m.Read16((uint32_t(h) << 4) + 3));
        blocks.push_back({first, end, m.Read16((uint32_t(h) << 4) + 1)});
        if (kind != 'M') return blocks;
        h = end;
    }
}

// The block that reaches the end of conventional memory.
Block TopBlock(emu::Pc& pc)
{
    for (const Block& b : Chain(pc))
        if (b.end == ConventionalEnd >> 4) return b;
    return {};
}

std::vector<uint8_t> Bytes(emu::Pc& pc, uint16_t first, uint16_t end)
{
    const uint8_t* m = pc.GetMachine().Memory();
    return {m + (uint32_t(first) << 4), m + (uint32_t(end) << 4)};
}

// The handles the driver has handed out, in order: the body's, then the
// stretch's save.
std::vector<uint16_t> UsedHandles(emu::Pc& pc)
{
    std::vector<uint16_t> used;
    for (uint16_t h = 1; h <= emu::Machine::XmsHandles; ++h)
        if (pc.GetMachine().XmsBlock(h).used) used.push_back(h);
    return used;
}

// Where the body lies now: the highest paragraph that holds the first 512
// bytes of the body's block (its code, which no pop-up changes; the old
// image's copy that start-up left in free memory lies lower).
uint16_t BodyNow(emu::Pc& pc)
{
    const std::vector<uint8_t>& body = pc.GetMachine().XmsBlock(UsedHandles(pc).at(0)).data;
    const uint8_t* m = pc.GetMachine().Memory();
    for (uint32_t p = (ConventionalEnd - 512) >> 4; p > 0x100; --p)
        if (std::memcmp(m + (p << 4), body.data(), 512) == 0) return uint16_t(p);
    return 0;
}

void SetVector(emu::Pc& pc, uint8_t v, uint16_t segment) { pc.GetMachine().Write32(uint32_t(v) * 4, uint32_t(segment) << 16); }

emu::PcConfig XmsHigh()
{
    emu::PcConfig config;
    config.machine.xms = true;
    return config;
}

bool MenuOpen(emu::Pc& pc) { return pc.Text(1, 10, 1) == "╒"; }

struct Loaded {
    emu::Pc pc{XmsHigh()};
    uint16_t body = BodyParagraphs();
    bool Start(const char* program)
    {
        if (!pc.Boot() || !pc.RunCommand("ORBISTRAND") || UsedHandles(pc).size() != 2) return false;
        if (!program) return true;
        pc.Type(program);
        pc.Key("Enter");
        return pc.Settle();
    }
};
} // namespace

// Where the stretch lies: at the top of the free block, or of the
// interrupted program's own block, below any vector into it; and what lay
// there is back, byte for byte, once the menu has closed.
TEST(XmsStretch, LiesAtTheTopBelowEveryVectorAndGoesBack)
{
    struct Case {
        const char* what;
        const char* program;   // running when the hot key comes, or at the prompt
        uint16_t vectorBelowTop;   // paragraphs below the block's end that a vector points to, or 0
        uint16_t owner;            // whose block holds the stretch: 0 free, 1 the program's
    };
    const Case cases[] = {
        {"at the prompt: the free block's top", nullptr, 0, 0},
        {"at the prompt, a vector near the free block's top", nullptr, 0x20, 0},
        {"over KEYECHO, which holds all memory: its block's top", "keyecho", 0, 1},
        {"over KEYECHO, a vector into its block's top", "keyecho", 0x100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded l;
        ASSERT_NE(l.body, 0u);
        ASSERT_TRUE(l.Start(c.program));
        Block top = TopBlock(l.pc);
        ASSERT_NE(top.end, 0u);
        EXPECT_EQ(top.owner != 0, c.owner == 1);
        uint16_t end = uint16_t(top.end - c.vectorBelowTop);
        if (c.vectorBelowTop) SetVector(l.pc, SpareVector, end);
        uint16_t stretch = uint16_t(end - l.body);
        std::vector<uint8_t> before = Bytes(l.pc, stretch, top.end), above = Bytes(l.pc, end, top.end);
        l.pc.HotKey();
        ASSERT_TRUE(l.pc.Settle());
        ASSERT_TRUE(MenuOpen(l.pc));
        EXPECT_EQ(BodyNow(l.pc), stretch);
        // What the vector points into stays as it was while the menu is open.
        EXPECT_TRUE(Bytes(l.pc, end, top.end) == above);
        ASSERT_TRUE(l.pc.Key("Esc"));
        ASSERT_TRUE(l.pc.Settle());
        EXPECT_FALSE(MenuOpen(l.pc));
        EXPECT_TRUE(Bytes(l.pc, stretch, top.end) == before) << "the borrowed memory did not come back whole";
        EXPECT_TRUE(l.pc.Tones().empty());
        if (c.program) {
            ASSERT_TRUE(l.pc.Key("Esc"));   // KEYECHO ends
            ASSERT_TRUE(l.pc.Settle());
            EXPECT_TRUE(l.pc.AtPrompt());
        }
    }
}

// No pop-up when nothing may be borrowed or a move fails: the refusal's
// beep, no menu, the memory it would have borrowed as it was, and the next
// hot key, with the cause gone, opens the menu.
TEST(XmsStretch, RefusedWithTheMemoryUntouched)
{
    struct Case {
        const char* what;
        // Makes the machine refuse; returns what undoes it.
        std::function<std::function<void()>(Loaded&)> refuse;
    };
    const Case cases[] = {
        {"vectors every 48 KiB through the free block, the body 51 KiB",
         [](Loaded& l) {
             Block top = TopBlock(l.pc);
             std::vector<uint32_t> saved;
             for (uint16_t i = 0; i < 16; ++i) saved.push_back(l.pc.Vector(uint8_t(0x60 + i)));
             for (uint16_t i = 0; i < 16; ++i) {
                 uint32_t at = top.first + 0xC00u * (i + 1);
                 SetVector(l.pc, uint8_t(0x60 + i), uint16_t(at < top.end ? at : top.end - 1));
             }
             return std::function<void()>([&l, saved] {
                 for (uint16_t i = 0; i < 16; ++i) l.pc.GetMachine().Write32((0x60u + i) * 4, saved[i]);
             });
         }},
        {"the only block large enough is another program's",
         [](Loaded& l) {
             Block top = TopBlock(l.pc);
             uint32_t owner = (uint32_t(top.first - 1) << 4) + 1;
             l.pc.GetMachine().Write16(owner, 0x0FFF);   // a resident program's PSP
             return std::function<void()>([&l, owner] { l.pc.GetMachine().Write16(owner, 0); });
         }},
        {"the stretch's save cannot be moved (its block is gone)",
         [](Loaded& l) {
             Regs r{};
             r.ah = 0x0A;
             r.dx = UsedHandles(l.pc).at(1);
             l.pc.GetMachine().XmsCall(r);
             uint16_t handle = r.dx;
             return std::function<void()>([&l, handle] {
                 Regs a{};   // the driver hands the same handle out again
                 a.ah = 0x09;
                 a.dx = uint16_t((l.body + 63) / 64);
                 l.pc.GetMachine().XmsCall(a);
                 ASSERT_EQ(a.dx, handle);
             });
         }},
        {"the body cannot be moved in (its block is gone)",
         [](Loaded& l) {
             Regs r{};
             r.ah = 0x0A;
             r.dx = UsedHandles(l.pc).at(0);
             l.pc.GetMachine().XmsCall(r);
             return std::function<void()>();   // the body is lost: no later pop-up
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded l;
        ASSERT_TRUE(l.Start(nullptr));
        std::function<void()> undo = c.refuse(l);
        std::vector<uint8_t> before = Bytes(l.pc, TopBlock(l.pc).first, ConventionalEnd >> 4);
        l.pc.HotKey();
        ASSERT_TRUE(l.pc.Settle());
        EXPECT_FALSE(MenuOpen(l.pc));
        ASSERT_EQ(l.pc.Tones().size(), 1u);
        EXPECT_EQ(l.pc.Tones()[0].hz, 220u);
        EXPECT_TRUE(Bytes(l.pc, TopBlock(l.pc).first, ConventionalEnd >> 4) == before)
            << "a refused pop-up changed the memory it would have borrowed";
        if (!undo) continue;
        undo();
        l.pc.ClearTones();
        l.pc.HotKey();
        ASSERT_TRUE(l.pc.Settle());
        EXPECT_TRUE(MenuOpen(l.pc));
        ASSERT_TRUE(l.pc.Key("Esc"));
    }
}

// An unload from the menu: the stretch is back byte for byte before the
// blocks go, both blocks are the driver's again, and its entry holds its
// own five bytes once more.
TEST(XmsStretch, UnloadFromTheMenuPutsTheStretchBackFirst)
{
    for (const char* program : {static_cast<const char*>(nullptr), "keyecho"}) {
        SCOPED_TRACE(program ? program : "at the prompt");
        emu::Pc pc{XmsHigh()};
        ASSERT_TRUE(pc.Boot());
        emu::Machine& m = pc.GetMachine();
        uint32_t entry = emu::Linear(0xF000, m.Read16(emu::Linear(0xF000, 0x020A)));
        std::vector<uint8_t> driverEntry(m.Memory() + entry, m.Memory() + entry + 5);
        ASSERT_TRUE(pc.RunCommand("ORBISTRAND"));
        EXPECT_EQ(m.Read8(entry), 0xEA) << "the driver's entry is not hooked";
        if (program) {
            pc.Type(program);
            pc.Key("Enter");
            ASSERT_TRUE(pc.Settle());
        }
        Block top = TopBlock(pc);
        uint16_t stretch = uint16_t(top.end - BodyParagraphs());
        std::vector<uint8_t> before = Bytes(pc, stretch, top.end);
        pc.HotKey();
        ASSERT_TRUE(pc.Settle());
        ASSERT_TRUE(MenuOpen(pc));
        ASSERT_EQ(BodyNow(pc), stretch);
        pc.Key("d");
        pc.Key("y");
        ASSERT_TRUE(pc.Settle());
        EXPECT_FALSE(MenuOpen(pc));
        EXPECT_TRUE(Bytes(pc, stretch, top.end) == before) << "the borrowed memory did not come back whole";
        EXPECT_TRUE(UsedHandles(pc).empty());
        EXPECT_TRUE(std::vector<uint8_t>(m.Memory() + entry, m.Memory() + entry + 5) == driverEntry);
        if (program) {
            ASSERT_TRUE(pc.Key("Esc"));   // KEYECHO goes on, and ends
            ASSERT_TRUE(pc.Settle());
            EXPECT_TRUE(pc.AtPrompt());
        }
    }
}
