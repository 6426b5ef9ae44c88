#include "tests/dosbox/driver/window_shot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace dosbox {
namespace {

// Xlib's default handler ends the process on any protocol error; a window
// that went away must be a failed screenshot instead.
int LastXError = 0;
int RecordXError(Display*, XErrorEvent* e)
{
    LastXError = e->error_code;
    return 0;
}

// The shift that brings a colour mask's top byte down to bits 0-7.
int MaskShift(unsigned long mask)
{
    int shift = 0;
    while (mask > 0xFF) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}
} // namespace

bool WindowShot::Open(const std::string& display, unsigned long window, std::string* error)
{
    Close();
    Display* d = XOpenDisplay(display.c_str());
    if (!d) {
        *error = "cannot open X display " + display;
        return false;
    }
    XSetErrorHandler(RecordXError);
    display_ = d;
    window_ = window;
    return true;
}

void WindowShot::Close()
{
    if (display_) XCloseDisplay(static_cast<Display*>(display_));
    display_ = nullptr;
}

bool WindowShot::Take(Image* image, std::string* error)
{
    Display* d = static_cast<Display*>(display_);
    if (!d) {
        *error = "no X display for screenshots";
        return false;
    }
    LastXError = 0;
    XWindowAttributes wa;
    XImage* x = nullptr;
    if (XGetWindowAttributes(d, window_, &wa))
        x = XGetImage(d, window_, 0, 0, unsigned(wa.width), unsigned(wa.height), AllPlanes, ZPixmap);
    XSync(d, False);
    if (!x || LastXError) {
        if (x) XDestroyImage(x);
        *error = "XGetImage of the DOSBox window failed (X error " + std::to_string(LastXError) + ")";
        return false;
    }
    image->width = x->width;
    image->height = x->height;
    image->rgb.resize(size_t(x->width) * size_t(x->height) * 3);
    int rs = MaskShift(x->red_mask), gs = MaskShift(x->green_mask), bs = MaskShift(x->blue_mask);
    uint8_t* out = image->rgb.data();
    // Xvfb's 24-bit screen keeps a pixel in 32 bits of this machine's order;
    // any other layout goes through XGetPixel.
    bool direct = x->bits_per_pixel == 32 && x->byte_order == LSBFirst;
    for (int y = 0; y < x->height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(x->data + size_t(y) * size_t(x->bytes_per_line));
        for (int col = 0; col < x->width; ++col) {
            unsigned long p = direct ? row[col] : XGetPixel(x, col, y);
            *out++ = uint8_t((p & x->red_mask) >> rs);
            *out++ = uint8_t((p & x->green_mask) >> gs);
            *out++ = uint8_t((p & x->blue_mask) >> bs);
        }
    }
    XDestroyImage(x);
    return true;
}

} // namespace dosbox
