// ENGINDOS.COM: evaluates the formulas of dos_formulas.h and prints one line,
// "ENGINDOS <count> <hash>", the hash of every answer in 16 hexadecimal
// digits. Run in DOSBox it shows that a DOS no one here wrote, on its own 386
// emulation, gives the host build's answers.
#include <cstdint>
#include "platform/platform.h"
#include "tests/unit/engine/dos_formulas.h"

namespace {

char line[] = "ENGINDOS ### ################\r\n$";

void PutDecimal(char* at, unsigned n)
{
    for (int i = 2; i >= 0; --i, n /= 10) at[i] = static_cast<char>('0' + n % 10);
}

}  // namespace

extern "C" int ProgramEntry()
{
    SetDosVariables();
    uint64_t hash = HashDosFormulas();
    PutDecimal(line + 9, DosFormulaCount);
    char* digits = line + 13;
    for (int i = 15; i >= 0; --i, hash >>= 4) digits[i] = "0123456789ABCDEF"[hash & 15];
    Regs r;
    InitRegs(r);
    r.ah = 0x09;                                  // DOS: write a $-terminated string
    r.dx = NearOffset(line);
    intcall(0x21, r, &r);
    return 0;
}
