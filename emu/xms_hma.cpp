// The XMS driver's HMA and A20 functions, as HIMEM answers them. The HMA
// has one owner at a time: DOS, with DOS=HIGH, or the first program that
// asks (01h) until it gives it back (02h). A20 is kept on while the global
// enable (03h, the HMA's owner's) is set or the local enables (05h)
// outnumber the local disables (06h); a disable that leaves it on says so
// with error 94h. 07h tells the gate's state.
#include "emu/machine.h"

namespace emu {

namespace {
constexpr uint8_t ErrNoHma = 0x90, ErrHmaInUse = 0x91, ErrHmaNotAllocated = 0x93, ErrA20StillOn = 0x94;

void Answer(Regs& r, bool ok, uint8_t error)
{
    r.ax = ok ? 1 : 0;
    r.bl = ok ? 0 : error;
}
} // namespace

void Machine::XmsHma(Regs& r)
{
    switch (r.ah) {
    case 0x01:   // request the HMA; DX the bytes wanted (FFFFh: an application), any size granted
        if (hmaTaken_) return Answer(r, false, ErrHmaInUse);
        hmaTaken_ = true;
        return Answer(r, true, 0);
    case 0x02:   // release the HMA
        if (!hmaTaken_) return Answer(r, false, ErrHmaNotAllocated);
        hmaTaken_ = false;
        return Answer(r, true, 0);
    case 0x03:   // global enable
        globalA20_ = true;
        SetA20(true);
        return Answer(r, true, 0);
    case 0x04:   // global disable: off unless local enables still hold it
        globalA20_ = false;
        if (localA20_ == 0) SetA20(false);
        return Answer(r, !A20(), ErrA20StillOn);
    case 0x05:   // local enable
        ++localA20_;
        SetA20(true);
        return Answer(r, true, 0);
    case 0x06:   // local disable: off once every local enable is undone and no global one holds it
        if (localA20_ > 0) --localA20_;
        if (localA20_ == 0 && !globalA20_) SetA20(false);
        return Answer(r, !A20(), ErrA20StillOn);
    case 0x07:   // query A20
        r.ax = A20() ? 1 : 0;
        r.bl = 0;
        return;
    default:
        return Answer(r, false, ErrNoHma);
    }
}

} // namespace emu
