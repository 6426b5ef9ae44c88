// Length-prefixed strings of code page 866 text: a length byte followed by
// up to N characters, as every formula, message and title of the program is
// kept. No heap; a ShortString<N> is exactly N + 1 bytes.
#pragma once
#include <cstdint>

// A view of characters held elsewhere; what routines that only read take.
struct TextView {
    const char* chars;
    uint8_t length;
};

template <unsigned N>
struct ShortString {
    static_assert(N >= 1 && N <= 255, "a length byte counts at most 255 characters");
    uint8_t length;
    char chars[N];

    // 1-based, as positions in formula texts are counted.
    constexpr char At(unsigned pos) const { return chars[pos - 1]; }
    constexpr unsigned Capacity() const { return N; }
    constexpr void Clear() { length = 0; }
    // False (and nothing changed) when the string is full.
    constexpr bool Append(char c)
    {
        if (length >= N) return false;
        chars[length++] = c;
        return true;
    }
    // Copies as much of `t` as fits.
    constexpr void Assign(TextView t)
    {
        length = 0;
        for (unsigned i = 0; i < t.length && i < N; ++i) chars[length++] = t.chars[i];
    }
    constexpr TextView View() const { return TextView{chars, length}; }
    constexpr operator TextView() const { return View(); }
};

using CountedString = ShortString<255>;
static_assert(sizeof(CountedString) == 256, "length byte and 255 characters");

// A ShortString filled from a literal at compile time:
//   constexpr auto Title = MakeString("ORBISTRAND");
// The literal's bytes are already code page 866 (-fexec-charset=CP866).
template <unsigned M>
constexpr ShortString<M - 1> MakeString(const char (&s)[M])
{
    ShortString<M - 1> r{};
    for (unsigned i = 0; i + 1 < M; ++i) r.chars[i] = s[i];
    r.length = M - 1;
    return r;
}

// A view of a literal, its length counted by the compiler:
//   ConsoleWrite(LiteralText("\r\n"));
template <unsigned M>
constexpr TextView LiteralText(const char (&s)[M])
{
    static_assert(M - 1 <= 255, "a length byte counts at most 255 characters");
    return TextView{s, uint8_t(M - 1)};
}

constexpr bool SameText(TextView a, TextView b)
{
    if (a.length != b.length) return false;
    for (unsigned i = 0; i < a.length; ++i)
        if (a.chars[i] != b.chars[i]) return false;
    return true;
}
