// A fixture of the expected 80 x 25 screen: 25 rows of characters as a PC
// shows them (UTF-8), then 25 rows of attribute codes, after comment lines
// starting with #. Codes: b 19h, . 07h, W 0Fh, C 0Bh, Y 0Eh.
#pragma once
#include <gtest/gtest.h>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace calctest {

struct ExpectedScreen {
    std::vector<std::string> glyphs;   // 2000 cells, row by row
    std::vector<unsigned> attrs;
    const std::string& Glyph(int row, int col) const { return glyphs[size_t((row - 1) * 80 + col - 1)]; }
    unsigned Attr(int row, int col) const { return attrs[size_t((row - 1) * 80 + col - 1)]; }
};

inline ExpectedScreen LoadScreenFixture(const std::string& name)
{
    ExpectedScreen s;
    std::ifstream in(std::string(CALCWIN_FIXTURES) + "/" + name);
    EXPECT_TRUE(in) << name;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (line.empty() || line[0] != '#') lines.push_back(line);
    EXPECT_EQ(lines.size(), 50u) << name;
    lines.resize(50);
    const std::map<char, unsigned> codes = {{'b', 0x19}, {'.', 0x07}, {'W', 0x0F}, {'C', 0x0B}, {'Y', 0x0E}};
    for (int r = 0; r < 25; ++r) {
        const std::string& text = lines[size_t(r)];
        size_t at = 0;
        for (int c = 0; c < 80; ++c) {
            size_t len = 1;
            while (at + len < text.size() && (uint8_t(text[at + len]) & 0xC0) == 0x80) ++len;
            s.glyphs.push_back(at < text.size() ? text.substr(at, len) : "?");
            at += len;
            auto code = codes.find(c < int(lines[size_t(25 + r)].size()) ? lines[size_t(25 + r)][size_t(c)] : '?');
            s.attrs.push_back(code == codes.end() ? 0x100u : code->second);
        }
    }
    return s;
}

// Every cell of a screen read by `glyph` and `attr` against the fixture.
template <typename GlyphAt, typename AttrAt>
void ExpectScreen(const std::string& name, GlyphAt glyph, AttrAt attr)
{
    ExpectedScreen s = LoadScreenFixture(name);
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) {
            EXPECT_EQ(glyph(r, c), s.Glyph(r, c)) << name << " row " << r << " column " << c;
            EXPECT_EQ(attr(r, c), s.Attr(r, c)) << name << " row " << r << " column " << c;
        }
}

} // namespace calctest
