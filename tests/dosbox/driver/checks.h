// What a scenario checks on the DOSBox screen, in terms of what it shows.
#pragma once
#include <cstdint>
#include <string>

#include "tests/dosbox/driver/picture.h"

namespace dosbox {

// The cells from (row, col) on show the UTF-8 text. False also when the text
// has a character without a code or runs past the end of the row.
bool ShowsText(const GlyphTable& glyphs, const Picture& p, int row, int col, const std::string& text);

// The text shows somewhere on the screen (within one row).
bool ContainsText(const GlyphTable& glyphs, const Picture& p, const std::string& text);

// Two pictures show the same cells and the same cursor.
bool SamePicture(const Picture& a, const Picture& b);

} // namespace dosbox
