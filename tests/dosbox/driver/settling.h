// Settling on a screen read by screenshots, the same for DOSBox and
// DOSBox-X: each machine takes its screenshots its own way (`capture`), the
// measure of a still screen and of a change after keys is one
// (MachineOptions).
#pragma once
#include <functional>
#include <string>

#include "tests/dosbox/driver/dosbox_machine.h"
#include "tests/dosbox/driver/frames.h"
#include "tests/dosbox/driver/picture.h"

namespace dosbox {

using CaptureFn = std::function<bool(Image* image, std::string* error)>;

// Takes screenshots into `run` until the screen has settled; `who` names the
// emulator when it has not within settleBoundMs.
bool WatchScreen(const MachineOptions& options, const CaptureFn& capture, const std::string& who,
                 StillScreen* run, std::string* error);
// The settled frames read through the glyphs into `screen`, with the
// cursor; `settled` keeps the frames the picture was read from.
bool ReadSettled(const GlyphTable& glyphs, StillScreen run, Picture* screen, StillScreen* settled,
                 std::string* error);
// After keys: waits until the screen shows something other than `settled`
// (the blinking cursor aside), at most changeBoundMs, or, when a cursor is
// seen, until it has blinked three times more; `changed` tells whether the
// screen changed.
bool AwaitChange(const MachineOptions& options, const CaptureFn& capture, const StillScreen& settled,
                 bool* changed, std::string* error);

} // namespace dosbox
