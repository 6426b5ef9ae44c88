/*
 * Turns a binary PPM into an RGB image and puts the difference between two such images into words.
 * The parser fills the image only after its header and length checks have passed, so a rejected
 * input leaves it untouched. The comparison works on raw pixels and uses the text grid only to
 * name places.
 */
#include "tests/dosbox/driver/image.h"

#include <cstdio>
#include <cstring>

namespace dosbox {

bool ReadPpm(const std::string& data, Image* image)
{
    int w = 0, h = 0, max = 0, used = 0;
    // %n stores the characters consumed and is not counted in the result, so a full header gives
    // 3.
    if (sscanf(data.c_str(), "P6 %d %d %d%n", &w, &h, &max, &used) != 3 || max != 255 || used <= 0 ||
        size_t(used) >= data.size())
        return false;
    // For "P6 640 400 255" and a newline, used goes from 14 to 15 and n is 768000.
    ++used;   // the one white-space byte before the pixels
    size_t n = size_t(w) * size_t(h) * 3;
    if (w <= 0 || h <= 0 || data.size() - size_t(used) < n) return false;
    image->width = w;
    image->height = h;
    image->rgb.assign(data.begin() + used, data.begin() + used + long(n));
    return true;
}

std::string PictureDifference(const Image& saved, const Image& now, const std::string& name, int cols, int rows)
{
    if (saved.width != now.width || saved.height != now.height)
        return "the picture is " + std::to_string(now.width) + " x " + std::to_string(now.height) + " pixels, \"" +
               name + "\" was " + std::to_string(saved.width) + " x " + std::to_string(saved.height);
    int cellW = now.width / cols, cellH = now.height / rows;
    long pixels = 0;
    std::vector<bool> cells(size_t(cols * rows), false);
    for (int y = 0; y < now.height; ++y)
        for (int x = 0; x < now.width; ++x) {
            size_t at = size_t((y * now.width + x) * 3);
            if (memcmp(&saved.rgb[at], &now.rgb[at], 3) == 0) continue;
            ++pixels;
            int row = y / cellH, col = x / cellW;
            // Pixels beyond the last whole cell count as different but mark no cell.
            if (row < rows && col < cols) cells[size_t(row * cols + col)] = true;
        }
    if (pixels == 0) return "";
    std::string where;
    int count = 0;
    for (int i = 0; i < cols * rows; ++i) {
        if (!cells[size_t(i)]) continue;
        // With 80 columns, index 85 prints as 2:6.
        if (++count <= 8) where += " " + std::to_string(i / cols + 1) + ":" + std::to_string(i % cols + 1);
    }
    return std::to_string(pixels) + " pixels differ from \"" + name + "\", in " + std::to_string(count) +
           " cells (row:column)" + where + (count > 8 ? " ..." : "");
}

} // namespace dosbox
