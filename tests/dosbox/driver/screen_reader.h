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
#pragma once
#include "emu/scenario/screen_text.h"
#include "tests/dosbox/driver/picture.h"

namespace dosbox {

scenario::ScreenImage ReadScreen(const GlyphTable& glyphs, const Picture& picture);

} // namespace dosbox
