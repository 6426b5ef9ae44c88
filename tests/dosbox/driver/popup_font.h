// The font the screen shows while ORBISTRAND's pop-up is open over a screen
// whose own font is not code page 866 (DOSBox without keyb, DOSBox-X without
// its Russian layout): the pop-up loads the code page 866 glyphs of the codes
// where 866 differs from 437 into the character generator, so the whole
// screen, the interrupted program's text beneath included, is drawn from the
// machine's glyphs with those codes replaced.
// The glyphs come from the build's files (glyph_files.h).
#pragma once
#include <array>
#include <string>

#include "tests/dosbox/driver/picture.h"

namespace dosbox {

struct PopupFont {
    std::array<bool, 256> loaded{};   // the codes the pop-up puts its own glyphs in
    GlyphTable table;                 // the machine's font with those glyphs replaced
};

// Reads the glyphs of `dir` onto the machine's calibrated font; false with
// what is missing or malformed.
bool LoadPopupFont(const GlyphTable& machine, const std::string& dir, PopupFont* font, std::string* error);

} // namespace dosbox
