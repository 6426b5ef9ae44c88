// The memory above 1 MiB without the XMS driver's view of it: the HMA's
// bytes, what interrupt 15h AH=88h says of the extended memory, and a RAM
// disk's VDISK header. Before XMS, programs that took extended memory did
// it from the bottom (VDISK, marking its use at 1 MiB and in the segment
// vector 19h points to) or from the top (lowering what AH=88h answers): a
// program that wants the HMA without a driver looks at both.
#include <algorithm>
#include <cstring>
#include "emu/machine.h"
#include "emu/rom/traps.h"

namespace emu {

namespace {
constexpr uint16_t RomVdiskDevice = 0x20E;   // the ROM's word: its VDISK driver's header
constexpr uint16_t VdiskSignature = 0x12;    // "VDISK" in the driver's segment
constexpr uint16_t VdiskVector19 = 0x20;     // the driver's interrupt 19h entry
constexpr uint32_t VdiskAtOneMiB = 0x13;     // "VDISK" in the boot record at 1 MiB
// DOS=HIGH: DOS's code and buffers from the HMA's start, about as much as
// MS-DOS 5 keeps there; bytes of their own, so that a write over them shows.
constexpr uint32_t DosHmaBytes = 0xB000;
uint8_t DosHmaByte(uint32_t i) { return uint8_t(i * 7 + (i >> 8) + 0x90); }
} // namespace

void Machine::ResetExtendedMemory()
{
    std::fill(hma_.begin(), hma_.end(), 0);
    for (ExtendedBlock& b : xmsBlocks_) b = ExtendedBlock{};
    hmaTaken_ = XmsPresent() && config_.dosHigh;
    globalA20_ = hmaTaken_;   // DOS in the HMA keeps A20 on
    localA20_ = 0;
    a20Fast_ = a20Kbc_ = false;
    if (hmaTaken_)
        for (uint32_t i = 0; i < DosHmaBytes; ++i) hma_[i] = DosHmaByte(i);
    bool on = config_.a20 || hmaTaken_;
    if (on) SetA20(true);
    if (a20Changed) a20Changed(a20ChangedCtx);
    if (config_.vdisk) {
        std::memcpy(&hma_[VdiskAtOneMiB], "VDISK", 5);
        uint16_t header = Read16(Linear(ROM_SEGMENT, RomVdiskDevice));
        Write16(0x19 * 4, VdiskVector19);
        Write16(0x19 * 4 + 2, uint16_t(ROM_SEGMENT + header / 16));
    }
}

bool Machine::HmaAsDosLeftIt() const
{
    if (!XmsPresent() || !config_.dosHigh) return true;
    for (uint32_t i = 0; i < DosHmaBytes; ++i)
        if (hma_[i] != DosHmaByte(i)) return false;
    return true;
}

// Interrupt 15h AH=88h: the KiB above 1 MiB. The XMS driver takes all of it
// and answers 0, as HIMEM does; without one the BIOS answers 15 MiB, or 0
// where another program has taken it.
void Machine::Int15ExtendedSize(Regs& r)
{
    r.ax = !XmsPresent() && config_.extendedFree ? ExtendedKb : 0;
    r.flags = uint16_t(r.flags & ~FlagCarry);
}

uint8_t Machine::ReadPhysical(uint32_t address) const
{
    if (address < MemorySize) return memory_[address];
    if (address < MemorySize + HmaSize) return hma_[address - MemorySize];
    return 0xFF;
}

void Machine::WritePhysical(uint32_t address, uint8_t v)
{
    if (address < MemorySize) memory_[address] = v;
    else if (address < MemorySize + HmaSize) hma_[address - MemorySize] = v;
}

} // namespace emu
