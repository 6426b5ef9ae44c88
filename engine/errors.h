// The engine's error codes: every refusal is one of these bytes, handed back
// through a var code argument; 0 is success. The calculator window shows the
// message of the code.
#pragma once
#include <cstdint>
#include "base/counted_string.h"

constexpr uint8_t ErrNone = 0;
constexpr uint8_t ErrExpressionTooLong = 1;   // longer than the formula field
constexpr uint8_t ErrTooManyOperations = 2;   // a level beyond the operand table
constexpr uint8_t ErrInvalidArgument = 3;     // outside a function's domain
constexpr uint8_t ErrInputError = 4;          // syntax
constexpr uint8_t ErrFormulaTooComplex = 5;   // beyond the temporaries or the text buffer
constexpr uint8_t ErrDivisionByZero = 6;
constexpr uint8_t ErrNumberTooLarge = 7;      // a literal above 1E38
constexpr uint8_t ErrInvalidOperation = 8;    // a power that is not defined
constexpr uint8_t ErrInvalidVariable = 9;     // a letter or character outside the alphabet
constexpr uint8_t ErrBracketBalance = 10;
constexpr uint8_t ErrResultTooLarge = 11;
constexpr uint8_t ErrArgumentTooLarge = 12;
constexpr uint8_t ErrNumberBelowMinimum = 13; // a literal's exponent below -38
constexpr uint8_t ErrNestingTooDeep = 14;
constexpr uint8_t ErrNumericRange = 15;       // an exponent of three significant digits
constexpr uint8_t ErrLastCode = 15;

// A refusal: sets `code` to `why` and gives false, for `return Fail(...)`.
inline bool Fail(uint8_t& code, uint8_t why)
{
    code = why;
    return false;
}

// Opening parentheses that may follow one another (see the character scan).
constexpr uint8_t NestingLimit = 4;

// The message of code 1..15 (empty for any other byte), code page 866, with
// its two trailing blanks.
TextView ErrorMessage(uint8_t code);
