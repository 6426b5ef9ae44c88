// The power series inside the functions, summed in the wide float until a
// term falls below 2^-130 of the sum.
#include "arith/wide.h"

// t + t^3/3 + t^5/5 + ... (atanh t), or with alternating signs (atan t).
Wide OddPowerSeries(const Wide& t, bool alternating)
{
    Wide t2 = MulW(t, t);
    if (alternating) t2.sign = true;
    Wide sum = t, power = t;
    for (uint32_t n = 3; n < 400; n += 2) {
        power = MulW(power, t2);
        Wide term = DivSmallW(power, n);
        if (IsZeroW(term) || term.exp < sum.exp - 130) break;
        sum = AddW(sum, term);
    }
    return sum;
}

// sin r = r - r^3/3! + ..., cos r = 1 - r^2/2! + ..., for |r| <= pi/4.
Wide SinCosSeries(const Wide& r, bool cosine)
{
    Wide r2 = NegW(MulW(r, r));
    Wide term = cosine ? WideFromUInt64(1) : r;
    Wide sum = term;
    for (uint32_t n = cosine ? 1 : 2; n < 100; n += 2) {
        term = DivSmallW(MulW(term, r2), n * (n + 1));
        if (IsZeroW(term) || term.exp < sum.exp - 130) break;
        sum = AddW(sum, term);
    }
    return sum;
}
