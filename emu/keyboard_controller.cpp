// The keyboard controller's output side: the keyboard's scan codes wait in
// a queue and come one at a time into the data port 60h, each with an
// IRQ 1. The next byte follows only once the interrupt controller has
// neither a request nor a service of IRQ 1 open, so a handler that reads
// port 60h twice (a resident hook, then the BIOS it chains to) reads the
// same byte.
#include "emu/machine.h"

namespace emu {

void Machine::KeyEvent(uint8_t scan, bool release, bool extended)
{
    uint8_t code = uint8_t((scan & 0x7F) | (release ? 0x80 : 0));
    if (!cpuAttached_) {
        if (extended) KeyboardScanCode(0xE0);
        KeyboardScanCode(code);
        return;
    }
    if (extended) kbcQueue_.push_back(0xE0);
    kbcQueue_.push_back(code);
    KbcFeed();
}

void Machine::KbcFeed()
{
    if (!cpuAttached_ || ((pic_.irr | pic_.isr) & 0x02)) return;
    if (kbcQueue_.empty()) {
        kbcFull_ = false;
        return;
    }
    kbcData_ = kbcQueue_.front();
    kbcQueue_.pop_front();
    kbcFull_ = true;
    lastKeyByte_ = clock_;
    RaiseIrq(1);
}

} // namespace emu
