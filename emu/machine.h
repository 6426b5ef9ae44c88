// The emulated PC's machine part: everything but the CPU. 1 MiB of memory
// with the interrupt vector table, the BIOS data area and the text video
// memory; the BIOS (and later DOS) services, entered with a register block;
// the I/O ports. The host build's platform layer runs the program's
// portable code against one of these; the CPU part runs real binaries on it.
#pragma once
#include <cstdint>
#include <vector>
#include "platform/regs.h"

namespace emu {

constexpr uint32_t MemorySize = 0x100000;

constexpr uint32_t Linear(uint16_t seg, uint16_t off) { return (uint32_t(seg) << 4) + off; }

class Machine {
public:
    Machine();
    // Power on: memory cleared, BIOS data area set up, video mode 3.
    void Reset();

    uint8_t* Memory() { return memory_.data(); }
    uint8_t Read8(uint32_t linear) const { return memory_[linear & (MemorySize - 1)]; }
    uint16_t Read16(uint32_t linear) const { return uint16_t(Read8(linear) | Read8(linear + 1) << 8); }
    uint32_t Read32(uint32_t linear) const { return Read16(linear) | uint32_t(Read16(linear + 2)) << 16; }
    void Write8(uint32_t linear, uint8_t v) { memory_[linear & (MemorySize - 1)] = v; }
    void Write16(uint32_t linear, uint16_t v) { Write8(linear, uint8_t(v)); Write8(linear + 1, uint8_t(v >> 8)); }
    void Write32(uint32_t linear, uint32_t v) { Write16(linear, uint16_t(v)); Write16(linear + 2, uint16_t(v >> 16)); }

    uint8_t Bda8(uint16_t off) const { return Read8(Linear(0x40, off)); }
    uint16_t Bda16(uint16_t off) const { return Read16(Linear(0x40, off)); }
    void SetBda8(uint16_t off, uint8_t v) { Write8(Linear(0x40, off), v); }
    void SetBda16(uint16_t off, uint16_t v) { Write16(Linear(0x40, off), v); }

    // A software interrupt served by this machine's BIOS or DOS; the
    // registers come in and go out through `r`.
    void Interrupt(uint8_t vector, Regs& r);

    uint8_t PortIn(uint16_t port);
    void PortOut(uint16_t port, uint8_t v);

    // Text screen, as the video memory holds it.
    uint16_t VideoSegment() const;
    uint8_t CharAt(int row, int col) const;   // 1-based
    uint8_t AttrAt(int row, int col) const;
    void SetCell(int row, int col, uint8_t ch, uint8_t attr);

    // BIOS video: interrupt 10h.
    void SetVideoMode(uint8_t mode);
    void Int10(Regs& r);

private:
    uint32_t CellAddress(int row, int col) const;
    void ScrollWindow(int lines, bool up, int top, int left, int bottom, int right, uint8_t attr);

    std::vector<uint8_t> memory_;
};

} // namespace emu
