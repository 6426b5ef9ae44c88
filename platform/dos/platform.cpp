// The machine primitives in real mode. FS is the scratch segment register
// for far access: our C++ code keeps DS = ES = SS = CS, and the interrupt
// entries save and restore the interrupted program's FS and GS.
#include "platform/platform.h"

void InitRegs(Regs& r)
{
    __builtin_memset(&r, 0, sizeof r);
    r.ds = r.es = OwnSegment();
    r.eflags = FlagInterrupt;
}

static inline void SetFs(uint16_t seg)
{
    asm volatile("movw %0, %%fs" : : "rm"(seg));
}

// The offset is zero-extended into a 32-bit address, which real mode
// accepts as long as it stays below 64 KiB.
static inline volatile uint8_t* NearByte(uint16_t off)
{
    return reinterpret_cast<volatile uint8_t*>(static_cast<uintptr_t>(off));
}

uint8_t PeekByte(uint16_t seg, uint16_t off)
{
    uint8_t v;
    SetFs(seg);
    asm volatile("movb %%fs:%1, %0" : "=q"(v) : "m"(*NearByte(off)));
    return v;
}

uint16_t PeekWord(uint16_t seg, uint16_t off)
{
    uint16_t v;
    SetFs(seg);
    asm volatile("movw %%fs:%1, %0" : "=r"(v) : "m"(*reinterpret_cast<volatile uint16_t*>(NearByte(off))));
    return v;
}

void PokeByte(uint16_t seg, uint16_t off, uint8_t v)
{
    SetFs(seg);
    asm volatile("movb %1, %%fs:%0" : "+m"(*NearByte(off)) : "qi"(v));
}

void PokeWord(uint16_t seg, uint16_t off, uint16_t v)
{
    SetFs(seg);
    asm volatile("movw %1, %%fs:%0" : "+m"(*reinterpret_cast<volatile uint16_t*>(NearByte(off))) : "ri"(v));
}

void FarRead(void* dst, uint16_t seg, uint16_t off, uint16_t n)
{
    FarMove(OwnSegment(), NearOffset(dst), seg, off, n);
}

void FarWrite(uint16_t seg, uint16_t off, const void* src, uint16_t n)
{
    FarMove(seg, off, OwnSegment(), NearOffset(src), n);
}

// REP MOVSB from DS:SI to ES:DI with DS and ES loaded for the copy; copies
// from the top down when the destination overlaps the source from above.
void FarMove(uint16_t dseg, uint16_t doff, uint16_t sseg, uint16_t soff, uint16_t n)
{
    if (n == 0) return;
    uint32_t linearDst = (uint32_t(dseg) << 4) + doff;
    uint32_t linearSrc = (uint32_t(sseg) << 4) + soff;
    bool backward = linearDst > linearSrc && linearDst < linearSrc + n;
    uint16_t si = backward ? uint16_t(soff + n - 1) : soff;
    uint16_t di = backward ? uint16_t(doff + n - 1) : doff;
    asm volatile(
        "pushw %%ds\n\t"
        "pushw %%es\n\t"
        "movw %w3, %%ds\n\t"
        "movw %w4, %%es\n\t"
        "testb %b5, %b5\n\t"
        "jz 1f\n\t"
        "std\n"
        "1:\n\t"
        "rep movsb\n\t"
        "cld\n\t"
        "popw %%es\n\t"
        "popw %%ds"
        : "+S"(si), "+D"(di), "+c"(n)
        : "r"(sseg), "r"(dseg), "q"(uint8_t(backward))
        : "memory");
}

uint8_t InPort(uint16_t port)
{
    uint8_t v;
    asm volatile("inb %1, %0" : "=a"(v) : "dN"(port));
    return v;
}

void OutPort(uint16_t port, uint8_t v)
{
    asm volatile("outb %0, %1" : : "a"(v), "dN"(port));
}

void DisableInterrupts() { asm volatile("cli" ::: "memory"); }
void EnableInterrupts() { asm volatile("sti" ::: "memory"); }

uint16_t SaveFlagsDisable()
{
    uint16_t f;
    asm volatile("pushfw\n\tpopw %0\n\tcli" : "=rm"(f) : : "memory");
    return f;
}

void RestoreFlags(uint16_t flags)
{
    asm volatile("pushw %0\n\tpopfw" : : "g"(flags) : "memory", "cc");
}

uint16_t OwnSegment()
{
    uint16_t cs;
    asm("movw %%cs, %0" : "=r"(cs));
    return cs;
}

uint16_t NearOffset(const void* p)
{
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p));
}

void TerminateProcess(uint8_t code)
{
    Regs r;
    InitRegs(r);
    r.ax = 0x4C00 | code;
    intcall(0x21, r, nullptr);
    __builtin_unreachable();
}
