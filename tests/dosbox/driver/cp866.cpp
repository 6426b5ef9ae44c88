/*
 * Translates between screen character codes and UTF-8. CharText takes the text of a code from the
 * two glyph tables or, for ASCII, from a small buffer; TextCodes goes the other way by searching
 * CharText's results, so both directions follow the same tables.
 */
#include "tests/dosbox/driver/cp866.h"

#include <cstring>

namespace dosbox {
namespace {

// 00h-1Fh: the glyphs of the PC's character generator.
const char* const LowGlyphs[32] = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
};

// 80h-FFh: code page 866.
const char* const HighGlyphs[128] = {
    "А", "Б", "В", "Г", "Д", "Е", "Ж", "З", "И", "Й", "К", "Л", "М", "Н", "О", "П",
    "Р", "С", "Т", "У", "Ф", "Х", "Ц", "Ч", "Ш", "Щ", "Ъ", "Ы", "Ь", "Э", "Ю", "Я",
    "а", "б", "в", "г", "д", "е", "ж", "з", "и", "й", "к", "л", "м", "н", "о", "п",
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
    "р", "с", "т", "у", "ф", "х", "ц", "ч", "ш", "щ", "ъ", "ы", "ь", "э", "ю", "я",
    "Ё", "ё", "Є", "є", "Ї", "ї", "Ў", "ў", "°", "∙", "·", "√", "№", "¤", "■", "\u00A0",
};

// One slot per code, so the pointer returned for one character is not overwritten by a call for
// another.
char Ascii[128][2];

const char* AsciiText(uint8_t code)
{
    Ascii[code][0] = char(code);
    Ascii[code][1] = 0;
    return Ascii[code];
}
} // namespace

const char* CharText(uint8_t code)
{
    if (code < 0x20) return LowGlyphs[code];
    if (code == 0x7F) return "⌂";
    if (code >= 0x80) return HighGlyphs[code - 0x80];
    return AsciiText(code);
}

bool TextCodes(const std::string& utf8, std::vector<uint8_t>* codes)
{
    codes->clear();
    size_t at = 0;
    while (at < utf8.size()) {
        unsigned char lead = static_cast<unsigned char>(utf8[at]);
        if (lead < 0x80) {
            // A byte below 80h is its own code, control characters included: a line feed gives
            // 0Ah.
            codes->push_back(lead);
            ++at;
            continue;
        }
        // The lead byte gives the length: "А" is D0h 90h, so two bytes, and the search finds it at
        // 80h.
        size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        bool found = false;
        for (unsigned code = 1; code < 256 && !found; ++code) {
            if (code >= 0x20 && code < 0x7F) continue;
            const char* text = CharText(uint8_t(code));
            // compare stops at the end of the string, so a character cut short matches nothing and
            // the text is refused.
            if (strlen(text) == len && utf8.compare(at, len, text) == 0) {
                codes->push_back(uint8_t(code));
                found = true;
            }
        }
        if (!found) return false;
        at += len;
    }
    return true;
}

} // namespace dosbox
