// The fifteen messages of the engine's error codes, as the window shows them.
#include "engine/errors.h"
#include "engine/engine.h"

namespace {

// The message of code 14 is put together from its pieces at compile time:
// the opening words, the nesting limit in decimal, and the closing "!  ".
constexpr auto NestingHead = MakeString("Вложенность скобок больше ");
constexpr auto NestingTail = MakeString("!  ");

constexpr unsigned DecimalLength(unsigned n) { return n < 10 ? 1 : 1 + DecimalLength(n / 10); }

constexpr unsigned NestingLength = sizeof(NestingHead.chars) + DecimalLength(NestingLimit)
                                   + sizeof(NestingTail.chars);

constexpr ShortString<NestingLength> BuildNestingMessage()
{
    ShortString<NestingLength> m{};
    for (unsigned i = 0; i < sizeof(NestingHead.chars); ++i) m.Append(NestingHead.chars[i]);
    char digits[DecimalLength(NestingLimit)]{};
    unsigned n = NestingLimit;
    for (unsigned i = sizeof(digits); i-- > 0; n /= 10) digits[i] = static_cast<char>('0' + n % 10);
    for (char d : digits) m.Append(d);
    for (unsigned i = 0; i < sizeof(NestingTail.chars); ++i) m.Append(NestingTail.chars[i]);
    return m;
}

constexpr auto Msg1 = MakeString("Слишком длинное выражение!  ");
constexpr auto Msg2 = MakeString("Слишком много операций!  ");
constexpr auto Msg3 = MakeString("Недопустимый аргумент!  ");
constexpr auto Msg4 = MakeString("Ошибка ввода!  ");
constexpr auto Msg5 = MakeString("Слишком сложная формула!  ");
constexpr auto Msg6 = MakeString("Деление на нуль!  ");
constexpr auto Msg7 = MakeString("Слишком велик модуль числа!  ");
constexpr auto Msg8 = MakeString("Недопустимое применение операции!  ");
constexpr auto Msg9 = MakeString("Недопустимая переменная!  ");
constexpr auto Msg10 = MakeString("Нарушен баланс скобок!  ");
constexpr auto Msg11 = MakeString("Слишком велик модуль результата!  ");
constexpr auto Msg12 = MakeString("Слишком велик модуль аргумента!  ");
constexpr auto Msg13 = MakeString("Число меньше минимально допустимого!  ");
constexpr auto Msg14 = BuildNestingMessage();
constexpr auto Msg15 = MakeString("Нарушен числовой диапозон!  ");

// Indexed by code; row 0 (success) has no message.
constexpr TextView Messages[ErrLastCode + 1] = {
    {nullptr, 0},
    Msg1.View(),   // ErrExpressionTooLong
    Msg2.View(),   // ErrTooManyOperations
    Msg3.View(),   // ErrInvalidArgument
    Msg4.View(),   // ErrInputError
    Msg5.View(),   // ErrFormulaTooComplex
    Msg6.View(),   // ErrDivisionByZero
    Msg7.View(),   // ErrNumberTooLarge
    Msg8.View(),   // ErrInvalidOperation
    Msg9.View(),   // ErrInvalidVariable
    Msg10.View(),  // ErrBracketBalance
    Msg11.View(),  // ErrResultTooLarge
    Msg12.View(),  // ErrArgumentTooLarge
    Msg13.View(),  // ErrNumberBelowMinimum
    Msg14.View(),  // ErrNestingTooDeep
    Msg15.View(),  // ErrNumericRange
};

}  // namespace

TextView ErrorMessage(uint8_t code)
{
    if (code == ErrNone || code > ErrLastCode) return TextView{nullptr, 0};
    return Messages[code];
}
