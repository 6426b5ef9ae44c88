// DOS memory control blocks: a chain of one-paragraph headers from
// FirstMcbSegment up to 640 KiB, each followed by its block: kind 'M' (more
// follow) or 'Z' (the last), the owner's PSP (0 free, 8 DOS), the size in
// paragraphs, and from DOS 4 on the owner's name at offset 8. Allocation
// is first fit; neighbouring free blocks are joined as the chain is walked.
#include <cstring>
#include "emu/dos.h"
#include "emu/machine.h"

namespace emu {

namespace {
constexpr uint16_t ErrChainDamaged = 7, ErrNoMemory = 8, ErrBadBlock = 9;
} // namespace

void Dos::WriteMcb(uint16_t mcb, char kind, uint16_t owner, uint16_t size)
{
    uint32_t a = Linear(mcb, 0);
    m_.Write8(a, uint8_t(kind));
    m_.Write16(a + 1, owner);
    m_.Write16(a + 3, size);
    for (int i = 5; i < 16; ++i) m_.Write8(a + uint32_t(i), 0);
}

uint16_t Dos::McbNext(uint16_t mcb) const { return uint16_t(mcb + m_.Read16(Linear(mcb, 3)) + 1); }

std::vector<DosMemoryBlock> Dos::MemoryBlocks() const { return Blocks(false); }

std::vector<DosMemoryBlock> Dos::Blocks(bool throughUpper) const
{
    std::vector<DosMemoryBlock> blocks = BlocksFrom(FirstMcbSegment);
    if (throughUpper && upperStart_ && !upperLinked_) {
        std::vector<DosMemoryBlock> upper = BlocksFrom(UpperHeadSegment);
        blocks.insert(blocks.end(), upper.begin(), upper.end());
    }
    return blocks;
}

std::vector<DosMemoryBlock> Dos::BlocksFrom(uint16_t first) const
{
    std::vector<DosMemoryBlock> blocks;
    for (uint16_t mcb = first; blocks.size() < 4096;) {
        uint32_t a = Linear(mcb, 0);
        uint8_t kind = m_.Read8(a);
        if (kind != 'M' && kind != 'Z') break;
        DosMemoryBlock b{mcb, m_.Read16(a + 1), m_.Read16(a + 3), {}};
        for (int i = 0; i < 8; ++i) b.name[i] = char(m_.Read8(a + 8 + uint32_t(i)));
        b.name[8] = 0;
        blocks.push_back(b);
        if (kind == 'Z') break;
        mcb = McbNext(mcb);
    }
    return blocks;
}

bool Dos::ChainIntact() const
{
    auto blocks = MemoryBlocks();
    if (blocks.empty()) return false;
    const DosMemoryBlock& last = blocks.back();
    return m_.Read8(Linear(last.mcb, 0)) == 'Z' && uint32_t(last.mcb) + last.size + 1 == ChainEnd();
}

void Dos::MergeFree()
{
    MergeFreeFrom(FirstMcbSegment);
    if (upperStart_ && !upperLinked_) MergeFreeFrom(UpperHeadSegment);
}

void Dos::MergeFreeFrom(uint16_t first)
{
    for (uint16_t mcb = first;;) {
        uint32_t a = Linear(mcb, 0);
        if (m_.Read8(a) != 'M') return;
        uint16_t next = McbNext(mcb);
        uint32_t n = Linear(next, 0);
        if (m_.Read16(a + 1) == McbOwnerFree && m_.Read16(n + 1) == McbOwnerFree
            && (m_.Read8(n) == 'M' || m_.Read8(n) == 'Z')) {
            m_.Write8(a, m_.Read8(n));
            m_.Write16(a + 3, uint16_t(m_.Read16(a + 3) + m_.Read16(n + 3) + 1));
            continue;   // the same block may swallow the next one too
        }
        mcb = next;
    }
}

uint32_t Dos::FreeParagraphs() const
{
    uint32_t sum = 0;
    for (const DosMemoryBlock& b : MemoryBlocks())
        if (b.owner == McbOwnerFree) sum += b.size;
    return sum;
}

uint16_t Dos::LargestFreeBlock() const
{
    uint16_t best = 0;
    uint32_t run = 0;   // neighbouring free blocks count as one, as they will be joined
    for (const DosMemoryBlock& b : MemoryBlocks()) {
        if (b.owner != McbOwnerFree) {
            run = 0;
            continue;
        }
        run = run ? run + b.size + 1 : b.size;
        if (run > best) best = uint16_t(run > 0xFFFF ? 0xFFFF : run);
    }
    return best;
}

uint16_t Dos::Allocate(uint16_t paragraphs, uint16_t owner, uint16_t& segment, uint16_t& largest)
{
    if (!ChainIntact()) return ErrChainDamaged;
    MergeFree();
    largest = 0;
    // Strategy bits 6 and 7 (only while upper memory is linked): 40h upper
    // memory only, 80h upper memory first, then conventional. Every search
    // is first fit.
    std::vector<DosMemoryBlock> chain = MemoryBlocks();
    if (upperLinked_ && (strategy_ & 0xC0)) {
        std::vector<DosMemoryBlock> upper;
        for (const DosMemoryBlock& b : chain)
            if (b.mcb >= UpperHeadSegment) upper.push_back(b);
        if (strategy_ & 0x80)
            for (const DosMemoryBlock& b : chain)
                if (b.mcb < UpperHeadSegment) upper.push_back(b);
        chain = upper;
    }
    for (const DosMemoryBlock& b : chain) {
        if (b.owner != McbOwnerFree) continue;
        if (b.size < paragraphs) {
            if (b.size > largest) largest = b.size;
            continue;
        }
        char kind = char(m_.Read8(Linear(b.mcb, 0)));
        if (b.size > paragraphs) {   // split: the rest stays free
            uint16_t rest = uint16_t(b.mcb + 1 + paragraphs);
            WriteMcb(rest, kind, McbOwnerFree, uint16_t(b.size - paragraphs - 1));
            kind = 'M';
        }
        WriteMcb(b.mcb, kind, owner ? owner : McbOwnerDos, paragraphs);
        segment = uint16_t(b.mcb + 1);
        return 0;
    }
    return ErrNoMemory;
}

uint16_t Dos::Free(uint16_t segment)
{
    for (const DosMemoryBlock& b : Blocks(true))
        if (b.mcb == uint16_t(segment - 1)) {
            m_.Write16(Linear(b.mcb, 1), McbOwnerFree);
            return 0;
        }
    return ErrBadBlock;
}

uint16_t Dos::Resize(uint16_t segment, uint16_t paragraphs, uint16_t& largest)
{
    uint16_t mcb = uint16_t(segment - 1);
    bool found = false;
    for (const DosMemoryBlock& b : Blocks(true)) found |= b.mcb == mcb;
    if (!found) return ErrBadBlock;
    // Free blocks that follow are joined to this one's room.
    uint32_t a = Linear(mcb, 0);
    while (m_.Read8(a) == 'M') {
        uint32_t n = Linear(McbNext(mcb), 0);
        if (m_.Read16(n + 1) != McbOwnerFree) break;
        m_.Write8(a, m_.Read8(n));
        m_.Write16(a + 3, uint16_t(m_.Read16(a + 3) + m_.Read16(n + 3) + 1));
    }
    uint16_t room = m_.Read16(a + 3);
    if (paragraphs > room) {
        largest = room;
        return ErrNoMemory;
    }
    if (paragraphs < room) {
        uint16_t rest = uint16_t(mcb + 1 + paragraphs);
        WriteMcb(rest, char(m_.Read8(a)), McbOwnerFree, uint16_t(room - paragraphs - 1));
        m_.Write8(a, 'M');
        m_.Write16(a + 3, paragraphs);
    }
    return 0;
}

void Dos::SetBlockName(uint16_t segment, const char* name)
{
    if (major_ < 4) return;
    uint32_t a = Linear(uint16_t(segment - 1), 8);
    size_t n = std::strlen(name);
    for (size_t i = 0; i < 8; ++i) m_.Write8(a + uint32_t(i), i < n ? uint8_t(name[i]) : 0);
}

} // namespace emu
