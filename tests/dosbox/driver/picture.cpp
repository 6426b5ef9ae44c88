#include "tests/dosbox/driver/picture.h"

#include <cstdio>
#include <unistd.h>
#include <fstream>


namespace dosbox {
namespace {

uint32_t PixelAt(const Image& image, int x, int y)
{
    const uint8_t* p = &image.rgb[size_t((y * image.width + x) * 3)];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}
} // namespace

bool GlyphTable::Calibrate(const Image& image, std::string* error, int codePage, int height)
{
    if (image.width != ScreenCols * CellWidth || image.height != ScreenRows * CellHeight) {
        *error = "the calibration screen is " + std::to_string(image.width) + "x" +
                 std::to_string(image.height) + " pixels, not 640 x 400";
        return false;
    }
    height_ = height;
    glyphs_ = {};
    // Row 18 holds the full block in colours 0 to 15.
    for (int colour = 0; colour < 16; ++colour)
        palette_[size_t(colour)] = PixelAt(image, colour * CellWidth + 3, 17 * height_ + height_ / 2);
    for (int a = 0; a < 16; ++a)
        for (int b = a + 1; b < 16; ++b)
            if (palette_[size_t(a)] == palette_[size_t(b)]) {
                *error = "colours " + std::to_string(a) + " and " + std::to_string(b) +
                         " look the same: the calibration screen is not GLYPHS.COM's";
                return false;
            }
    // Rows 1-16: every character in white (15) on black (0).
    for (int code = 0; code < 256; ++code) {
        int x0 = (code % 16) * CellWidth, y0 = (code / 16) * height_;
        for (int y = 0; y < height_; ++y) {
            uint8_t bits = 0;
            for (int x = 0; x < CellWidth; ++x) {
                uint32_t p = PixelAt(image, x0 + x, y0 + y);
                if (p == palette_[15]) bits |= uint8_t(0x80 >> x);
                else if (p != palette_[0]) {
                    *error = "character " + std::to_string(code) + " is not white on black";
                    return false;
                }
            }
            glyphs_[size_t(code)][size_t(y)] = bits;
        }
    }
    if (FindGlyph(Bitmap{}) < 0) {
        *error = "the font has no blank glyph";
        return false;
    }
    // Code page 866 draws its В and О as the Latin B and O; code page 437
    // has é and Ä there. A screen set up for 866 must show it, or no Russian
    // text reads; one set up for 437 must not, or the pop-up's own glyphs
    // would go unseen.
    bool shows866 = glyphs_[0x82] == glyphs_['B'] && glyphs_[0x8E] == glyphs_['O'];
    if (codePage == 866 && !shows866) {
        *error = "the font is not code page 866 (did keyb ru 866 fail?)";
        return false;
    }
    if (codePage != 866 && shows866) {
        *error = "the font is code page 866, not the emulator's own code page 437";
        return false;
    }
    return true;
}

bool GlyphTable::Save(const std::string& path) const
{
    std::string tmp = path + ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(tmp);
        out << "DOSBox glyphs 8x" << height_ << "\n";
        for (uint32_t c : palette_) {
            char line[16];
            snprintf(line, sizeof line, "%06X\n", c);
            out << line;
        }
        for (auto& g : glyphs_) {
            for (int y = 0; y < height_; ++y) {
                char hex[4];
                snprintf(hex, sizeof hex, "%02X", g[size_t(y)]);
                out << hex;
            }
            out << '\n';
        }
        if (!out) return false;
    }
    return rename(tmp.c_str(), path.c_str()) == 0;   // whole or not at all
}

bool GlyphTable::Load(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line) || (line != "DOSBox glyphs 8x16" && line != "DOSBox glyphs 8x8")) return false;
    height_ = line == "DOSBox glyphs 8x8" ? 8 : 16;
    glyphs_ = {};
    for (auto& c : palette_) {
        if (!std::getline(in, line)) return false;
        c = uint32_t(std::stoul(line, nullptr, 16));
    }
    for (auto& g : glyphs_) {
        if (!std::getline(in, line) || line.size() != size_t(height_) * 2) return false;
        for (size_t row = 0; row < size_t(height_); ++row)
            g[row] = uint8_t(std::stoul(line.substr(row * 2, 2), nullptr, 16));
    }
    return true;
}

