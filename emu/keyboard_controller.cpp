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

namespace emu {

// Commands to the controller on port 64h. D0h puts its output port into
// port 60h, D1h takes the next byte written to port 60h as the output port;
// of its bits this machine wires bit 1, the A20 gate's latch (bit 0, the
// CPU's reset, is left alone). A controller whose output port does not
// drive A20 (the setting) answers neither.
void Machine::KbcCommand(uint8_t command)
{
    kbcPending_ = 0;
    if (!(config_.a20Ways & A20Kbc)) return;
    if (command == 0xD1) {
        kbcPending_ = command;
    } else if (command == 0xD0) {
        kbcReply_ = uint8_t(0xDD | (a20Kbc_ ? 0x02 : 0x00));   // reset line high, keyboard clock and data
        kbcReplyFull_ = true;
    }
}

void Machine::KbcWrite(uint8_t v)
{
    if (kbcPending_ != 0xD1) return;   // a byte for the keyboard: nothing listens
    kbcPending_ = 0;
    SetA20Latches(a20Fast_, v & 0x02);
}

} // namespace emu
