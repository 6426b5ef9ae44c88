// The pop-up's own glyphs of code page 866. Where the screen's font is not
// a code page 866 one (DOS's active code page is neither 866 nor 808, 808
// being 866 with the euro sign), the Russian letters of our windows would
// show as the accented Latin and Greek letters of code page 437. So while a
// pop-up is open the codes where 866 differs from 437 get 866's glyphs in
// the EGA's or VGA's character generator, and the machine's own come back
// exactly as it closes. Text modes of 16, 14 and 8 scan lines a character;
// MDA, Hercules and CGA have no loadable font and are left alone.
#pragma once
#include <cstdint>
#include "console/font_plane.h"

// The /F switch: /F1 always, /F0 never, by default by the code page.
enum class GlyphChoice : uint8_t { ByCodePage = 0, Always = 1, Never = 2 };
extern GlyphChoice PopupGlyphChoice;

// 866, and 808: no glyphs of ours needed.
constexpr bool CodePageHasCyrillic(uint16_t codePage) { return codePage == 866 || codePage == 808; }

// The character heights we have glyphs for.
constexpr bool LoadableHeight(uint16_t charHeight) { return charHeight == 16 || charHeight == 14 || charHeight == 8; }

// Whether a pop-up loads our glyphs. `codePage` is read only by the
// default choice (0 when DOS does not say).
constexpr bool WantPopupGlyphs(GlyphChoice choice, FontAdapter adapter, uint16_t charHeight, uint16_t codePage)
{
    return adapter != FontAdapter::None && LoadableHeight(charHeight) &&
           (choice == GlyphChoice::ByCodePage ? !CodePageHasCyrillic(codePage) : choice == GlyphChoice::Always);
}

// Our glyphs of one height one after the other, in the order of the
// loaded codes (console/cp866_glyphs.h of the build), unpacked one byte a
// row: StartGlyphs, then NextGlyph for each.
void StartGlyphs(uint8_t height);
void NextGlyph(uint8_t* out);

// As the pop-up opens, after the program's mouse pointer is hidden, and as
// it closes, before the pointer is shown again.
void LoadPopupGlyphs();
void RestorePopupGlyphs();
