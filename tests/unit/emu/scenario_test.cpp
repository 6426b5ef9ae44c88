// The scenario format's reader, its key names and the screen decoder.
#include <gtest/gtest.h>
#include "emu/scenario/keys.h"
#include "emu/scenario/scenario.h"
#include "emu/scenario/screen_text.h"

namespace {
using namespace scenario;

// Each step is checked by its index, so a line added to the text shifts the numbers of the steps
// after it. The font, glyphs and machines lines and the code page prefixes have tests of their own
// below.
TEST(ScenarioReader, ReadsEveryStepOfTheFormat)
{
    const char* text =
        "# a comment\n"
        "machine dos=3.30 video=7 mouse=no\n"
        "run ORBISTRAND.COM\n"
        "\n"
        "exit 0\n"
        "hotkey\n"
        "key Alt+F5\n"
        "type 2+3*4 \"x\"\n"
        "ticks 5\n"
        "screen 6 16 \"a = \"2\"+3*4\"\n"
        "attr 1 24 4E\n"
        "cursor 7 23\n"
        "cursor hidden\n"
        "tone 659 200\n"
        "notone\n"
        "contains \"ORBISTRAND\"\n"
        "save before\n"
        "same before\n"
        "  dump\r\n"
        "mouse 3 30\n"
        "picture save before\n"
        "picture same before\n"
        "picture glyphs\n";
    Scenario s;
    std::string error;
    ASSERT_TRUE(ParseScenario(text, "t.scn", s, error)) << error;
    // The text has 23 lines; the comment and the blank line make no step, which leaves 21. The
    // test must stop here on a wrong count, because the indexes below would otherwise run past the
    // end of the vector.
    ASSERT_EQ(s.steps.size(), 21u);
    EXPECT_EQ(s.steps[0].kind, StepKind::Machine);
    // Settings are kept as text, so the version keeps its final zero.
    EXPECT_EQ(s.steps[0].machine.Get("dos"), "3.30");
    EXPECT_EQ(s.steps[0].machine.Get("mouse"), "no");
    EXPECT_EQ(s.steps[1].text, "ORBISTRAND.COM");
    EXPECT_EQ(s.steps[1].line, 3);
    EXPECT_EQ(s.steps[2].a, 0);
    // The chord is split up: F5 gives the scan code 3Fh, and Alt goes into the modifiers alone.
    EXPECT_EQ(s.steps[4].key.scan, 0x3F);
    EXPECT_EQ(s.steps[4].key.modifiers, ModAlt);
    // For type, quotes are ordinary characters to be typed, so the rest of the line is kept as it
    // stands. For screen and contains they mark the ends of the text and are dropped.
    EXPECT_EQ(s.steps[5].text, "2+3*4 \"x\"");
    EXPECT_EQ(s.steps[6].a, 5);
    EXPECT_EQ(s.steps[7].text, "a = \"2\"+3*4");   // first quote to last
    EXPECT_EQ(s.steps[7].a, 6);
    EXPECT_EQ(s.steps[7].b, 16);
    // The attribute is read as hex without a prefix, while the column 16 of the screen step above
    // is decimal.
    EXPECT_EQ(s.steps[8].value, 0x4E);
    // Both cursor lines make a step, but the word hidden selects a kind of its own instead of
    // special coordinates.
    EXPECT_EQ(s.steps[10].kind, StepKind::CursorHidden);
    EXPECT_EQ(s.steps[11].a, 659);
    EXPECT_EQ(s.steps[11].b, 200);
    // This line is indented and ends in CR LF; neither the blanks nor the CR may become part of
    // the step's word.
    EXPECT_EQ(s.steps[16].kind, StepKind::Dump);
    EXPECT_EQ(s.steps[17].kind, StepKind::Mouse);
    EXPECT_EQ(s.steps[17].a, 3);
    EXPECT_EQ(s.steps[17].b, 30);
    EXPECT_EQ(s.steps[18].kind, StepKind::PictureSave);
    EXPECT_EQ(s.steps[18].text, "before");
    EXPECT_EQ(s.steps[19].kind, StepKind::PictureSame);
    EXPECT_EQ(s.steps[19].text, "before");
    EXPECT_EQ(s.steps[20].kind, StepKind::PictureGlyphs);
}

TEST(ScenarioReader, FontSteps)
{
    // For glyphs, a and b are the first and last code, and map is -1 when the line names none. A
    // single code is a range of one: F2 gives a = b = F2h.
    struct Case {
        const char* line;
        StepKind kind;
        std::string text;
        int a, b, map;
    } cases[] = {
        {"font save before", StepKind::FontSave, "before", 0, 0, 0},
        {"font same before", StepKind::FontSame, "before", 0, 0, 0},
        {"font closed", StepKind::FontClosed, "", 0, 0, 0},
        {"glyphs 80-af cp866", StepKind::Glyphs, "cp866", 0x80, 0xAF, -1},
        {"glyphs F2 cp437 map 5", StepKind::Glyphs, "cp437", 0xF2, 0xF2, 5},
    };
    for (const Case& c : cases) {
        Scenario s;
        std::string error;
        // Each line is parsed as a whole scenario of its own, so its step is the first and only
        // one.
        ASSERT_TRUE(ParseScenario(std::string(c.line) + "\n", "f", s, error)) << error;
        ASSERT_EQ(s.steps.size(), 1u);
        const Step& st = s.steps[0];
        EXPECT_EQ(st.kind, c.kind) << c.line;
        EXPECT_EQ(st.text, c.text) << c.line;
        // The zeros in the font rows are fillers; the numbers of a font step are not checked.
        if (c.kind != StepKind::Glyphs) continue;
        EXPECT_EQ(st.a, c.a) << c.line;
        EXPECT_EQ(st.b, c.b) << c.line;
        EXPECT_EQ(st.value, c.map) << c.line;
    }
}

// The machines line names where a file runs; it is no step, and the
// machine settings may follow it as the first step.
TEST(ScenarioReader, TheMachinesLine)
{
    // One Scenario serves all the parses of this test, so ParseScenario has to replace what the
    // last one left. If the machines were added up, emu would still be accepted after the second
    // parse.
    Scenario s;
    std::string error;
    ASSERT_TRUE(ParseScenario("# where\nmachines emu dosbox-x\nmachine dos=3.30\nhotkey\n", "m", s, error)) << error;
    EXPECT_EQ(s.machines, (std::vector<std::string>{"emu", "dosbox-x"}));
    ASSERT_EQ(s.steps.size(), 2u);
    EXPECT_EQ(s.steps[0].kind, StepKind::Machine);
    EXPECT_TRUE(s.RunsOn("emu"));
    EXPECT_TRUE(s.RunsOn("dosbox-x"));
    EXPECT_FALSE(s.RunsOn("dosbox"));
    // NotFor gives the reason for skipping the file, headed by the name passed to ParseScenario,
    // and an empty string where the file does run.
    EXPECT_EQ(s.NotFor("dosbox"), "m: not for dosbox: the file runs on emu dosbox-x");
    EXPECT_EQ(s.NotFor("emu"), "");

    // A setup after the colon is still its machine; "dosbox-x" is not "dosbox".
    ASSERT_TRUE(ParseScenario("machines dosbox:no_umb dosbox-x\n", "v", s, error)) << error;
    EXPECT_TRUE(s.RunsOn("dosbox"));
    EXPECT_FALSE(s.RunsOn("emu"));
    ASSERT_TRUE(ParseScenario("machines dosbox-x emu:umb\n", "x", s, error)) << error;
    EXPECT_FALSE(s.RunsOn("dosbox"));
    EXPECT_TRUE(s.RunsOn("emu"));

    // Without a machines line the list stays empty, and that means every known machine, not none.
    ASSERT_TRUE(ParseScenario("hotkey\n", "n", s, error)) << error;
    EXPECT_TRUE(s.machines.empty());
    for (const char* m : KnownMachines) EXPECT_TRUE(s.RunsOn(m)) << m;
}

// cp437 and cp866 before a check: the check's form for each kind of screen.
TEST(ScenarioReader, CodePagePrefixes)
{
    Scenario s;
    std::string error;
    // The second line has two blanks after its prefix, which must not upset the reading of the
    // step.
    ASSERT_TRUE(ParseScenario("cp437 contains \"Neizvestnyy\"\ncp866  screen 3 1 \"x y\"\ncontains \"z\"\n", "c", s, error))
        << error;
    ASSERT_EQ(s.steps.size(), 3u);
    EXPECT_EQ(s.steps[0].kind, StepKind::Contains);
    EXPECT_EQ(s.steps[0].text, "Neizvestnyy");
    EXPECT_EQ(s.steps[0].codePage, 437);
    EXPECT_EQ(s.steps[1].kind, StepKind::Screen);
    EXPECT_EQ(s.steps[1].a, 3);
    EXPECT_EQ(s.steps[1].text, "x y");
    EXPECT_EQ(s.steps[1].codePage, 866);
    // 0 marks a check without a prefix, which runs under whatever code page the machine has.
    EXPECT_EQ(s.steps[2].codePage, 0);

    // Which steps run on a machine whose DOS answers this code page (0: none).
    const struct {
        uint16_t machine;
        bool cp437, cp866;
    } cases[] = {{437, true, false}, {866, false, true}, {808, false, true}, {0, false, true}, {850, false, false}};
    // 808 and no answer at all count as cp866. Under 850 neither prefixed check runs, so just the
    // plain contains is left.
    for (const auto& c : cases) {
        EXPECT_EQ(RunsUnderCodePage(s.steps[0], c.machine), c.cp437) << c.machine;
        EXPECT_EQ(RunsUnderCodePage(s.steps[1], c.machine), c.cp866) << c.machine;
        EXPECT_TRUE(RunsUnderCodePage(s.steps[2], c.machine)) << c.machine;
    }
}

TEST(ScenarioReader, DefaultsWithoutAMachineStep)
{
    MachineSettings m;
    EXPECT_EQ(m.Get("dos"), "5.00");
    EXPECT_EQ(m.Get("video"), "3");
    EXPECT_EQ(m.Get("mouse"), "yes");
}

TEST(ScenarioReader, FaultsNameTheLine)
{
    // Messages are compared whole, so a new machine or setup also changes the two lists spelled
    // out here. Some rows mark limits: mouse row 0 is refused, 1FF and 100 do not fit a byte, a
    // range may not run backwards, and emu:xms is unknown although emu:xms_high begins with it.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"hotkey\nfrobnicate\n", "f:2: unknown step \"frobnicate\""},
        {"key Alt+Foo\n", "f:1: unknown key \"Alt+Foo\""},
        {"screen 1 2 no quotes\n", "f:1: screen needs row, column and a quoted text"},
        {"attr 1 2 1FF\n", "f:1: attr needs row, column and a hex byte"},
        {"dump\nmachine dos=2.11\n", "f:2: machine must be the first step"},
        {"exit\n", "f:1: exit needs one exit code"},
        {"cursor 1\n", "f:1: cursor needs row and column, or hidden"},
        {"mouse 3\n", "f:1: mouse needs row and column"},
        {"mouse 0 5\n", "f:1: mouse needs row and column"},
        {"picture before\n", "f:1: picture needs save or same and a name, or glyphs"},
        {"picture keep before\n", "f:1: picture needs save or same and a name, or glyphs"},
        {"machines emu\nmachines dosbox\n", "f:2: machines must be the first line"},
        {"run X\nmachines emu\n", "f:2: machines must be the first line"},
        {"machines\n", "f:1: machines needs at least one machine"},
        {"machines emu qemu\n", "f:1: unknown machine \"qemu\" (emu, emu:ems, emu:ems_umb, emu:umb, emu:pit2, emu:hma, emu:xms_high, emu:xms_umb, dosbox, dosbox:no_umb, dosbox:no_ems_umb, dosbox:cp437, dosbox-x, dosbox-x:cp437, freedos, freedos:hma_xms, freedos:xms, freedos:ems_umb, freedos:umb, freedos:ems)"},
        {"machines emu:xms\n", "f:1: unknown machine \"emu:xms\" (emu, emu:ems, emu:ems_umb, emu:umb, emu:pit2, emu:hma, emu:xms_high, emu:xms_umb, dosbox, dosbox:no_umb, dosbox:no_ems_umb, dosbox:cp437, dosbox-x, dosbox-x:cp437, freedos, freedos:hma_xms, freedos:xms, freedos:ems_umb, freedos:umb, freedos:ems)"},
        {"machines dosbox emu dosbox\n", "f:1: machine \"dosbox\" named twice"},
        {"cp850 contains \"x\"\n", "f:1: \"cp850\": the code page prefixes are cp437 and cp866"},
        {"cp437 run ORBISTRAND /?\n", "f:1: only screen and contains take cp437 or cp866"},
        {"hotkey\ncp866\n", "f:2: cp866 needs a check after it"},
        {"cp437 contains no quotes\n", "f:1: contains needs a quoted text"},
        {"font keep a\n", "f:1: font needs save or same and a name, or closed"},
        {"font save\n", "f:1: font needs save or same and a name, or closed"},
        {"font closed now\n", "f:1: font needs save or same and a name, or closed"},
        {"glyphs 80 cp850\n", "f:1: glyphs knows the tables cp866 and cp437"},
        {"glyphs AF-80 cp866\n", "f:1: glyphs needs codes (hex, FROM-TO), a table and perhaps map N"},
        {"glyphs 80-100 cp866\n", "f:1: glyphs needs codes (hex, FROM-TO), a table and perhaps map N"},
        {"glyphs 80 cp866 map 8\n", "f:1: glyphs: map needs 0 to 7"},
        {"glyphs 80 cp866 map\n", "f:1: glyphs needs codes (hex, FROM-TO), a table and perhaps map N"},
    };
    for (const auto& c : cases) {
        Scenario s;
        std::string error;
        EXPECT_FALSE(ParseScenario(c.text, "f", s, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(KeyNames, NamesAndChords)
{
    // The extended flag tells the separate cursor keys from the keypad keys that share their scan
    // codes. A capital letter implies the left Shift, so D equals Shift+D. The plus sign both
    // joins chords and is a key: in "Ctrl++" the first joins and the second is the key, Shift with
    // 0Dh, while KP+ is 4Eh without Shift.
    const struct {
        const char* name;
        uint8_t scan;
        bool extended;
        uint8_t mods;
    } cases[] = {
        {"Enter", 0x1C, false, 0},          {"Esc", 0x01, false, 0},
        {"F9", 0x43, false, 0},             {"F12", 0x58, false, 0},
        {"Up", 0x48, true, 0},              {"PgUp", 0x49, true, 0},
        {"Home", 0x47, true, 0},            {"Ins", 0x52, true, 0},
        {"Del", 0x53, true, 0},             {"Backspace", 0x0E, false, 0},
        {"d", 0x20, false, 0},              {"D", 0x20, false, ModLeftShift},
        {"Shift+D", 0x20, false, ModLeftShift}, {"Alt+F5", 0x3F, false, ModAlt},
        {"Ctrl+Alt+Del", 0x53, true, ModCtrl | ModAlt},
        {"+", 0x0D, false, ModLeftShift},   {"Ctrl++", 0x0D, false, ModLeftShift | ModCtrl},
        {"KP+", 0x4E, false, 0},            {"Alt+KP+", 0x4E, false, ModAlt},
        {"RShift+c", 0x2E, false, ModRightShift},
    };
    for (const auto& c : cases) {
        KeyChord k;
        ASSERT_TRUE(ParseKeyName(c.name, k)) << c.name;
        EXPECT_EQ(k.scan, c.scan) << c.name;
        EXPECT_EQ(k.extended, c.extended) << c.name;
        EXPECT_EQ(k.modifiers, c.mods) << c.name;
    }
    KeyChord k;
    // Refused are an empty name, a modifier with no key after it, an unknown modifier, an unknown
    // key, and a chord that ends in a modifier.
    for (const char* bad : {"", "Alt+", "Hyper+a", "F13", "Alt+Shift"}) EXPECT_FALSE(ParseKeyName(bad, k)) << bad;
}

TEST(KeyNames, EveryPrintableCharacterHasAKey)
{
    // The range is 20h to 7Eh. The loop ends when c reaches 7Fh, which still fits a signed char,
    // so the counter does not overflow.
    for (char c = 0x20; c < 0x7F; ++c) {
        KeyChord k;
        EXPECT_TRUE(KeyForChar(c, k)) << c;
        EXPECT_NE(k.scan, 0) << c;
    }
    KeyChord k;
    EXPECT_TRUE(KeyForChar('*', k));
    // The star is typed as Shift and the 8 key of the main block, not with the keypad's star.
    EXPECT_EQ(k.scan, 0x09);
    EXPECT_EQ(k.modifiers, ModLeftShift);
}

TEST(ScreenDecoder, CodePage866AndThePcGlyphs)
{
    const uint8_t cells[] = {0x8E, 0xE0, 0xA1, 0x07, 0x10, 0x11, 0xC9, 0xCD, 0xBB, 0xF0, 0x00, 'a', 0x7F, 0xFC};
    // The length is passed explicitly because a zero byte is a cell like the others: it decodes to
    // a blank and does not end the text. Codes below 20h come out as their screen glyphs, not as
    // control characters.
    EXPECT_EQ(DecodeCells(cells, sizeof cells), "Орб•►◄╔═╗Ё a⌂№");
    // Characters are counted, not bytes: three Cyrillic letters of 2 bytes, a bullet of 3 and one
    // ASCII letter make 10 bytes but a length of 5.
    EXPECT_EQ(Utf8Length("Орб•a"), 5u);
}

} // namespace
