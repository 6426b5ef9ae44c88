/*
 * Encodes an RGB image as a PNG in memory, then writes it to disk in one go. The pixel rows, each
 * led by a filter byte, are compressed by zlib and wrapped, like the header, in chunks with their
 * own length and checksum. The size check comes first because the row copying relies on it.
 */
#include "tests/dosbox/driver/png.h"

#include <cstdint>
#include <fstream>
#include <vector>
#include <zlib.h>

namespace dosbox {
namespace {
// Most significant byte first, as PNG wants its numbers: 640 goes out as 00 00 02 80.
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// One chunk: length, type, data, CRC of type and data.
void Chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data)
{
    Put32(out, uint32_t(data.size()));
    // The CRC leaves out the length, so the place where the type starts is kept, as an offset
    // because the inserts may move the buffer.
    size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0, out.data() + typeAt, uInt(4 + data.size()));
    Put32(out, uint32_t(crc));
}
} // namespace

bool WritePng(const Image& image, const std::string& path, std::string* error)
{
    if (image.width <= 0 || image.height <= 0 || image.rgb.size() != size_t(image.width) * image.height * 3) {
        *error = "no picture to write";
        return false;
    }
    // Each row: filter type 0 (none), then its pixels.
    std::vector<uint8_t> raw;
    size_t rowBytes = size_t(image.width) * 3;
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), image.rgb.begin() + long(y * rowBytes), image.rgb.begin() + long((y + 1) * rowBytes));
    }
    // Holds the worst-case size going into compress2 and the bytes really written coming out,
    // hence the resize afterwards.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 9) != Z_OK) {
        *error = "zlib could not compress the picture";
        return false;
    }
    packed.resize(packedSize);

    std::vector<uint8_t> header;
    Put32(header, uint32_t(image.width));
    Put32(header, uint32_t(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});   // 8 bits, RGB, deflate, no filter choice, no interlace
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Chunk(file, "IHDR", header);
    Chunk(file, "IDAT", packed);
    Chunk(file, "IEND", {});
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    if (!f) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace dosbox
