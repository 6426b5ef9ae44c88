// The FreeDOS machine's screen is read from video memory, which holds codes,
// not glyphs: whether a user sees Russian letters there is a matter of the
// font in the VGA's plane 2. QEMU's screendump draws the text cells from
// that font, so the rendered picture and the codes of video memory together
// tell which glyph each cell shows.
#pragma once
#include <string>

#include "tests/dosbox/driver/glyph_files.h"
#include "tests/dosbox/driver/image.h"
#include "tests/freedos/guest_screen.h"

namespace freedos {

// Empty when every cell of `screen` that holds one of the loaded codes of
// `glyphs` shows that code's bitmap in the picture (its set pixels in one
// colour, the others in another, the 9th column of a 9-dot cell aside), and
// at least one cell holds such a code; else what was found. The cursor's
// cell is left out while the cursor shows. `checked` counts the cells.
std::string CheckRenderedGlyphs(const dosbox::Image& picture, const GuestScreen& screen,
                                const dosbox::GlyphFile& glyphs, int* checked);

// The glyphs' height for a picture of the screen: its pixel rows per text row.
int CellHeightOf(const dosbox::Image& picture, const GuestScreen& screen);

} // namespace freedos
