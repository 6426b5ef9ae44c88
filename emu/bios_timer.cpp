// BIOS interrupt 08h, the timer tick: the count of ticks since midnight at
// 0040:006C (1800B0h ticks make a day, then the midnight flag at 0040:0070
// is set), and the end-of-interrupt for IRQ 0. Interrupt 1Ch, the user
// tick hook, is called by the ROM code around this service.
#include "emu/bda.h"
#include "emu/machine.h"

namespace emu {

constexpr uint32_t TicksPerDay = 0x1800B0;

void Machine::TimerTick()
{
    uint32_t ticks = Bda32(bda::TickCount) + 1;
    if (ticks >= TicksPerDay) {
        ticks = 0;
        SetBda8(bda::Midnight, 1);
    }
    SetBda32(bda::TickCount, ticks);
}

void Machine::Int08(Regs&)
{
    TimerTick();
    PortOut(0x20, 0x20);
}

} // namespace emu
