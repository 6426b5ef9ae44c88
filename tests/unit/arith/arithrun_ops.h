// Operation codes of the ARITHRUN.COM job records (shared with its host test).
#pragma once
#include <cstdint>

enum class ArithOp : uint8_t {
    End = 0, Copy, Add, Sub, Mul, Div, Sqrt, Compare, ToReal64, FromReal64, FromInt32,
    FromUInt64, ToInt32Trunc, ToInt32Round, Scale10, WholePart, FractionalPart, NearestWhole,
    Ln, Exp, Sin, Cos, Atan,
};
