// Screenshots of the DOSBox window taken one after another, judged for a
// screen that holds still. Two screenshots of a still screen may differ in
// the cell under the text cursor (whole pixel rows that the blinking cursor
// fills with one colour) and in characters whose attribute has the blink
// bit (drawn, then all in their background colour).
#pragma once
#include <utility>
#include <vector>

#include "tests/dosbox/driver/picture.h"

namespace dosbox {

struct FrameVerdict {
    bool steady = false;               // all frames agree, blinking aside
    int cursorRow = 0, cursorCol = 0;  // 1-based; 0 when no cursor blinked
    const Image* cursorOff = nullptr;  // a frame with the cursor cell bare
    // Blinking characters: the cell (row * 80 + column, 0-based) and a frame
    // that shows the character.
    std::vector<std::pair<int, const Image*>> blinkOn;
};

// The frames (oldest first, all 80 x 25 cells of 8 x 16) agree when every
// cell is the same in all of them, but for one cell at most that shows two
// pictures, one of them the other with the cursor drawn over it, and for
// cells that show a character in one picture and its background in the
// other.
FrameVerdict JudgeFrames(const std::vector<const Image*>& frames);

// The newest frame, with the cursor's cell as it is without the cursor and
// blinking characters shown.
Image SettledImage(const std::vector<const Image*>& frames, const FrameVerdict& verdict);

} // namespace dosbox
