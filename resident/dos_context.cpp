// The DOS context of a pop-up that uses DOS: while it runs, DOS works for
// the resident program (its PSP, its disk transfer area, its handlers for
// critical errors and Ctrl-Break, its floating-point vectors) instead of for
// the interrupted program. Saved in the order Ctrl-Break state, vectors,
// disk transfer area, PSP; put back in exactly the reverse order.
#include "platform/platform.h"
#include "resident/vector_table.h"
#include "resident/handlers.h"
#include "resident/popup_table.h"

namespace {
// The one DOS context stored at a time.
uint8_t breakState;
uint16_t interruptedPsp;
FarPtr interruptedDta;
// The interrupted program's vectors, in the order of SwitchedVectors.
constexpr uint8_t SwitchedVectors[] = {0x02, 0x1B, 0x23, 0x24, 0x34, 0x35, 0x36, 0x37, 0x38,
                                       0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x75};
FarPtr interruptedVectors[sizeof SwitchedVectors];

void Dos(Regs& r) { intcall(0x21, r, &r); }

// DOS 2.x knows its current PSP only while not inside a critical error;
// marking one makes functions 50h and 51h safe to call from here.
void MarkCriticalError(uint8_t v)
{
    if (DosThreeOrLater == 0) PokeByte(CriticalErrorFlag, v);
}

void SetPsp(uint16_t psp)
{
    Regs r;
    InitRegs(r);
    r.ah = 0x50;
    r.bx = psp;
    Dos(r);
}

void SetDta(FarPtr dta)
{
    Regs r;
    InitRegs(r);
    r.ah = 0x1A;
    r.ds = FarSegment(dta);
    r.dx = FarOffset(dta);
    Dos(r);
}

void SetBreakState(uint8_t state)
{
    Regs r;
    InitRegs(r);
    r.ax = 0x3301;
    r.dl = state;
    Dos(r);
}
} // namespace

extern "C" void SwitchInDosContext()
{
    Regs r;
    InitRegs(r);
    r.ax = 0x3300;
    Dos(r);
    breakState = r.dl;
    SetBreakState(0);

    for (unsigned i = 0; i < sizeof SwitchedVectors; ++i) interruptedVectors[i] = GetVector(SwitchedVectors[i]);
    SetVector(0x1B, OwnFar(IretHandler));
    SetVector(0x23, OwnFar(IretHandler));
    SetVector(0x24, OwnFar(CriticalErrorHandler));
    SetVector(0x02, OwnVector02);
    for (uint8_t v = 0x34; v <= 0x3E; ++v) SetVector(v, OwnVector3x[v - 0x34]);
    SetVector(0x3F, OwnVector3F);
    SetVector(0x75, OwnVector75);

    InitRegs(r);
    r.ah = 0x2F;
    Dos(r);
    interruptedDta = MakeFar(r.es, r.bx);
    SetDta(OwnDta);

    MarkCriticalError(0xFF);
    InitRegs(r);
    r.ah = 0x51;
    Dos(r);
    interruptedPsp = r.bx;
    SetPsp(OwnPsp);
    MarkCriticalError(0);
}

extern "C" void SwitchOutDosContext()
{
    MarkCriticalError(0xFF);
    SetPsp(interruptedPsp);
    MarkCriticalError(0);
    SetDta(interruptedDta);
    for (unsigned i = 0; i < sizeof SwitchedVectors; ++i) SetVector(SwitchedVectors[i], interruptedVectors[i]);
    SetBreakState(breakState);
}
