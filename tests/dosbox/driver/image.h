// A rendered screen as the emulators hand it out (a screenshot, QEMU's
// screendump): RGB pixels, rows top down. What every machine with a
// picture shares: reading a binary PPM, and telling two pictures apart
// pixel for pixel.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace dosbox {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;        // 3 bytes a pixel, rows top down
};

// A binary PPM ("P6", width, height, 255, then RGB); false when it is not one.
bool ReadPpm(const std::string& data, Image* image);

// Empty when `now` is `saved` pixel for pixel; else how they differ: the
// size, or the number of pixels and the text cells (`cols` across the
// width, `rows` down the height) that hold them, the first few by row and
// column.
std::string PictureDifference(const Image& saved, const Image& now, const std::string& name, int cols, int rows);

} // namespace dosbox
