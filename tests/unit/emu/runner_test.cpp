// The scenario runner's checks against a target whose screen shows a text
// only some time after it looks settled, as a program working on the CPU
// alone does on a machine judged from outside.
#include <gtest/gtest.h>
#include <cstring>
#include <fstream>
#include <iterator>
#include "emu/scenario/scenario.h"
#include "emu/scenario/target.h"

namespace {
using namespace scenario;

// A blank screen that shows "READY" on row 1 after `lateBy` calls of
// SettleLonger; `longer` false is a target that knows when it is idle.
class LateTarget : public Target {
public:
    LateTarget(int lateBy, bool longer) : lateBy_(lateBy), longer_(longer)
    {
        screen_.chars.assign(80 * 25, ' ');
        screen_.attrs.assign(80 * 25, 0x07);
    }
    bool Start(const MachineSettings&, std::string&) override { return true; }
    void KeyDown(uint8_t, bool) override {}
    void KeyUp(uint8_t, bool) override {}
    void Settle() override {}
    void Ticks(int) override {}
    int LastExitCode() override { return 0; }
    ScreenImage Screen() override { return screen_; }
    std::vector<ToneRecord> TakeTones(bool& supported) override
    {
        supported = false;
        return {};
    }
    bool SettleLonger() override
    {
        if (!longer_ || waits_ == 10) return false;   // the screen does not change any more
        if (++waits_ == lateBy_) std::copy_n("READY", 5, screen_.chars.begin());
        return waits_ <= lateBy_;
    }
    int waits_ = 0;

private:
    int lateBy_;
    bool longer_;
    ScreenImage screen_;
};

bool RunContains(LateTarget& t)
{
    Scenario s;
    std::string error, log;
    EXPECT_TRUE(ParseScenario("contains \"READY\"\n", "late", s, error)) << error;
    return RunScenario(s, t, log);
}

TEST(ScenarioRunner, AFailedCheckIsMadeAgainWhileTheScreenChanges)
{
    struct Case {
        int lateBy;
        bool longer, passes;
        int waits;
    } cases[] = {
        {1, true, true, 1},     // shows at the first wait
        {3, true, true, 3},     // after two changes that did not show it
        {6, true, false, 5},    // five waits at the most
        {1, false, false, 0},   // a target that knows it is idle: checked once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lateBy);
        LateTarget t(c.lateBy, c.longer);
        EXPECT_EQ(RunContains(t), c.passes);
        EXPECT_EQ(t.waits_, c.waits);
    }
}

// A machine whose plane 2 the test sets: the glyph tables of the build at
// the height asked for, in the maps asked for.
class FontTarget : public LateTarget {
public:
    explicit FontTarget(bool hasFont = true) : LateTarget(0, false), hasFont_(hasFont) { font.plane2.assign(0x10000, 0); }
    bool Font(FontImage& out, std::string& why) override
    {
        if (!hasFont_) return Target::Font(out, why);
        out = font;
        return true;
    }
    void Load(const std::string& table, int map)
    {
        std::ifstream in(std::string(ORBIS_GLYPH_DIR) + "/" + table + "-" + std::to_string(font.height) + ".bin",
                         std::ios::binary);
        std::vector<uint8_t> t((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(t.size(), size_t(256 * font.height)) << table;
        size_t base = size_t(map & 3) * 0x4000 + size_t(map >> 2) * 0x2000;
        for (int code = 0; code < 256; ++code)
            for (int row = 0; row < font.height; ++row) font.plane2[base + size_t(code) * 32 + size_t(row)] = t[size_t(code * font.height + row)];
    }
    FontImage font;

private:
    bool hasFont_;
};

bool RunText(Target& t, const std::string& text, std::string& log)
{
    Scenario s;
    std::string error;
    EXPECT_TRUE(ParseScenario(text, "font", s, error)) << error;
    log.clear();
    return RunScenario(s, t, log);
}

// The maps the screen uses are both checked, and the first wrong glyph is named.
TEST(ScenarioRunner, GlyphsAreComparedInTheMapsTheScreenUses)
{
    struct Case {
        int height, mapA, mapB;
        const char* cp866In;   // the maps loaded with 866, the others with 437
        const char* script;
        bool passes;
        const char* report;    // part of the failure's text
    } cases[] = {
        {16, 0, 0, "0", "glyphs 80-AF cp866\nglyphs 00-7F cp437\n", true, ""},
        {8, 0, 0, "0", "glyphs E0-F1 cp866\n", true, ""},
        {16, 0, 0, "", "glyphs 80-AF cp866\n", false, "48 glyphs are not cp866's at height 16; first at map 0 code 80h row"},
        {14, 1, 0, "0", "glyphs 80 cp866\n", false, "1 glyphs are not cp866's at height 14; first at map 1 code 80h row"},
        {14, 1, 0, "01", "glyphs 80-AF cp866\n", true, ""},
        {16, 1, 0, "1", "glyphs 80-AF cp866 map 1\nglyphs 80-AF cp437 map 0\n", true, ""},
        {16, 6, 5, "56", "glyphs 80-AF cp866\n", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        FontTarget t;
        t.font.height = c.height;
        t.font.mapA = c.mapA;
        t.font.mapB = c.mapB;
        for (int map = 0; map < 8; ++map) t.Load(std::strchr(c.cp866In, '0' + map) ? "cp866" : "cp437", map);
        std::string log;
        EXPECT_EQ(RunText(t, c.script, log), c.passes) << log;
        if (!c.passes) {
            EXPECT_NE(log.find(c.report), std::string::npos) << log;
        }
    }
}

TEST(ScenarioRunner, FontSameFindsOneChangedByte)
{
    FontTarget t;
    t.Load("cp437", 0);
    Scenario s;
    std::string error, log;
    ASSERT_TRUE(ParseScenario("font save a\nticks 1\nfont same a\n", "font", s, error)) << error;
    EXPECT_TRUE(RunScenario(s, t, log)) << log;
    // Changed between the save and the comparison: row 5 of code 9Ah in map 4.
    class Changing : public FontTarget {
    public:
        void Ticks(int) override { font.plane2[0x2000 + 0x9A * 32 + 5] ^= 0x10; }
    } changing;
    changing.Load("cp437", 0);
    log.clear();
    EXPECT_FALSE(RunScenario(s, changing, log));
    EXPECT_NE(log.find("plane 2 differs from \"a\" in 1 glyph slots; first at map 4 code 9Ah row 5: 10, was 00"),
              std::string::npos) << log;
    // The same plane with a register, or an index register, not put back.
    class Registers : public FontTarget {
    public:
        explicit Registers(bool index) : index_(index)
        {
            font.sequencer = {0x03, 0x00, 0x03, 0x00, 0x03};
            font.graphics = {0, 0, 0, 0, 0, 0x10, 0x0E, 0, 0xFF};
            font.seqIndex = 0x01;
            font.gcIndex = 0x08;
        }
        void Ticks(int) override
        {
            if (index_) font.gcIndex = 0x06;
            else font.sequencer[4] = 0x07;
        }

    private:
        bool index_;
    };
    Registers memoryMode(false), gcIndex(true);
    log.clear();
    EXPECT_FALSE(RunScenario(s, memoryMode, log));
    EXPECT_NE(log.find("plane 2 is the same, but the sequencer's register 04h is 07h, was 03h"), std::string::npos) << log;
    log.clear();
    EXPECT_FALSE(RunScenario(s, gcIndex, log));
    EXPECT_NE(log.find("the index registers are 01h and 06h, were 01h and 08h"), std::string::npos) << log;
    // Nothing saved under the name, and a machine without a VGA to show.
    EXPECT_FALSE(RunText(t, "font same b\n", log));
    EXPECT_NE(log.find("no font saved as \"b\""), std::string::npos) << log;
    FontTarget none(false);
    EXPECT_FALSE(RunText(none, "glyphs 80 cp866\n", log));
    EXPECT_NE(log.find("cannot show the VGA's plane 2"), std::string::npos) << log;
}

TEST(ScenarioRunner, FontClosedWantsNoInterruptWhilePlane2WasOpen)
{
    struct Case {
        bool open;
        uint32_t interrupts;
        bool passes;
        const char* report;
    } cases[] = {
        {false, 0, true, ""},
        {false, 2, false, "it was there 3 times, 2 hardware interrupts came meanwhile"},
        {true, 0, false, "plane 2 is behind A000h now; it was there 3 times, 0 hardware"},
    };
    for (const Case& c : cases) {
        FontTarget t;
        t.font.opens = 3;
        t.font.windowOpen = c.open;
        t.font.interruptsWhileOpen = c.interrupts;
        std::string log;
        EXPECT_EQ(RunText(t, "font closed\n", log), c.passes) << log;
        EXPECT_NE(log.find(c.report), std::string::npos) << log;
    }
}

} // namespace
