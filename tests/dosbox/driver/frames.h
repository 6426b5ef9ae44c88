// Screenshots of the DOSBox window taken one after another, watched for a
// screen that holds still. The text cursor blinks, so two screenshots of a
// still screen may differ in the one cell under the cursor, in whole pixel
// rows that the cursor fills with one colour; that cell is left out of the
// comparison once it has been seen with and without the cursor.
#pragma once
#include "tests/dosbox/driver/picture.h"

namespace dosbox {

class StillScreen {
public:
    // Adds the newest frame (80 x 25 cells of 8 x 16), taken at `atMs`. A
    // frame that does not agree with the run of frames so far starts a new
    // run: every cell the same in all of them, but for at most one cell that
    // shows two pictures, one of them the other with the cursor drawn over it.
    void Add(const Image& frame, long long atMs);

    int Frames() const { return frames_; }                        // in the current run
    long long HeldMs() const { return frames_ ? lastAt_ - firstAt_ : 0; }
    int CursorRow() const { return moving_ < 0 ? 0 : moving_ / ScreenCols + 1; }   // 1-based;
    int CursorCol() const { return moving_ < 0 ? 0 : moving_ % ScreenCols + 1; }   // 0: none blinked
    // The cursor's row for text rows of `height` pixel lines (16 or 8): the
    // cells above are compared in blocks of 16 lines, and at 50 rows the
    // cursor's lines tell which of a block's two rows it stands in.
    int CursorRowOf(int height) const { return moving_ < 0 ? 0 : cursorLine_ / height + 1; }

    // The newest frame, with the cursor's cell as it is without the cursor.
    Image Bare() const;

    // The frame shows another screen than the run: a cell other than the
    // cursor's differs, or the cursor's cell shows neither of its pictures
    // (so a cursor that moves, appears or vanishes is a change too).
    bool Differs(const Image& frame) const;

private:
    void Restart(const Image& frame, long long atMs);

    Image first_, last_, other_;   // other_: the moving cell's second picture
    int frames_ = 0, moving_ = -1;
    int cursorLine_ = 0;           // the first pixel line the cursor changes
    bool otherIsBare_ = false;
    long long firstAt_ = 0, lastAt_ = 0;
};

} // namespace dosbox
