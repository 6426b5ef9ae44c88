/*
 * Waits for a still screen, reads it and waits for changes, like ScreenMachine's members but with
 * the screenshot function, options and results passed in. The functions hold no state, so the
 * caller carries it between them: the run filled by WatchScreen goes to ReadSettled, and the
 * `settled` frames from there are what AwaitChange compares with.
 */
#include "tests/dosbox/driver/settling.h"

#include <utility>

#include "tests/dosbox/driver/process.h"

namespace dosbox {

bool WatchScreen(const MachineOptions& options, const CaptureFn& capture, const std::string& who,
                 StillScreen* run, std::string* error)
{
    long long deadline = NowMs() + options.settleBoundMs;
    while (NowMs() < deadline) {
        Image frame;
        if (!capture(&frame, error)) return false;
        // A frame of another size throws away the run, so frame count and hold time start again.
        if (frame.width != ScreenCols * CellWidth || frame.height != ScreenRows * CellHeight) {
            // The window is still taking its size, or the machine is not in
            // the 80 x 25 text mode yet.
            *run = StillScreen();
        } else {
            run->Add(frame, NowMs());
            long long held = run->HeldMs();
            if (run->Frames() >= options.settleFrames &&
                held >= (run->CursorRow() ? options.settleMs : options.noCursorMs))
                return true;
        }
        SleepMs(options.frameGapMs);
    }
    *error = "the " + who + " screen did not settle within " + std::to_string(options.settleBoundMs) + " ms";
    return false;
}

bool ReadSettled(const GlyphTable& glyphs, StillScreen run, Picture* screen, StillScreen* settled,
                 std::string* error)
{
    if (!glyphs.ToPicture(run.Bare(), screen, error)) return false;
    // The cursor has to be read before run is moved from below.
    screen->cursorRow = run.CursorRow();
    screen->cursorCol = run.CursorCol();
    *settled = std::move(run);
    return true;
}

bool AwaitChange(const MachineOptions& options, const CaptureFn& capture, const StillScreen& settled,
                 bool* changed, std::string* error)
{
    *changed = false;
    long long deadline = NowMs() + options.changeBoundMs;
    Image previous;
    int blinks = 0;
    // A blink here is one flip of the picture: cursor on, off, on, off counts three. The first
    // frame has no predecessor and counts none.
    while (!*changed && blinks < 3 && NowMs() < deadline) {
        Image frame;
        if (!capture(&frame, error)) return false;
        *changed = settled.Differs(frame);
        // Not a change, yet another picture than before: the cursor blinked.
        if (!previous.rgb.empty() && frame.rgb != previous.rgb) ++blinks;
        previous = std::move(frame);
        if (!*changed) SleepMs(options.frameGapMs);
    }
    return true;
}

} // namespace dosbox
