/*
 * Turns a stream of screenshots into one settled text picture, and waits on the guest's own clock.
 * Settle has Watch collect frames until they hold still, then reads them through the glyph table
 * that fits the guest's row count. The frames it keeps in settled_ are what AwaitChange compares
 * later screenshots with, so a Settle has to come before it. AwaitTicks and GuestRows share
 * clock_, which whichever runs first looks up.
 */
#include "tests/dosbox/driver/screen_machine.h"

#include <cstdio>
#include <utility>

#include "tests/dosbox/driver/process.h"

namespace dosbox {

bool ScreenMachine::Watch(StillScreen* run, std::string* error)
{
    long long deadline = NowMs() + options_.settleBoundMs;
    while (NowMs() < deadline) {
        Image frame;
        if (!Capture(&frame, error)) return false;
        if (frame.width != ScreenCols * CellWidth || frame.height != ScreenRows * CellHeight) {
            // The window is still taking its size, or the machine is not in
            // the 80 x 25 text mode yet.
            *run = StillScreen();
        } else {
            run->Add(frame, NowMs());
            long long held = run->HeldMs();
            // Both limits must hold: at the default 25 ms gap six quick frames could pass well
            // before 400 ms, while slow captures could reach 400 ms with too few frames.
            if (run->Frames() >= options_.settleFrames &&
                held >= (run->CursorRow() ? options_.settleMs : options_.noCursorMs))
                return true;
        }
        SleepMs(options_.frameGapMs);
    }
    *error = std::string("the ") + name_ + " screen did not settle within " + std::to_string(options_.settleBoundMs) +
             " ms";
    return false;
}

bool ScreenMachine::Settle(std::string* error)
{
    StillScreen run;
    if (!Watch(&run, error)) return false;
    shown_ = run.Bare();
    const GlyphTable& glyphs = GuestRows() == MaxScreenRows ? glyphs8_ : glyphs_;
    if (!glyphs.ToPicture(shown_, &screen_, error)) return false;
    // The row depends on the font's height: the same pixel line is a different row at 8 lines than
    // at 16.
    screen_.cursorRow = run.CursorRowOf(glyphs.Height());
    screen_.cursorCol = run.CursorCol();
    // Moved last, since the cursor calls above still read `run`; a picture that cannot be read
    // leaves the earlier settled_ in place.
    settled_ = std::move(run);
    return true;
}

bool ScreenMachine::LoadPopupGlyphs(std::string* error)
{
    return options_.codePage == 866 || (LoadPopupFont(glyphs_, options_.popupGlyphDir, &popup_, error) &&
                                        LoadPopupFont(glyphs8_, options_.popupGlyphDir, &popup8_, error));
}

bool ScreenMachine::LoadGlyphs()
{
    return glyphs_.Load(options_.glyphFile) && (!WantsEightLines() || glyphs8_.Load(EightLineFile()));
}

std::string ScreenMachine::EightLineFile() const
{
    std::string path = options_.glyphFile;
    size_t dot = path.rfind(".txt");
    // "font.txt" gives "font-8.txt"; a path without ".txt" gets the whole suffix appended.
    return (dot == std::string::npos ? path : path.substr(0, dot)) + "-8.txt";
}

// The BIOS data area, read from the emulator's memory as the tick count is;
// where it cannot be found (yet: a guest still starting), 25 rows.
int ScreenMachine::GuestRows()
{
    if (!WantsEightLines() || glyphs8_.Height() != 8 || EmulatorPid() <= 0) return ScreenRows;
    std::string why;
    // The reason in `why` is dropped: a failed lookup means 25 rows here, not an error, and the
    // next call tries again.
    if (!clock_.Found() && !clock_.Find(EmulatorPid(), &why)) return ScreenRows;
    int rows = ScreenRows;
    if (!clock_.TextRows(&rows, &why)) return ScreenRows;
    return rows == MaxScreenRows ? MaxScreenRows : ScreenRows;
}

bool ScreenMachine::AwaitTicks(int n, std::string* error)
{
    if (!clock_.Found() && !clock_.Find(EmulatorPid(), error)) return false;
    uint32_t start = 0;
    if (!clock_.Ticks(&start, error)) return false;
    uint32_t now = start, last = start;
    long long began = NowMs(), lastChange = began;
    while (TicksSince(start, now) < uint32_t(n)) {
        SleepMs(options_.tickPollMs);
        if (!clock_.Ticks(&now, error)) return false;
        // The limit runs from the last change, not from the start, so a slow guest may take any
        // total time while it keeps counting.
        if (now != last) {
            last = now;
            lastChange = NowMs();
        } else if (NowMs() - lastChange >= options_.stoppedMs) {
            *error = std::string("the BIOS tick count of ") + name_ + " stood still for " +
                     std::to_string(NowMs() - lastChange) + " ms after " + std::to_string(TicksSince(start, now)) +
                     " of " + std::to_string(n) + " ticks (" + std::to_string(NowMs() - began) + " ms)";
            return false;
        }
    }
    if (options_.verbose)
        fprintf(stderr, "  (%d ticks of the guest in %lld ms)\n", n, NowMs() - began);
    return true;
}

bool ScreenMachine::AwaitChange(bool* changed, std::string* error)
{
    *changed = false;
    // Running out of time still returns true, with `changed` false; false means a failed
    // screenshot.
    long long deadline = NowMs() + options_.changeBoundMs;
    Image previous;
    int blinks = 0;
    while (!*changed && blinks < 3 && NowMs() < deadline) {
        Image frame;
        if (!Capture(&frame, error)) return false;
        *changed = settled_.Differs(frame);
        // Not a change, yet another picture than before: the cursor blinked.
        if (!previous.rgb.empty() && frame.rgb != previous.rgb) ++blinks;
        previous = std::move(frame);
        if (!*changed) SleepMs(options_.frameGapMs);
    }
    return true;
}

} // namespace dosbox
