// The glyph files the build writes for the pop-up (build/glyphs):
// cp866-16.bin, cp866-14.bin, cp866-8.bin, each 256 glyphs in code order,
// one byte a pixel row with bit 7 leftmost (how the VGA draws a text cell
// from its font bytes), and loaded-codes.txt, the codes the pop-up puts into
// the font, one hex code a line.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace dosbox {

struct GlyphFile {
    int height = 0;                   // pixel rows a glyph
    std::vector<uint8_t> bytes;       // 256 * height
    std::array<bool, 256> loaded{};   // the codes the pop-up loads

    const uint8_t* Glyph(uint8_t code) const { return &bytes[size_t(code) * size_t(height)]; }
};

// Reads cp866-<height>.bin and loaded-codes.txt of `dir`; false with what
// is missing or malformed.
bool ReadGlyphFile(const std::string& dir, int height, GlyphFile* file, std::string* error);

} // namespace dosbox
