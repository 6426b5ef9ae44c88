// The fifteen messages as the bytes the screen shows: code page 866.
#include <gtest/gtest.h>
#include <string>
#include "engine/engine.h"
#include "engine/errors.h"

namespace {

// UTF-8 (of the u8 literals below, which -fexec-charset leaves alone) to
// code page 866, for the letters the messages use.
std::string ToCp866(const char* utf8)
{
    std::string out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        if (*p < 0x80) {
            out += static_cast<char>(*p++);
            continue;
        }
        unsigned cp = ((p[0] & 0x1F) << 6) | (p[1] & 0x3F);
        p += 2;
        unsigned b;
        if (cp >= 0x410 && cp <= 0x43F) b = 0x80 + (cp - 0x410);        // А..п
        else if (cp >= 0x440 && cp <= 0x44F) b = 0xE0 + (cp - 0x440);   // р..я
        else if (cp == 0x401) b = 0xF0;                                 // Ё
        else if (cp == 0x451) b = 0xF1;                                 // ё
        else b = '?';
        out += static_cast<char>(b);
    }
    return out;
}

std::string Message(uint8_t code)
{
    TextView t = ErrorMessage(code);
    return std::string(t.chars ? t.chars : "", t.length);
}

TEST(ErrorMessage, TextsInCodePage866)
{
    const char* expected[] = {
        nullptr,
        u8"Слишком длинное выражение!  ",
        u8"Слишком много операций!  ",
        u8"Недопустимый аргумент!  ",
        u8"Ошибка ввода!  ",
        u8"Слишком сложная формула!  ",
        u8"Деление на нуль!  ",
        u8"Слишком велик модуль числа!  ",
        u8"Недопустимое применение операции!  ",
        u8"Недопустимая переменная!  ",
        u8"Нарушен баланс скобок!  ",
        u8"Слишком велик модуль результата!  ",
        u8"Слишком велик модуль аргумента!  ",
        u8"Число меньше минимально допустимого!  ",
        u8"Вложенность скобок больше 4!  ",
        u8"Нарушен числовой диапозон!  ",
    };
    for (uint8_t code = 1; code <= ErrLastCode; ++code) EXPECT_EQ(Message(code), ToCp866(expected[code])) << int(code);
}

TEST(ErrorMessage, SpotBytes)
{
    // "Ошибка ввода!  ": О is 8Eh, ш is E8h, a blank pair ends it.
    EXPECT_EQ(Message(ErrInputError), std::string("\x8E\xE8\xA8\xA1\xAA\xA0 \xA2\xA2\xAE\xA4\xA0!  "));
    std::string nesting = Message(ErrNestingTooDeep);
    EXPECT_EQ(nesting.substr(nesting.size() - 4), "4!  ");
}

TEST(ErrorMessage, NoMessageOutsideTheCodes)
{
    EXPECT_EQ(ErrorMessage(0).length, 0);
    EXPECT_EQ(ErrorMessage(16).length, 0);
    EXPECT_EQ(ErrorMessage(255).length, 0);
}

}  // namespace
