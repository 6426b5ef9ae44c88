// Upper-casing and the one-key prompt, on the emulated machine's screen.
#include <gtest/gtest.h>
#include <deque>
#include "console/console.h"
#include "emu/host/host_machine.h"
#include "shell/prompt.h"
#include "shell/upcase.h"

namespace {
// Key words waiting to be read, scan code in the high byte and character in the low one. A test
// must queue enough for the prompt to end, since front() on an empty deque is undefined.
std::deque<uint16_t> keys;
int keysRead;

uint16_t NextKey()
{
    ++keysRead;
    uint16_t k = keys.front();
    keys.pop_front();
    return k;
}

std::string Row(int row, int col, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += char(host::TheMachine().CharAt(row, col + i));
    return s;
}

class Prompt : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::TheMachine().Reset();
        InitConsole();
        InitPrompt();
        // The prompt now takes its keys from the queue, and keysRead tells how many it consumed.
        KeyReaderHook = NextKey;
        keys.clear();
        keysRead = 0;
    }
};

const auto Question = MakeString("Выгрузить ORBISTRAND из памяти (Y/N) ?");
} // namespace

TEST(UpCase, LatinLettersAndTheTableRange)
{
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int c = 0; c < 256; ++c) {
        uint8_t expected = uint8_t(c);
        if (c >= 'a' && c <= 'z') expected = uint8_t(c - 0x20);
        // The table begins at 81h, so A7h is read from index 26h.
        if (c >= 0x81 && c <= 0xA7) expected = UpCaseTable[c - 0x81];
        EXPECT_EQ(UpCaseChar(uint8_t(c)), expected) << c;
    }
    // rows of the table, and the bytes around it
    const std::pair<uint8_t, uint8_t> cases[] = {
        {0x81, 0x9A}, {0x82, 0x90}, {0x83, 0x41}, {0x87, 0x80}, {0x91, 0x92}, {0x94, 0x99},
        {0x98, 0x59}, {0x9F, 0x9F}, {0xA0, 0x41}, {0xA4, 0xA5}, {0xA7, 0x4F},
        {0x80, 0x80}, {0xA8, 0xA8}, {0x7B, 0x7B}, {0x60, 0x60}, {'A', 'A'}, {0xFF, 0xFF},
    };
    for (auto [in, out] : cases) EXPECT_EQ(UpCaseChar(in), out) << int(in);
}

TEST(UpCase, OnlyYAndTheByte98hGiveY)
{
    for (int c = 0; c < 256; ++c) {
        // 98h counts as Y because its table entry is 59h.
        bool y = c == 'y' || c == 'Y' || c == 0x98;
        EXPECT_EQ(UpCaseChar(uint8_t(c)) == 'Y', y) << c;
        bool n = c == 'n' || c == 'N';
        EXPECT_EQ(UpCaseChar(uint8_t(c)) == 'N', n) << c;
    }
}

TEST_F(Prompt, UnloadQuestionShowsTheDefaultAndIgnoresOtherKeys)
{
    MoveCursorAbs(7, 9);
    keys = {0x011B /* Esc */, 0x3B00 /* F1 */, 0x1071 /* q */, 0x1579 /* y */};
    EXPECT_TRUE(AskYesNo(Question, 2, 12, 0x70, 'N'));
    EXPECT_EQ(keysRead, 4);
    // The question's 38 characters and the 6 after them fill the 44 cells from column 12 to 55.
    EXPECT_EQ(Row(2, 12, 44), std::string(Question.chars, Question.length) + " [N]  ");
    EXPECT_EQ(host::TheMachine().AttrAt(2, 12), 0x70);
    EXPECT_EQ(host::TheMachine().AttrAt(2, 55), 0x70);
    // the cursor is back where it was
    EXPECT_EQ(CursorColumnAbs(), 7);
    EXPECT_EQ(CursorRowAbs(), 9);
}

TEST_F(Prompt, AnswersAndTheDefault)
{
    const std::pair<uint16_t, bool> cases[] = {
        {0x1579, true},  {0x1559, true},  {0x0098, true},   // y, Y, 98h
        {0x316E, false}, {0x314E, false}, {0x1C0D, false},  // n, N, Enter = the default N
    };
    for (auto [key, yes] : cases) {
        // With a single key queued, the prompt has to decide on that key alone.
        keys = {key};
        EXPECT_EQ(AskYesNo(Question, 2, 12, 0x70, 'n'), yes) << key;
    }
    keys = {0x1C0D};
    EXPECT_TRUE(AskYesNo(Question, 2, 12, 0x70, 'y'));
}

TEST_F(Prompt, WithoutADefaultEnterIsIgnored)
{
    keys = {0x1C0D, 0x1C0D, 0x316E};
    // 'x' is neither Y nor N, so no default is shown and both Enters are passed over until n
    // answers.
    EXPECT_FALSE(AskYesNo(Question, 2, 12, 0x70, 'x'));
    EXPECT_EQ(keysRead, 3);
    EXPECT_EQ(Row(2, 12, 39), std::string(Question.chars, Question.length) + " ");
    EXPECT_NE(Row(2, 51, 1), "[");
}

TEST_F(Prompt, ExtendedKeysAreTestedAsScanCodeWithBit7)
{
    KeySet f1{};
    // F1 has character 0, so its scan code 3Bh is tested as BBh. The typed ';' has character 3Bh,
    // which is not in the set, and the prompt reads on.
    f1.Add(0x3B | 0x80);
    keys = {0x3B3B /* ';' typed, character not 0 */, 0x3B00 /* F1 */};
    uint8_t key = 0;
    AskKey(MakeString("?"), 1, 1, 0x07, f1, key);
    EXPECT_EQ(key, 0xBB);
    EXPECT_EQ(keysRead, 2);
}
