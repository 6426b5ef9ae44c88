// Screenshots of the DOSBox window taken one after another, judged for a
// screen that holds still. The text cursor blinks, so two screenshots of a
// still screen may differ in the one cell under the cursor, in whole pixel
// rows that the cursor fills with one colour.
#pragma once
#include <vector>

#include "tests/dosbox/driver/picture.h"

namespace dosbox {

struct FrameVerdict {
    bool steady = false;               // all frames agree, the cursor aside
    int cursorRow = 0, cursorCol = 0;  // 1-based; 0 when no cursor blinked
    const Image* cursorOff = nullptr;  // a frame with the cursor cell bare
};

// The frames (oldest first, all 80 x 25 cells of 8 x 16) agree when every
// cell is the same in all of them, but for at most one cell that shows two
// pictures, one of them the other with the cursor drawn over it.
FrameVerdict JudgeFrames(const std::vector<const Image*>& frames);

// The newest frame, with the cursor's cell as it is without the cursor.
Image SettledImage(const std::vector<const Image*>& frames, const FrameVerdict& verdict);

} // namespace dosbox
