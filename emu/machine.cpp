#include "emu/machine.h"
#include <algorithm>
#include "emu/bda.h"

namespace emu {

Machine::Machine() : memory_(MemorySize) { Reset(); }

void Machine::Reset()
{
    std::fill(memory_.begin(), memory_.end(), 0);
    clock_ = 0;
    pic_ = Pic{};
    for (auto& c : pit_) c = PitChannel{};
    nextTick_ = pit_[0].reload;
    port61_ = 0;
    toneOn_ = false;
    tones_.clear();
    kbcQueue_.clear();
    kbcFull_ = false;
    emptyKeyReads_ = 0;
    SetBda16(bda::KeyBufferStart, bda::KeyBuffer);
    SetBda16(bda::KeyBufferEnd, bda::KeyBuffer + 32);
    SetBda16(bda::KeyBufferHead, bda::KeyBuffer);
    SetBda16(bda::KeyBufferTail, bda::KeyBuffer);
    SetBda8(bda::KeyboardFlags3, 0x10);   // an enhanced (101-key) keyboard
    SetVideoMode(3);
}

void Machine::Interrupt(uint8_t vector, Regs& r)
{
    switch (vector) {
    case 0x08: Int08(r); break;
    case 0x09: Int09(r); break;
    case 0x10: Int10(r); break;
    case 0x16: Int16(r); break;
    default: break;   // a service this machine does not have: nothing happens
    }
}

// The I/O ports, by device.
uint8_t Machine::PortIn(uint16_t port)
{
    switch (port) {
    case 0x20: case 0x21: return PicIn(port);
    case 0x40: case 0x41: case 0x42: case 0x43: return PitIn(port);
    case 0x60:   // keyboard controller data
        return kbcData_;
    case 0x61: { // bit 4 flips with each memory refresh (every 15 us), bit 5 is timer 2's output
        uint8_t refresh = uint8_t((clock_ / 18) & 1) << 4;
        uint8_t out2 = PitOutput(pit_[2]) && (port61_ & 1) ? 0x20 : 0;
        return uint8_t((port61_ & 0x0F) | refresh | out2);
    }
    case 0x64:   // keyboard controller status: bit 0 output buffer full
        return kbcFull_ ? 0x1D : 0x1C;
    default: return 0xFF;   // an open bus
    }
}

void Machine::PortOut(uint16_t port, uint8_t v)
{
    switch (port) {
    case 0x20: case 0x21: PicOut(port, v); break;
    case 0x40: case 0x41: case 0x42: case 0x43: PitOut(port, v); break;
    case 0x61:   // bit 0 gates timer 2, bit 1 connects it to the speaker
        port61_ = v;
        SpeakerUpdate();
        break;
    default: break;
    }
}

} // namespace emu
