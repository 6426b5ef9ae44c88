// The 8259 interrupt controllers as the BIOS leaves them: IRQ 0 to 7 on the
// vectors 08h to 0Fh, fixed priority (IRQ 0 highest). A request stays in
// the IRR until the CPU takes it; it is then in service until the program
// writes an end-of-interrupt to port 20h, and no request of the same or a
// lower priority is handed to the CPU meanwhile. The AT's second
// controller (ports A0h and A1h, cascaded on IRQ 2) is there with its
// registers, so that programs may read its in-service register; no device
// of this machine raises its lines.
#include "emu/machine.h"

namespace emu {

void Machine::RaiseIrq(int irq) { pic_.irr = uint8_t(pic_.irr | 1u << irq); }

int Machine::PendingIrqVector() const
{
    for (int irq = 0; irq < 8; ++irq) {
        uint8_t bit = uint8_t(1u << irq);
        if (pic_.isr & bit) return -1;   // that one and all below wait for its EOI
        if ((pic_.irr & bit) && !(pic_.imr & bit)) return 0x08 + irq;
    }
    return -1;
}

void Machine::AcknowledgeIrq(int vector)
{
    uint8_t bit = uint8_t(1u << (vector - 0x08));
    pic_.irr = uint8_t(pic_.irr & ~bit);
    pic_.isr = uint8_t(pic_.isr | bit);
    if (fontWindowOpen_) ++fontStats_.interrupts;
}

void Machine::SetInService(int irq, bool on)
{
    auto mark = [on](Pic& pic, int line) {
        pic.isr = uint8_t(on ? pic.isr | 1u << line : pic.isr & ~(1u << line));
    };
    if (irq >= 8) {
        mark(slavePic_, irq - 8);
        mark(pic_, 2);
    } else {
        mark(pic_, irq);
    }
}

uint8_t Machine::PicIn(uint16_t port)
{
    const Pic& pic = port >= 0xA0 ? slavePic_ : pic_;
    if (port & 1) return pic.imr;
    return pic.readIsr ? pic.isr : pic.irr;
}

void Machine::PicOut(uint16_t port, uint8_t v)
{
    Pic& pic = port >= 0xA0 ? slavePic_ : pic_;   // the one addressed
    if (port & 1) {
        if (pic.icwLeft) {   // ICW2 to ICW4 of an initialization: taken as the BIOS's
            --pic.icwLeft;
            return;
        }
        pic.imr = v;
        return;
    }
    if (v & 0x10) {           // ICW1: start of an initialization sequence
        pic = Pic{};
        pic.icwLeft = (v & 1) ? 3 : 2;
        return;
    }
    if ((v & 0x18) == 0x08) { // OCW3: choose what port 20h reads
        if (v & 2) pic.readIsr = v & 1;
        return;
    }
    if ((v & 0xE0) == 0x20) { // non-specific EOI: the highest priority in service
        for (int irq = 0; irq < 8; ++irq)
            if (pic.isr & (1u << irq)) {
                pic.isr = uint8_t(pic.isr & ~(1u << irq));
                break;
            }
    } else if ((v & 0xE0) == 0x60) {   // specific EOI
        pic.isr = uint8_t(pic.isr & ~(1u << (v & 7)));
    }
    if (port < 0xA0) KbcFeed();   // an EOI of IRQ 1 lets the keyboard send its next byte
}

} // namespace emu
