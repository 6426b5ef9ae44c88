// The Latin spelling of code page 866 text, for a screen that shows another
// code page. Code page 437 (the PC's own, and FreeDOS's without NLSFUNC)
// puts accented letters, Greek letters and mathematical signs where 866
// has its Cyrillic letters (80h-AFh, E0h-EFh) and its extra letters and
// signs (F0h-F7h, FCh, FDh); its box-drawing block B0h-DFh and F8h-FBh,
// FEh, FFh are the same in both. Each letter that differs is written in
// ASCII letters (the street-sign spelling: Zh, Kh, Ts, Ch, Sh, Shch, Yu,
// Ya; the hard and soft signs as " and '), which every code page shows.
// Only the start's texts at the DOS prompt go through here.
#include "console/console.h"
#include "platform/platform.h"

namespace {
using Spelling = char[5];

// 80h-AFh: А..Я, а..п.
INIT_DATA constexpr Spelling LowHalf[0x30] = {
    "A", "B", "V", "G", "D", "E", "Zh", "Z", "I", "Y", "K", "L", "M", "N", "O", "P",
    "R", "S", "T", "U", "F", "Kh", "Ts", "Ch", "Sh", "Shch", "\"", "Y", "'", "E", "Yu", "Ya",
    "a", "b", "v", "g", "d", "e", "zh", "z", "i", "y", "k", "l", "m", "n", "o", "p",
};
// E0h-FFh: р..я, Ё ё Є є Ї ї Ў ў, then the signs; those that 437 draws
// alike stand for themselves.
INIT_DATA constexpr Spelling HighEnd[0x20] = {
    "r", "s", "t", "u", "f", "kh", "ts", "ch", "sh", "shch", "\"", "y", "'", "e", "yu", "ya",
    "Yo", "yo", "Ye", "ye", "Yi", "yi", "U", "u", "\xF8", "\xF9", "\xFA", "\xFB", "No", "*", "\xFE", "\xFF",
};

constexpr bool IsCyrillicCapital(uint8_t ch) { return ch >= 0x80 && ch <= 0x9F; }

INIT_CODE const char* SpellingOf(uint8_t ch)
{
    if (ch >= 0x80 && ch <= 0xAF) return LowHalf[ch - 0x80];
    if (ch >= 0xE0) return HighEnd[ch - 0xE0];
    return nullptr;
}
} // namespace

INIT_CODE uint8_t SpellInLatin(uint8_t ch, uint8_t next, char out[4])
{
    const char* s = SpellingOf(ch);
    if (!s) {
        out[0] = char(ch);
        return 1;
    }
    // A capital inside a word of capitals stays all capitals: ЩИ is SHCHI.
    bool allCapitals = IsCyrillicCapital(ch) && IsCyrillicCapital(next);
    uint8_t n = 0;
    for (; s[n]; ++n) out[n] = allCapitals && s[n] >= 'a' && s[n] <= 'z' ? char(s[n] - 'a' + 'A') : s[n];
    return n;
}

namespace {
// A line of 79 characters at the most: the 80th would move the cursor to
// the next line by itself, and the line end after it would leave an
// empty line.
constexpr uint16_t LineWidth = 79;

constexpr bool EndsWord(char ch) { return ch == ' ' || ch == '\r' || ch == '\n'; }

INIT_CODE uint8_t SpellingLength(const char* text, uint16_t length, uint16_t i)
{
    char spelled[4];
    return SpellInLatin(uint8_t(text[i]), i + 1 < length ? uint8_t(text[i + 1]) : 0, spelled);
}

// The spelled length of the word that begins at `i`.
INIT_CODE uint16_t WordLength(const char* text, uint16_t length, uint16_t i)
{
    uint16_t n = 0;
    for (; i < length && !EndsWord(text[i]); ++i) n = uint16_t(n + SpellingLength(text, length, i));
    return n;
}
} // namespace

INIT_CODE void WriteInLatin(const char* text, uint16_t length, void (*write)(const char*, uint16_t))
{
    char buffer[64];
    uint16_t used = 0;
    // The spelling is longer than the letters: a line that fitted on the
    // screen may not any more, and it is broken before the word that
    // would pass the screen's edge rather than inside it.
    uint16_t column = 0;
    for (uint16_t i = 0; i < length; ++i) {
        uint8_t next = i + 1 < length ? uint8_t(text[i + 1]) : 0;
        if (text[i] == ' ' && column > 0 && column + 1 + WordLength(text, length, uint16_t(i + 1)) > LineWidth) {
            buffer[used++] = '\r';
            buffer[used++] = '\n';
            column = 0;
        } else {
            uint8_t n = SpellInLatin(uint8_t(text[i]), next, buffer + used);
            used = uint16_t(used + n);
            column = text[i] == '\r' || text[i] == '\n' ? 0 : uint16_t(column + n);
        }
        if (used > sizeof buffer - 4) {
            write(buffer, used);
            used = 0;
        }
    }
    write(buffer, used);
}
