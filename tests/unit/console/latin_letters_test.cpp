// The Latin spelling of the start's texts on a screen of another code page.
// This file is compiled with -fexec-charset=CP866: its Cyrillic literals
// are the bytes the program holds.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "console/console.h"

namespace {

std::string Spelled(const std::string& text)
{
    static std::string out;
    static std::vector<uint16_t> pieces;
    out.clear();
    pieces.clear();
    WriteInLatin(text.data(), uint16_t(text.size()), [](const char* p, uint16_t n) {
        out.append(p, n);
        pieces.push_back(n);
    });
    for (uint16_t n : pieces) EXPECT_LE(n, 64u);
    return out;
}

struct Case {
    const char* cyrillic;
    const char* latin;
};

TEST(LatinLetters, SpellsWordsOfThePromptTexts)
{
    const Case cases[] = {
        {"Неизвестный ключ: -x", "Neizvestnyy klyuch: -x"},
        {"ORBISTRAND выгружен из памяти.", "ORBISTRAND vygruzhen iz pamyati."},
        {"Шифт назван дважды: LSHIFT", "Shift nazvan dvazhdy: LSHIFT"},
        {"перехватила его прерывание: выгрузите сначала её.",
         "perekhvatila ego preryvanie: vygruzite snachala eyo."},
        {"Щука, Цапля, Юла, Ястреб, Ёж, Хор, Чай, Жук", "Shchuka, Tsaplya, Yula, Yastreb, Yozh, Khor, Chay, Zhuk"},
        {"объём, подъезд, Эхо", "ob\"yom, pod\"ezd, Ekho"},
        // a capital among capitals: the whole spelling in capitals
        {"ЩИ ЖУК ЯМА Я", "SHCHI ZHUK YAMA Ya"},
        {"Є є Ї ї Ў ў № ¤", "Ye ye Yi yi U u No *"},
        // ASCII, control characters and the signs 437 draws alike stand as they are
        {"/K:RSHIFT+C\r\n\a", "/K:RSHIFT+C\r\n\a"},
        {"╒═╕│└┘ ° ∙ · √ ■", "╒═╕│└┘ ° ∙ · √ ■"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Spelled(c.cyrillic), c.latin) << c.latin;
}

// Every code where 866 and 437 differ comes out in printable ASCII; every
// other code as it is.
TEST(LatinLetters, EveryDifferingCodeBecomesAscii)
{
    for (int ch = 0; ch < 256; ++ch) {
        char out[4] = {};
        uint8_t n = SpellInLatin(uint8_t(ch), 0, out);
        ASSERT_GE(n, 1) << ch;
        ASSERT_LE(n, 4) << ch;
        bool differs = (ch >= 0x80 && ch <= 0xAF) || (ch >= 0xE0 && ch <= 0xF7) || ch == 0xFC || ch == 0xFD;
        if (differs) {
            for (uint8_t i = 0; i < n; ++i) EXPECT_TRUE(out[i] >= 0x21 && out[i] <= 0x7E) << ch;
        } else {
            EXPECT_EQ(n, 1) << ch;
            EXPECT_EQ(uint8_t(out[0]), ch);
        }
    }
}

// Capitals and small letters are spelled alike but for case, letter by letter.
TEST(LatinLetters, CapitalAndSmallLettersAgree)
{
    auto lower = [](std::string s) {
        for (char& c : s) c = char(tolower(uint8_t(c)));
        return s;
    };
    const std::string capitals = "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯЁ";
    const std::string smalls = "абвгдежзийклмнопрстуфхцчшщъыьэюяё";
    ASSERT_EQ(capitals.size(), smalls.size());
    for (size_t i = 0; i < capitals.size(); ++i)
        EXPECT_EQ(lower(Spelled(capitals.substr(i, 1))), Spelled(smalls.substr(i, 1))) << i;
}

// A line that grows past 79 characters breaks at the blank before the word
// that would pass them; one that stays within them is left alone.
TEST(LatinLetters, LongLinesBreakBetweenWords)
{
    const std::string x70(70, 'x'), x72(72, 'x');
    const struct {
        std::string cyrillic, latin;
    } cases[] = {
        // 79 characters in Cyrillic, 85 spelled: "snachala" would end in column 80
        {"Программа, загруженная позже, перехватила его прерывание: выгрузите сначала её.",
         "Programma, zagruzhennaya pozzhe, perekhvatila ego preryvanie: vygruzite\r\nsnachala eyo."},
        // 72 + blank + "yozhik" is 79, the limit; one more letter passes it
        {x72 + " ёжик", x72 + " yozhik"},
        {x72 + " ёжики", x72 + "\r\nyozhiki"},
        // each line counts from its own start
        {x70 + "\r\n" + x70 + " щи", x70 + "\r\n" + x70 + " shchi"},
        {x70 + " щи щи", x70 + " shchi\r\nshchi"},
        // a leading blank, or a word longer than the line, breaks nothing
        {" " + x72 + "щщ", " " + x72 + "shchshch"},
    };
    for (const auto& c : cases) EXPECT_EQ(Spelled(c.cyrillic), c.latin) << c.latin;
}

// A long text goes out in pieces of at most 64 characters, all of it.
TEST(LatinLetters, LongTextInPieces)
{
    std::string text, expected;
    for (int i = 0; i < 40; ++i) {
        text += "щука Щ\r\n";
        expected += "shchuka Shch\r\n";
    }
    EXPECT_EQ(Spelled(text), expected);
}

} // namespace
