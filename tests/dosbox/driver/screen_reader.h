// Reads DOSBox's screen picture as the text screen it shows: a character and
// an attribute byte per cell, as the scenario steps compare them.
//
// A cell's pixels give its glyph and colours exactly, but not always one
// character: some glyphs of the font are the same picture (the Latin A and
// the Cyrillic А, the Latin y and the Cyrillic у, a blank and 00h), and a
// blank shows no foreground colour, a full block no background. The reader
// settles these as a person reading the screen would:
//  - a look-alike letter takes the script of its word: Cyrillic when another
//    letter of the word can only be Cyrillic, Latin otherwise;
//  - any other look-alike reads as its lowest code (a blank as 20h);
//  - a colour that does not show is taken from the nearest cell of the row
//    that shows the same other colour, and is 7 (foreground) or 0
//    (background) when there is none.
// The blink bit reads 0: DOSBox shows blinking characters, not the bit.
//
// On a screen whose own font is code page 437 the reader knows two fonts:
// the machine's, and the pop-up's (popup_font.h), which replaces the glyphs
// of the codes the pop-up loads. The character generator holds one font at
// a time and draws every cell from it, so a screenshot shows one of the two
// whole: the reader takes the font in which more cells are glyphs of it,
// and the machine's when they are as many (then no cell shows a glyph that
// only one of them has, and both read the screen alike). With the machine's
// font, a cell that shows one of the loaded codes reads as '?': it is a
// code page 437 letter (é, Ä, α), which no code page 866 character is, and
// a user could not read the Russian meant there.
#pragma once
#include <array>

#include "emu/scenario/screen_text.h"
#include "tests/dosbox/driver/picture.h"
#include "tests/dosbox/driver/popup_font.h"

namespace dosbox {

scenario::ScreenImage ReadScreen(const GlyphTable& glyphs, const Picture& picture);

// The fonts a screen may show: the machine's alone (a code page 866 screen),
// or the machine's and the pop-up's.
struct ScreenFonts {
    const GlyphTable* machine = nullptr;
    const PopupFont* popup = nullptr;
};

// `popupShown`, when given, tells which font the reader took.
scenario::ScreenImage ReadScreen(const ScreenFonts& fonts, const Picture& picture, bool* popupShown = nullptr);

} // namespace dosbox
