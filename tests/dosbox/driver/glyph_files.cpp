/*
 * Reads a font of 256 glyphs and the list of codes that marks some of them as loaded, both from
 * one directory. A missing file or a font of the wrong size leaves the caller's struct untouched;
 * the list is parsed straight into it, so a bad line leaves it partly filled.
 */
#include "tests/dosbox/driver/glyph_files.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace dosbox {
namespace {

bool ReadAll(const std::string& path, std::string* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

} // namespace

bool ReadGlyphFile(const std::string& dir, int height, GlyphFile* file, std::string* error)
{
    std::string glyphs, codes;
    std::string glyphPath = dir + "/cp866-" + std::to_string(height) + ".bin", codePath = dir + "/loaded-codes.txt";
    if (!ReadAll(glyphPath, &glyphs) || !ReadAll(codePath, &codes)) {
        *error = "no " + glyphPath + " or " + codePath + ": the build writes the glyphs the pop-up loads there";
        return false;
    }
    // One byte per pixel line: height 16 needs 4096 bytes, height 8 needs 2048.
    if (glyphs.size() != 256 * size_t(height)) {
        *error = glyphPath + " holds " + std::to_string(glyphs.size()) + " bytes, not 256 glyphs of " +
                 std::to_string(height);
        return false;
    }
    file->height = height;
    file->bytes.assign(glyphs.begin(), glyphs.end());
    file->loaded.fill(false);
    size_t at = 0, count = 0;
    while (at < codes.size()) {
        size_t end = codes.find('\n', at);
        // A last line without a newline still counts; at then passes the end and stops the loop.
        if (end == std::string::npos) end = codes.size();
        std::string line = codes.substr(at, end - at);
        at = end + 1;
        // The binary read keeps carriage returns, which the check of rest would refuse.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        char* rest = nullptr;
        unsigned long code = strtoul(line.c_str(), &rest, 16);
        // "B0" gives 176; "100" is out of range, and "B0 x" stops at the space.
        if (*rest || code > 0xFF) {
            *error = codePath + ": \"" + line + "\" is not a hex code";
            return false;
        }
        file->loaded[code] = true;
        ++count;
    }
    if (count == 0) {
        *error = codePath + " names no code";
        return false;
    }
    return true;
}

} // namespace dosbox
