// Upper memory in DOS's chain, as DOS 5 and later keep it with DOS=UMB:
// the conventional chain ends at 9FFFh, where a block owned by DOS ("SC")
// covers the video memory and ROMs from A000h up to the first upper block;
// behind it the upper blocks follow, the last one 'Z'. Linking (function
// 5803h) turns the last conventional header from 'Z' into 'M', so that a
// walk of the chain, and allocation, go on above 640 KiB. DOS starts with
// the link off, and with first fit in conventional memory (strategy 0).
#include "emu/dos.h"
#include "emu/machine.h"

namespace emu {

namespace {
constexpr uint16_t ErrInvalidFunction = 1;
void Fail(Regs& r, uint16_t error)
{
    r.ax = error;
    r.flags = uint16_t(r.flags | FlagCarry);
}
} // namespace

uint16_t Dos::ChainEnd() const
{
    if (!upperStart_) return MemoryTopSegment;
    return upperLinked_ ? uint16_t(upperStart_ + upperParagraphs_) : UpperHeadSegment;
}

void Dos::AddUpperMemory(uint16_t start, uint16_t paragraphs)
{
    if (start <= MemoryTopSegment || paragraphs < 2) return;
    // The free conventional block that reaches 640 KiB now ends at 9FFFh.
    std::vector<DosMemoryBlock> chain = BlocksFrom(FirstMcbSegment);
    const DosMemoryBlock& last = chain.back();
    m_.Write16(Linear(last.mcb, 3), uint16_t(UpperHeadSegment - last.mcb - 1));
    WriteMcb(UpperHeadSegment, 'M', McbOwnerDos, uint16_t(start - UpperHeadSegment - 1));
    m_.Write8(Linear(UpperHeadSegment, 8), 'S');
    m_.Write8(Linear(UpperHeadSegment, 9), 'C');
    WriteMcb(start, 'Z', McbOwnerFree, uint16_t(paragraphs - 1));
    upperStart_ = start;
    upperParagraphs_ = paragraphs;
    upperLinked_ = false;
}

std::vector<DosMemoryBlock> Dos::UpperBlocks() const
{
    if (!upperStart_) return {};
    std::vector<DosMemoryBlock> blocks = BlocksFrom(UpperHeadSegment);
    if (!blocks.empty()) blocks.erase(blocks.begin());   // the block over the video memory and ROMs
    return blocks;
}

bool Dos::LinkUpper(bool on)
{
    if (!upperStart_) return false;
    // The header that ends the conventional chain: the one just below 9FFFh.
    for (uint16_t mcb = FirstMcbSegment; mcb < UpperHeadSegment;) {
        uint16_t next = McbNext(mcb);
        if (next == UpperHeadSegment) {
            m_.Write8(Linear(mcb, 0), on ? 'M' : 'Z');
            upperLinked_ = on;
            return true;
        }
        if (m_.Read8(Linear(mcb, 0)) != 'M' && m_.Read8(Linear(mcb, 0)) != 'Z') return false;
        mcb = next;
    }
    return false;
}

// Function 58h: 00h/01h get and set the allocation strategy; from DOS 5 on,
// 02h/03h get and set the upper-memory link (error 1 without upper memory
// in the chain).
void Dos::Int58(Regs& r)
{
    switch (r.al) {
    case 0x00: r.ax = strategy_; return;
    case 0x01: strategy_ = uint16_t(r.bx & 0xC3); return;
    case 0x02:
        if (major_ < 5) break;
        r.al = upperLinked_ ? 1 : 0;
        return;
    case 0x03:
        if (major_ < 5 || !LinkUpper(r.bx != 0)) break;
        return;
    default: break;
    }
    Fail(r, ErrInvalidFunction);
}

} // namespace emu
