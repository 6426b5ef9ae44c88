/*
 * Builds the pop-up's font by copying the machine's table and overwriting just the codes marked as
 * loaded.
 */
#include "tests/dosbox/driver/popup_font.h"

#include "tests/dosbox/driver/glyph_files.h"

namespace dosbox {

bool LoadPopupFont(const GlyphTable& machine, const std::string& dir, PopupFont* font, std::string* error)
{
    GlyphFile file;
    if (!ReadGlyphFile(dir, machine.Height(), &file, error)) return false;
    font->table = machine;
    font->loaded = file.loaded;
    for (int code = 0; code < 256; ++code) {
        if (!file.loaded[size_t(code)]) continue;
        // Zeroed so rows below the height stay 0, since glyphs are compared as whole 16-byte
        // bitmaps.
        GlyphTable::Bitmap bits{};
        for (int y = 0; y < machine.Height(); ++y) bits[size_t(y)] = file.Glyph(uint8_t(code))[y];
        font->table.SetGlyph(uint8_t(code), bits);
    }
    return true;
}

} // namespace dosbox