bool GlyphTable::ToPicture(const Image& image, Picture* picture, std::string* error) const
{
    if (image.width != ScreenCols * CellWidth || image.height != ScreenRows * CellHeight) {
        *error = "the DOSBox window is " + std::to_string(image.width) + "x" +
                 std::to_string(image.height) + " pixels, not an 80 x 25 text screen";
        return false;
    }
    picture->rows = ScreenRows * CellHeight / height_;
    picture->cells.assign(size_t(picture->rows * ScreenCols), Cell{});
    for (int row = 0; row < picture->rows; ++row)
        for (int col = 0; col < ScreenCols; ++col) {
            Cell& cell = picture->cells[size_t(row * ScreenCols + col)];
            for (int y = 0; y < height_; ++y)
                for (int x = 0; x < CellWidth; ++x) {
                    uint32_t p = PixelAt(image, col * CellWidth + x, row * height_ + y);
                    uint8_t colour = NoColour;
                    for (uint8_t k = 0; k < 16; ++k)
                        if (palette_[k] == p) { colour = k; break; }
                    cell.px[size_t(y * CellWidth + x)] = colour;
                }
        }
    picture->cursorRow = picture->cursorCol = 0;
    return true;
}

// The pixels of colour `on` as a bitmap; false when a pixel has a colour
// outside the palette.
bool GlyphTable::Split(const Cell& cell, uint8_t on, Bitmap* bits) const
{
    *bits = {};
    for (int y = 0; y < height_; ++y) {
        uint8_t b = 0;
        for (int x = 0; x < CellWidth; ++x) {
            uint8_t p = cell.px[size_t(y * CellWidth + x)];
            if (p == NoColour) return false;
            if (p == on) b |= uint8_t(0x80 >> x);
        }
        (*bits)[size_t(y)] = b;
    }
    return true;
}

int GlyphTable::FindGlyph(const Bitmap& bits) const
{
    // A blank reads as the blank character rather than 00h.
    if (bits == glyphs_[0x20]) return 0x20;
    for (int code = 0; code < 256; ++code)
        if (glyphs_[size_t(code)] == bits) return code;
    return -1;
}

bool GlyphTable::ShowsChar(const Cell& cell, uint8_t code) const
{
    const Bitmap& g = glyphs_[code];
    int fg = -1, bg = -1;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < CellWidth; ++x) {
            uint8_t p = cell.px[size_t(y * CellWidth + x)];
            if (p == NoColour) return false;
            int& want = (g[size_t(y)] & (0x80 >> x)) ? fg : bg;
            if (want < 0) want = p;
            else if (want != p) return false;
        }
    // A glyph with both kinds of pixel needs two colours to be seen.
    return fg < 0 || bg < 0 || fg != bg;
}

bool GlyphTable::ShowsAttr(const Cell& cell, uint8_t attr) const
{
    uint8_t fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    Bitmap bits;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < CellWidth; ++x) {
            uint8_t p = cell.px[size_t(y * CellWidth + x)];
            if (p != fg && p != bg) return false;
        }
    if (!Split(cell, fg, &bits)) return false;
    if (FindGlyph(bits) >= 0) return true;
    // One colour only: a blank on bg or a full block in fg; both exist.
    return fg == bg;
}

bool GlyphTable::IsGlyph(const Cell& cell) const
{
    int fg, bg;
    return Decode(cell, &fg, &bg) >= 0;
}

int GlyphTable::Decode(const Cell& cell, int* fg, int* bg) const
{
    *fg = *bg = -1;
    uint8_t colours[2];
    int count = 0;
    for (int i = 0; i < height_ * CellWidth; ++i) {
        uint8_t p = cell.px[size_t(i)];
        if (p == NoColour) return -1;
        if (count > 0 && colours[0] == p) continue;
        if (count > 1 && colours[1] == p) continue;
        if (count == 2) return -1;
        colours[count++] = p;
    }
    if (count == 1) {
        // A bright colour is never a background while blinking is on: a
        // cell all in one is a full block.
        if (colours[0] >= 8) {
            Bitmap full{};
            for (int y = 0; y < height_; ++y) full[size_t(y)] = 0xFF;
            int code = FindGlyph(full);
            if (code >= 0) {
                *fg = colours[0];
                return code;
            }
        }
        *bg = colours[0];
        return ' ';
    }
    // Two colours: try each as the foreground; a bright colour cannot be a
    // background while blinking is on, so try that as foreground first.
    int order[2] = {0, 1};
    if (colours[0] < 8 && colours[1] >= 8) { order[0] = 1; order[1] = 0; }
    for (int i : order) {
        Bitmap bits;
        Split(cell, colours[i], &bits);
        int code = FindGlyph(bits);
        if (code >= 0) {
            *fg = colours[i];
            *bg = colours[1 - i];
            return code;
        }
    }
    return -1;
}

} // namespace dosbox
