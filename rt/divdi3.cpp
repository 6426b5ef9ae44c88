// 64-bit division and remainder for the 16-bit build. GCC turns `/` and
// `%` on 64-bit integers into calls of these libgcc helpers; libgcc's own
// are 32-bit code and cannot run in real mode, so the run-time has these,
// compiled with -m16 like the rest. Plain restoring division, one bit a step.
// With -mrtd GCC's calls of them expect them to remove their own stack
// arguments, as every function of the program does.
#include <cstdint>

extern "C" {

uint64_t __udivmoddi4(uint64_t n, uint64_t d, uint64_t* rem)
{
    uint64_t q = 0, r = 0;
    if (d == 0) {                 // as the hardware would trap; never asked for
        if (rem) *rem = n;
        return ~uint64_t(0);
    }
    if (d > n) {
        if (rem) *rem = n;
        return 0;
    }
    for (int i = 63; i >= 0; --i) {
        r = (r << 1) | ((n >> i) & 1);
        if (r >= d) {
            r -= d;
            q |= uint64_t(1) << i;
        }
    }
    if (rem) *rem = r;
    return q;
}

uint64_t __udivdi3(uint64_t n, uint64_t d) { return __udivmoddi4(n, d, nullptr); }

uint64_t __umoddi3(uint64_t n, uint64_t d)
{
    uint64_t r;
    __udivmoddi4(n, d, &r);
    return r;
}

static uint64_t Magnitude(int64_t v) { return v < 0 ? 0 - uint64_t(v) : uint64_t(v); }

// Signed: the quotient truncates toward zero, the remainder has the
// dividend's sign, as C++ requires.
int64_t __divdi3(int64_t n, int64_t d)
{
    uint64_t q = __udivmoddi4(Magnitude(n), Magnitude(d), nullptr);
    return (n < 0) != (d < 0) ? -int64_t(q) : int64_t(q);
}

int64_t __moddi3(int64_t n, int64_t d)
{
    uint64_t r;
    __udivmoddi4(Magnitude(n), Magnitude(d), &r);
    return n < 0 ? -int64_t(r) : int64_t(r);
}

}
