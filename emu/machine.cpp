#include "emu/machine.h"
#include <algorithm>
#include "emu/bda.h"

namespace emu {

Machine::Machine() : memory_(MemorySize) { Reset(); }

void Machine::Reset()
{
    std::fill(memory_.begin(), memory_.end(), 0);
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
    case 0x10: Int10(r); break;
    default: break;   // a service this machine does not have: nothing happens
    }
}

uint8_t Machine::PortIn(uint16_t) { return 0xFF; }   // an open bus

void Machine::PortOut(uint16_t, uint8_t) {}

} // namespace emu
