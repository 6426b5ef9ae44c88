// Helpers of the engine tests: texts in, doubles out.
#pragma once
#include <cmath>
#include <cstring>
#include <string>
#include "arith/extended.h"
#include "base/counted_string.h"
#include "base/variable_table.h"

inline CountedString Text(const std::string& s)
{
    CountedString c{};
    c.Assign(TextView{s.data(), static_cast<uint8_t>(s.size())});
    return c;
}

inline double AsDouble(Real64 r)
{
    double d;
    std::memcpy(&d, &r.bits, sizeof d);
    return d;
}

inline Real64 FromDouble(double d)
{
    Real64 r;
    std::memcpy(&r.bits, &d, sizeof d);
    return r;
}

// Units in the last place between two finite doubles of the same sign.
inline long UlpDistance(double a, double b)
{
    if (a == b) return 0;
    if (std::signbit(a) != std::signbit(b)) return 1L << 62;
    int64_t ia, ib;
    std::memcpy(&ia, &a, 8);
    std::memcpy(&ib, &b, 8);
    return static_cast<long>(ia > ib ? ia - ib : ib - ia);
}

// The variables a..x hold 1, 2, 3, ... (a = 1, k = 11) unless a test sets them.
inline void SetVariables()
{
    for (int i = 0; i < MaxVariables; ++i) {
        VariableTable[i].Name = static_cast<char>('a' + i);
        VariableTable[i].Value = FromDouble(i + 1);
    }
    VisibleVariableCount = 11;
    FormulaFieldLength = 42;
}
