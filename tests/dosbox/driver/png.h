// A screenshot written as a PNG file (8-bit RGB, compressed with zlib): the
// picture of the calculator that README shows is made this way.
#pragma once
#include <string>

#include "tests/dosbox/driver/picture.h"

namespace dosbox {

bool WritePng(const Image& image, const std::string& path, std::string* error);

} // namespace dosbox
