// The XMS driver's extended memory blocks (functions 08h-0Fh), as HIMEM
// answers them: 32 handles, sizes in KiB, first fit in the 15 MiB above the
// HMA. A block's bytes are the driver's own (the CPU reaches them only
// through the move, 0Bh); a locked block (0Ch) gives its physical address
// and may not be freed or resized until it is unlocked as often (0Dh).
// The move's handle 0 is conventional memory (and the HMA) by segment:offset.
#include <algorithm>
#include <vector>
#include "emu/machine.h"

namespace emu {

namespace {
constexpr uint32_t BlocksBase = MemorySize + HmaSize;   // above the HMA
constexpr uint32_t BlocksKb = ExtendedKb - HmaSize / 1024;
constexpr uint32_t ConventionalEnd = 0x10FFF0;          // FFFF:FFFF + 1
constexpr uint8_t ErrNoMemory = 0xA0, ErrNoHandles = 0xA1, ErrBadHandle = 0xA2, ErrBadSourceHandle = 0xA3,
                  ErrBadSourceOffset = 0xA4, ErrBadDestHandle = 0xA5, ErrBadDestOffset = 0xA6,
                  ErrBadLength = 0xA7, ErrBadOverlap = 0xA8, ErrNotLocked = 0xAA, ErrLocked = 0xAB,
                  ErrLockOverflow = 0xAC;

void Fail(Regs& r, uint8_t error)
{
    r.ax = 0;
    r.bl = error;
}
} // namespace

// The largest gap between the blocks in use, and (total) all that is free, in KiB.
uint32_t Machine::XmsLargestFreeKb(uint32_t* total) const
{
    std::vector<std::pair<uint32_t, uint32_t>> used;   // address, end
    for (const ExtendedBlock& b : xmsBlocks_)
        if (b.used) used.push_back({b.address, b.address + b.kb * 1024});
    std::sort(used.begin(), used.end());
    uint32_t at = BlocksBase, largest = 0, free = 0;
    used.push_back({BlocksBase + BlocksKb * 1024, 0});
    for (const auto& [begin, end] : used) {
        uint32_t gap = begin > at ? (begin - at) / 1024 : 0;
        largest = std::max(largest, gap);
        free += gap;
        at = std::max(at, end);
    }
    if (total) *total = free;
    return largest;
}

// First fit for kb KiB among the blocks in use, leaving out block `skip`.
bool Machine::XmsPlace(uint32_t kb, uint32_t& address, int skip) const
{
    std::vector<std::pair<uint32_t, uint32_t>> used;
    for (int i = 0; i < XmsHandles; ++i)
        if (xmsBlocks_[size_t(i)].used && i != skip)
            used.push_back({xmsBlocks_[size_t(i)].address, xmsBlocks_[size_t(i)].address + xmsBlocks_[size_t(i)].kb * 1024});
    std::sort(used.begin(), used.end());
    used.push_back({BlocksBase + BlocksKb * 1024, 0});
    uint32_t at = BlocksBase;
    for (const auto& [begin, end] : used) {
        if (begin >= at && begin - at >= kb * 1024) {
            address = at;
            return true;
        }
        at = std::max(at, end);
    }
    return false;
}

void Machine::XmsBlocks(Regs& r)
{
    ExtendedBlock* b = r.dx >= 1 && r.dx <= XmsHandles && xmsBlocks_[r.dx - 1].used ? &xmsBlocks_[r.dx - 1] : nullptr;
    switch (r.ah) {
    case 0x08: {   // AX the largest free block, DX all that is free, in KiB
        uint32_t total;
        r.ax = uint16_t(XmsLargestFreeKb(&total));
        r.dx = uint16_t(total);
        r.bl = total ? 0 : ErrNoMemory;
        return;
    }
    case 0x09: {   // allocate DX KiB: the handle in DX
        auto slot = std::find_if(xmsBlocks_.begin(), xmsBlocks_.end(), [](const ExtendedBlock& e) { return !e.used; });
        if (slot == xmsBlocks_.end()) return Fail(r, ErrNoHandles);
        uint32_t address;
        if (!XmsPlace(r.dx, address)) return Fail(r, ErrNoMemory);
        *slot = ExtendedBlock{address, r.dx, 0, true, std::vector<uint8_t>(size_t(r.dx) * 1024)};
        r.ax = 1;
        r.dx = uint16_t(slot - xmsBlocks_.begin() + 1);
        r.bl = 0;
        return;
    }
    case 0x0A:   // free
        if (!b) return Fail(r, ErrBadHandle);
        if (b->locks) return Fail(r, ErrLocked);
        *b = ExtendedBlock{};
        r.ax = 1;
        r.bl = 0;
        return;
    case 0x0B: return XmsMove(r);
    case 0x0C:   // lock: the block's physical address in DX:BX
        if (!b) return Fail(r, ErrBadHandle);
        if (b->locks == 0xFF) return Fail(r, ErrLockOverflow);
        ++b->locks;
        r.ax = 1;
        r.dx = uint16_t(b->address >> 16);
        r.bx = uint16_t(b->address);
        return;
    case 0x0D:   // unlock
        if (!b) return Fail(r, ErrBadHandle);
        if (!b->locks) return Fail(r, ErrNotLocked);
        --b->locks;
        r.ax = 1;
        r.bl = 0;
        return;
    case 0x0E: {   // handle information: BH lock count, BL free handles, DX size in KiB
        if (!b) return Fail(r, ErrBadHandle);
        auto freeHandles = std::count_if(xmsBlocks_.begin(), xmsBlocks_.end(), [](const ExtendedBlock& e) { return !e.used; });
        r.ax = 1;
        r.bh = b->locks;
        r.bl = uint8_t(freeHandles);
        r.dx = uint16_t(b->kb);
        return;
    }
    case 0x0F: {   // reallocate to BX KiB, the contents kept (cut at the new end)
        if (!b) return Fail(r, ErrBadHandle);
        if (b->locks) return Fail(r, ErrLocked);
        uint32_t address;
        if (!XmsPlace(r.bx, address, int(b - xmsBlocks_.data()))) return Fail(r, ErrNoMemory);
        b->address = address;
        b->kb = r.bx;
        b->data.resize(size_t(r.bx) * 1024);
        r.ax = 1;
        r.bl = 0;
        return;
    }
    }
}

// Function 0Bh: DS:SI points to the move's description, a 32-bit length
// (even), the source handle and 32-bit offset, the destination handle and
// offset. Handle 0's offset is segment:offset (the segment in the high
// word), below FFFF:FFFF + 1. Overlapping ranges move only forward (the
// source below the destination), as the XMS rules promise; the other way
// is refused.
void Machine::XmsMove(Regs& r)
{
    uint32_t at = Linear(r.ds, r.si);
    uint32_t length = Read32(at);
    uint16_t handles[2] = {Read16(at + 4), Read16(at + 10)};
    uint32_t offsets[2] = {Read32(at + 6), Read32(at + 12)};
    const uint8_t badHandle[2] = {ErrBadSourceHandle, ErrBadDestHandle};
    const uint8_t badOffset[2] = {ErrBadSourceOffset, ErrBadDestOffset};
    uint32_t physical[2];
    ExtendedBlock* blocks[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
        uint16_t h = handles[i];
        if (h == 0) {
            physical[i] = Linear(uint16_t(offsets[i] >> 16), uint16_t(offsets[i]));
            if (physical[i] + uint64_t(length) > ConventionalEnd) return Fail(r, badOffset[i]);
            continue;
        }
        if (h > XmsHandles || !xmsBlocks_[h - 1].used) return Fail(r, badHandle[i]);
        blocks[i] = &xmsBlocks_[h - 1];
        if (offsets[i] > blocks[i]->data.size()) return Fail(r, badOffset[i]);
        if (offsets[i] + uint64_t(length) > blocks[i]->data.size()) return Fail(r, ErrBadLength);
        physical[i] = blocks[i]->address + offsets[i];
    }
    if (length & 1) return Fail(r, ErrBadLength);
    bool overlap = physical[0] < physical[1] + length && physical[1] < physical[0] + length;
    if (length && overlap && physical[1] < physical[0]) return Fail(r, ErrBadOverlap);
    std::vector<uint8_t> bytes(length);
    for (uint32_t k = 0; k < length; ++k)
        bytes[k] = blocks[0] ? blocks[0]->data[offsets[0] + k] : ReadPhysical(physical[0] + k);
    for (uint32_t k = 0; k < length; ++k) {
        if (blocks[1]) blocks[1]->data[offsets[1] + k] = bytes[k];
        else WritePhysical(physical[1] + k, bytes[k]);
    }
    // Code moved into conventional memory or the HMA: the CPU translates it anew.
    if (!blocks[1] && length && dos_.codeWritten) dos_.codeWritten(dos_.codeWrittenCtx, physical[1], length);
    r.ax = 1;
    r.bl = 0;
}

} // namespace emu
