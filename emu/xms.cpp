// The XMS driver: interrupt 2Fh AX=4300h says it is there (AL=80h), 4310h
// gives its entry in ES:BX, a far call in the ROM that starts with a short
// jump over three NOPs (EB 03 90 90 90), the room another driver needs to
// hook it with a far jump. Its functions answer as HIMEM's do: the version
// (00h), the HMA and A20 (01h-07h, xms_hma.cpp), the extended memory blocks
// (08h-0Fh, xms_blocks.cpp) and the upper memory blocks (10h request, 11h
// release); 12h fails with error 80h, as a driver without it answers. Upper memory is
// 16-byte paragraphs from D000h on. Where DOS keeps the upper memory in its
// own chain (DOS=UMB, DOS 5 and later), function 10h takes a block from
// there, linking the chain for the moment and giving the block to the
// current process, as DOSBox's driver does; otherwise the driver keeps the
// blocks itself and DOS knows nothing of them (no header in front).
#include <algorithm>
#include "emu/machine.h"
#include "emu/rom/traps.h"

namespace emu {

namespace {
constexpr uint8_t ErrNotImplemented = 0x80, ErrSmallerUmb = 0xB0, ErrNoUmb = 0xB1, ErrBadUmb = 0xB2;
constexpr uint16_t RomXmsEntry = 0x20A;

void Refuse(Regs& r, uint8_t error, uint16_t largest = 0)
{
    r.ax = 0;
    r.bl = error;
    r.dx = largest;
}
} // namespace

void Machine::Int2F(Regs& r)
{
    if (!XmsPresent()) return;
    if (r.ax == 0x4300) {
        r.al = 0x80;
    } else if (r.ax == 0x4310) {
        r.es = ROM_SEGMENT;
        r.bx = Read16(Linear(ROM_SEGMENT, RomXmsEntry));
    }
}

void Machine::XmsCall(Regs& r)
{
    bool inDos = dos_.HasUpperMemory();
    switch (r.ah) {
    case 0x00:   // version 3.00, driver revision 3.01, an HMA (free, or DOS's with DOS=HIGH)
        r.ax = 0x0300;
        r.bx = 0x0301;
        r.dx = 1;
        return;
    case 0x01: case 0x02: case 0x03: case 0x04: case 0x05: case 0x06: case 0x07:
        return XmsHma(r);
    case 0x08: case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x0E: case 0x0F:
        return XmsBlocks(r);
    case 0x10: { // request DX paragraphs of upper memory: BX segment, DX size
        uint16_t want = r.dx;
        if (inDos) {
            bool linked = dos_.UpperLinked();
            uint16_t strategy = dos_.AllocationStrategy();
            dos_.LinkUpper(true);
            dos_.SetAllocationStrategy(0x40);
            uint16_t seg, largest;
            uint16_t err = dos_.Allocate(want, dos_.CurrentPsp(), seg, largest);
            dos_.SetAllocationStrategy(strategy);
            dos_.LinkUpper(linked);
            if (err) Refuse(r, largest ? ErrSmallerUmb : ErrNoUmb, largest);
            else r.ax = 1, r.bx = seg, r.dx = want;
            return;
        }
        if (config_.upper == UpperMemory::None || config_.upperParagraphs == 0 || want == 0)
            return Refuse(r, ErrNoUmb);
        // First fit in the gaps between the blocks handed out, in address order.
        std::sort(xmsUpperBlocks_.begin(), xmsUpperBlocks_.end());
        uint32_t at = UpperMemorySegment, end = uint32_t(UpperMemorySegment) + config_.upperParagraphs;
        uint16_t largest = 0;
        for (size_t i = 0; i <= xmsUpperBlocks_.size(); ++i) {
            uint32_t gapEnd = i < xmsUpperBlocks_.size() ? xmsUpperBlocks_[i].first : end;
            if (gapEnd - at >= want) {
                xmsUpperBlocks_.push_back({uint16_t(at), want});
                r.ax = 1;
                r.bx = uint16_t(at);
                r.dx = want;
                return;
            }
            largest = std::max(largest, uint16_t(gapEnd - at));
            if (i < xmsUpperBlocks_.size()) at = uint32_t(xmsUpperBlocks_[i].first) + xmsUpperBlocks_[i].second;
        }
        return Refuse(r, largest ? ErrSmallerUmb : ErrNoUmb, largest);
    }
    case 0x11: { // release the upper memory block at DX
        if (inDos) {
            if (dos_.Free(r.dx)) return Refuse(r, ErrBadUmb);
            r.ax = 1;
            return;
        }
        auto it = std::find_if(xmsUpperBlocks_.begin(), xmsUpperBlocks_.end(),
                               [&](const auto& b) { return b.first == r.dx; });
        if (it == xmsUpperBlocks_.end()) return Refuse(r, ErrBadUmb);
        xmsUpperBlocks_.erase(it);
        r.ax = 1;
        return;
    }
    default:
        Refuse(r, ErrNotImplemented);
        r.dx = 0;
        return;
    }
}

} // namespace emu
