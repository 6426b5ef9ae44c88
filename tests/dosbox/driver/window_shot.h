// Screenshots of one X window, taken in this process through Xlib: a few
// milliseconds each, so that the driver can watch the screen at a frame
// rate that sees DOSBox's cursor blink, also when the machine is busy and
// starting a program per screenshot would take longer than a blink.
#pragma once
#include <string>

#include "tests/dosbox/driver/picture.h"

namespace dosbox {

class WindowShot {
public:
    WindowShot() = default;
    WindowShot(const WindowShot&) = delete;
    WindowShot& operator=(const WindowShot&) = delete;
    ~WindowShot() { Close(); }

    // Connects to `display` (":N") for the window of that id.
    bool Open(const std::string& display, unsigned long window, std::string* error);
    void Close();

    // The window's pixels as they are now.
    bool Take(Image* image, std::string* error);

private:
    void* display_ = nullptr;   // Display*, kept out of this header
    unsigned long window_ = 0;
};

} // namespace dosbox
