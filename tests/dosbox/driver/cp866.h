// The characters of the text screen as a PC shows them, as UTF-8: code page
// 866 for 80h to FFh, the PC's glyphs for 01h to 1Fh and 7Fh, ASCII between.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace dosbox {

// The UTF-8 text of one character code (00h shows as a blank).
const char* CharText(uint8_t code);

// The codes of a UTF-8 text; false when a character has no code.
bool TextCodes(const std::string& utf8, std::vector<uint8_t>* codes);

} // namespace dosbox
