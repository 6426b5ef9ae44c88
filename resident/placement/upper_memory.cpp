// Upper memory blocks for the resident image. DOS 5 and later keep upper
// memory in their own chain when it is configured so (DOS=UMB); a program
// reaches it by linking the chain (5803h) and asking for upper memory only
// (strategy 41h), and must put both settings back as they were. Without
// that, an XMS driver may hand out upper memory itself (function 10h): such
// a block has no DOS header in front of it, so the image gets one of its
// own in the block's first paragraph and its PSP behind it; DOS then finds
// the header it expects when the program stays resident.
#include "platform/platform.h"
#include "resident/placement/placement.h"
#include "resident/popup_table.h"
#include "resident/resident.h"

uint16_t XmsBlockSegment;
FarPtr XmsEntry;

namespace {
constexpr uint16_t StrategyUpperBestFit = 0x41;

INIT_CODE bool DosFunction(uint16_t ax, uint16_t bx, Regs& r)
{
    InitRegs(r);
    r.ax = ax;
    r.bx = bx;
    intcall(0x21, r, &r);
    return !(r.flags & FlagCarry);
}

INIT_CODE bool FromDosUpperMemory(uint16_t paragraphs, UpperBlock& block)
{
    if (DosVersion < 0x0500) return false;
    Regs r;
    if (!DosFunction(0x5802, 0, r)) return false;
    uint8_t linked = r.al;
    if (!DosFunction(0x5800, 0, r)) return false;
    uint16_t strategy = r.ax;
    if (!DosFunction(0x5803, 1, r)) return false;   // no upper memory in DOS's chain
    DosFunction(0x5801, StrategyUpperBestFit, r);
    bool got = DosFunction(0x4800, paragraphs, r);
    uint16_t segment = r.ax;
    DosFunction(0x5801, strategy, r);
    DosFunction(0x5803, linked, r);
    if (!got) return false;
    if (segment < 0xA000) {   // a DOS that took the block from conventional memory after all
        FreeBlock(segment);
        return false;
    }
    block = UpperBlock{segment, segment, false};
    return true;
}

INIT_CODE bool FromXmsDriver(uint16_t paragraphs, UpperBlock& block)
{
    if (paragraphs == 0xFFFF || !FindXmsDriver()) return false;
    uint16_t want = uint16_t(paragraphs + 1);   // our own header in front
    uint16_t dx = want, bx = 0;
    if (CallXms(0x10, dx, bx) != 1) return false;
    if (dx < want || bx < 0xA000) {   // smaller than asked: not for us
        ReleaseXmsBlock(bx);
        return false;
    }
    block = UpperBlock{bx, uint16_t(bx + 1), true};
    return true;
}
} // namespace

// The XMS driver's entry: a far call with the function in AH; AX 1 is
// success, BX and DX carry the answers.
uint16_t CallXms(uint8_t function, uint16_t& dx, uint16_t& bx)
{
    uint16_t ax = uint16_t(function << 8);
    asm volatile("lcallw *%[entry]" : "+a"(ax), "+d"(dx), "=b"(bx) : [entry] "m"(XmsEntry) : "memory", "cc");
    return ax;
}

INIT_CODE bool FindXmsDriver()
{
    Regs r;
    InitRegs(r);
    r.ax = 0x4300;
    intcall(0x2F, r, &r);
    if (r.al != 0x80) return false;
    InitRegs(r);
    r.ax = 0x4310;
    intcall(0x2F, r, &r);
    XmsEntry = FarPtr(r.es, r.bx);
    return !XmsEntry.IsNil();
}

INIT_CODE bool TakeUpperBlock(uint16_t paragraphs, UpperBlock& block)
{
    return FromDosUpperMemory(paragraphs, block) || FromXmsDriver(paragraphs, block);
}

void ReleaseXmsBlock(uint16_t segment)
{
    uint16_t dx = segment, bx = 0;
    CallXms(0x11, dx, bx);
}
