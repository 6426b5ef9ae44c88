/*
 * Decodes the raw bytes read from the guest: Image makes cells and a cursor of them, SameView
 * compares two readings. The BIOS accessors do not check bounds, so bda must be filled before
 * Image is called.
 */
#include "tests/freedos/guest_screen.h"

namespace freedos {

int GuestScreen::Rows() const
{
    int rows = bda.size() == BdaSize ? Bda8(bda::RowsMinusOne) + 1 : 25;
    return rows >= 25 && rows <= MaxTextRows ? rows : 25;
}

scenario::ScreenImage GuestScreen::Image() const
{
    scenario::ScreenImage img;
    img.columns = TextColumns;
    img.rows = int(video.size() / (2 * TextColumns));
    if (img.rows == 0) img.rows = 25;
    img.chars.resize(size_t(img.columns * img.rows));
    img.attrs.resize(img.chars.size());
    for (size_t i = 0; i < img.chars.size() && 2 * i + 1 < video.size(); ++i) {
        img.chars[i] = video[2 * i];
        img.attrs[i] = video[2 * i + 1];
    }
    uint8_t page = Bda8(bda::ActivePage) & 7;
    // The word holds the row in its high byte and the column in its low byte, both from 0: 0C05h
    // becomes row 13, column 6.
    uint16_t pos = Bda16(uint16_t(bda::CursorPos + 2 * page));
    img.cursorRow = (pos >> 8) + 1;
    img.cursorCol = (pos & 0xFF) + 1;
    uint8_t start = Bda8(bda::CursorStartLine), end = Bda8(bda::CursorEndLine);
    img.cursorVisible = !(start & 0x20) && (start & 0x1F) <= (end & 0x1F) && img.cursorRow <= img.rows &&
                        img.cursorCol <= img.columns;
    return img;
}

bool GuestScreen::SameView(const GuestScreen& o) const
{
    if (video != o.video || bda.size() != BdaSize || o.bda.size() != BdaSize) return false;
    uint8_t page = Bda8(bda::ActivePage) & 7;
    uint16_t pos = uint16_t(bda::CursorPos + 2 * page);
    // The word read at the end line takes in the start line too, the byte after it.
    return page == (o.Bda8(bda::ActivePage) & 7) && Bda16(pos) == o.Bda16(pos) &&
           Bda16(bda::CursorEndLine) == o.Bda16(bda::CursorEndLine);
}

} // namespace freedos
