// Interrupt 67h: the LIM functions, one handler per function as the
// LIM EMS standard numbers them.
#include "emu/ems.h"
#include <algorithm>
#include <cstring>
#include "emu/machine.h"

namespace emu {

namespace {
// Status codes in AH.
constexpr uint8_t EmsOk = 0x00, EmsSoftwareFault = 0x80, EmsBadHandle = 0x83, EmsBadFunction = 0x84,
                  EmsNoHandles = 0x85, EmsSaveInUse = 0x86, EmsMoreThanTotal = 0x87, EmsMoreThanFree = 0x88,
                  EmsZeroPages = 0x89, EmsBadLogical = 0x8A, EmsBadPhysical = 0x8B, EmsAlreadySaved = 0x8D,
                  EmsNothingSaved = 0x8E, EmsBadSubfunction = 0x8F, EmsMapCorrupt = 0xA3;

constexpr uint16_t FrameSegmentOf(int physical) { return uint16_t(EmsFrameSegment + physical * (EmsPageSize >> 4)); }
} // namespace

void Ems::Reset(EmsKind kind)
{
    kind_ = kind;
    handles_.assign(EmsHandles, Handle{});
    handles_[0].open = true;   // the system's handle, with no pages
    pageUsed_.assign(EmsTotalPages, false);
    store_.clear();
    for (auto& e : map_) e = EmsMapping{};
    busyTicks_ = 0;
    failFunction_ = failStatus_ = 0;
    busyUntil_ = 0;
    depth_ = 0;
    reentries_ = 0;
    std::fill(std::begin(calls_), std::end(calls_), 0);
}

uint16_t Ems::FreePages() const { return uint16_t(std::count(pageUsed_.begin(), pageUsed_.end(), false)); }

uint16_t Ems::OpenHandles() const
{
    return uint16_t(std::count_if(handles_.begin(), handles_.end(), [](const Handle& h) { return h.open; }));
}

// A call starts: it takes the busy time set, unless it came in while
// another call is still in progress (that one is refused at once).
bool Ems::CallBegins()
{
    if (++depth_ > 1) {
        ++reentries_;
        return false;
    }
    busyUntil_ = m_.TimerPeriods() + busyTicks_;
    return busyTicks_ != 0;
}

bool Ems::StillBusy() const { return depth_ == 1 && m_.TimerPeriods() < busyUntil_; }

void Ems::Int67(Regs& r)
{
    ++calls_[r.ah];
    if (depth_ > 1) {   // entered again from inside a call: the driver's state is half-way
        --depth_;
        r.ah = EmsSoftwareFault;
        return;
    }
    Dispatch(r);
    if (depth_ > 0) --depth_;
}

void Ems::Dispatch(Regs& r)
{
    uint8_t function = r.ah;
    if (failStatus_ != 0 && function == failFunction_) {
        r.ah = failStatus_;
        return;
    }
    if (function > 0x4E && kind_ == EmsKind::Lim32) {
        r.ah = EmsBadFunction;
        return;
    }
    uint8_t status = EmsOk;
    switch (function) {
    case 0x40: break;                                     // status: working
    case 0x41: r.bx = EmsFrameSegment; break;             // page frame segment
    case 0x42:                                            // unallocated and total pages
        r.bx = FreePages();
        r.dx = EmsTotalPages;
        break;
    case 0x43: status = Allocate(r.bx, r.dx); break;
    case 0x44: status = MapOne(r.al, r.bx, r.dx); break;
    case 0x45: status = Deallocate(r.dx); break;
    case 0x46: r.al = kind_ == EmsKind::Lim32 ? 0x32 : 0x40; break;   // version, BCD
    case 0x47:                                            // save the map for handle DX
    case 0x48: {                                          // and restore it
        if (r.dx >= EmsHandles || !handles_[r.dx].open) {
            status = EmsBadHandle;
            break;
        }
        Handle& h = handles_[r.dx];
        if (function == 0x47) {
            if (h.saved) {
                status = EmsAlreadySaved;
                break;
            }
            std::copy(std::begin(map_), std::end(map_), h.savedMap);
            h.saved = true;
        } else {
            if (!h.saved) {
                status = EmsNothingSaved;
                break;
            }
            for (const EmsMapping& e : h.savedMap)
                if (!ValidMapping(e)) status = EmsMapCorrupt;   // a page shown then is gone
            if (status != EmsOk) break;
            h.saved = false;
            Remap(h.savedMap);
        }
        break;
    }
    case 0x4B: r.bx = OpenHandles(); break;               // handles open
    case 0x4C:                                            // pages of handle DX
        if (r.dx >= EmsHandles || !handles_[r.dx].open)
            status = EmsBadHandle;
        else
            r.bx = uint16_t(handles_[r.dx].pages.size());
        break;
    case 0x4D: {                                          // every handle and its pages at ES:DI
        uint16_t n = 0;
        for (uint16_t h = 0; h < EmsHandles; ++h) {
            if (!handles_[h].open) continue;
            m_.Write16(Linear(r.es, uint16_t(r.di + n * 4)), h);
            m_.Write16(Linear(r.es, uint16_t(r.di + n * 4 + 2)), uint16_t(handles_[h].pages.size()));
            ++n;
        }
        r.bx = n;
        break;
    }
    case 0x4E: status = PageMap(r); break;
    case 0x4F: status = PartialPageMap(r); break;
    case 0x50: status = MapMultiple(r); break;
    case 0x58: status = PhysicalAddresses(r); break;
    default: status = EmsBadFunction; break;
    }
    r.ah = status;
}

uint8_t Ems::Allocate(uint16_t count, uint16_t& handle)
{
    if (count == 0) return EmsZeroPages;
    if (count > EmsTotalPages) return EmsMoreThanTotal;
    if (count > FreePages()) return EmsMoreThanFree;
    auto it = std::find_if(handles_.begin() + 1, handles_.end(), [](const Handle& h) { return !h.open; });
    if (it == handles_.end()) return EmsNoHandles;
    *it = Handle{};
    it->open = true;
    for (uint16_t g = 0; g < EmsTotalPages && it->pages.size() < count; ++g) {
        if (pageUsed_[g]) continue;
        pageUsed_[g] = true;
        store_.erase(g);   // a fresh page: zeros
        it->pages.push_back(g);
    }
    handle = uint16_t(it - handles_.begin());
    return EmsOk;
}

// The pages go back; a page still mapped stays in the frame as it was, but
// belongs to nobody: the map still shows the handle and logical page it
// was, and a saved map naming it is refused (A3h) when it is put back.
uint8_t Ems::Deallocate(uint16_t handle)
{
    if (handle >= EmsHandles || !handles_[handle].open) return EmsBadHandle;
    Handle& h = handles_[handle];
    if (h.saved) return EmsSaveInUse;
    for (auto& e : map_)
        if (e.handle == handle && !e.freed) e.freed = true;
    for (uint16_t g : h.pages) {
        pageUsed_[g] = false;
        store_.erase(g);
    }
    h.pages.clear();
    if (handle != 0) h.open = false;   // handle 0 stays, with no pages
    return EmsOk;
}

bool Ems::ValidMapping(const EmsMapping& e) const
{
    if (e.freed) return false;
    if (e.handle == EmsUnmapped) return e.logical == EmsUnmapped;
    return e.handle < EmsHandles && handles_[e.handle].open && e.logical < handles_[e.handle].pages.size();
}

uint8_t Ems::MapOne(uint8_t physical, uint16_t logical, uint16_t handle)
{
    if (handle >= EmsHandles || !handles_[handle].open) return EmsBadHandle;
    if (physical >= EmsPhysicalPages) return EmsBadPhysical;
    EmsMapping e = logical == EmsUnmapped ? EmsMapping{} : EmsMapping{handle, logical};
    if (!ValidMapping(e)) return EmsBadLogical;
    EmsMapping next[EmsPhysicalPages];
    std::copy(std::begin(map_), std::end(map_), next);
    next[physical] = e;
    Remap(next);
    return EmsOk;
}

int Ems::PhysicalOfSegment(uint16_t segment) const
{
    for (int p = 0; p < EmsPhysicalPages; ++p)
        if (FrameSegmentOf(p) == segment) return p;
    return -1;
}

// 50h: CX pairs (logical page, physical page number or segment) at DS:SI,
// for handle DX; all checked before any is mapped.
uint8_t Ems::MapMultiple(const Regs& r)
{
    if (r.al > 1) return EmsBadSubfunction;
    if (r.dx >= EmsHandles || !handles_[r.dx].open) return EmsBadHandle;
    EmsMapping next[EmsPhysicalPages];
    std::copy(std::begin(map_), std::end(map_), next);
    for (uint16_t i = 0; i < r.cx; ++i) {
        uint16_t logical = m_.Read16(Linear(r.ds, uint16_t(r.si + i * 4)));
        uint16_t where = m_.Read16(Linear(r.ds, uint16_t(r.si + i * 4 + 2)));
        int physical = r.al == 0 ? (where < EmsPhysicalPages ? where : -1) : PhysicalOfSegment(where);
        if (physical < 0) return EmsBadPhysical;
        EmsMapping e = logical == EmsUnmapped ? EmsMapping{} : EmsMapping{r.dx, logical};
        if (!ValidMapping(e)) return EmsBadLogical;
        next[physical] = e;
    }
    Remap(next);
    return EmsOk;
}

// 4Eh: the whole map. 00h into ES:DI; 01h from DS:SI; 02h both; 03h its
// size in AL.
uint8_t Ems::PageMap(Regs& r)
{
    auto get = [&] {
        for (int p = 0; p < EmsPhysicalPages; ++p) {
            m_.Write16(Linear(r.es, uint16_t(r.di + p * 4)), map_[p].handle);
            m_.Write16(Linear(r.es, uint16_t(r.di + p * 4 + 2)), map_[p].logical);
        }
    };
    auto set = [&]() -> uint8_t {
        EmsMapping next[EmsPhysicalPages];
        for (int p = 0; p < EmsPhysicalPages; ++p) {
            next[p] = EmsMapping{m_.Read16(Linear(r.ds, uint16_t(r.si + p * 4))),
                                 m_.Read16(Linear(r.ds, uint16_t(r.si + p * 4 + 2)))};
            if (!ValidMapping(next[p])) return EmsMapCorrupt;
        }
        Remap(next);
        return EmsOk;
    };
    switch (r.al) {
    case 0x00: get(); return EmsOk;
    case 0x01: return set();
    case 0x02: get(); return set();
    case 0x03: r.al = EmsMapSize; return EmsOk;
    default: return EmsBadSubfunction;
    }
}

// 4Fh: the map of some pages. 00h: DS:SI holds a count and that many frame
// segments, ES:DI receives the count, then segment, handle and logical page
// of each; 01h puts such a record (at DS:SI) back; 02h: the record's size
// in AL for BX pages.
uint8_t Ems::PartialPageMap(Regs& r)
{
    switch (r.al) {
    case 0x00: {
        uint16_t n = m_.Read16(Linear(r.ds, r.si));
        if (n > EmsPhysicalPages) return EmsBadPhysical;
        m_.Write16(Linear(r.es, r.di), n);
        for (uint16_t i = 0; i < n; ++i) {
            uint16_t seg = m_.Read16(Linear(r.ds, uint16_t(r.si + 2 + i * 2)));
            int p = PhysicalOfSegment(seg);
            if (p < 0) return EmsBadPhysical;
            uint16_t at = uint16_t(r.di + 2 + i * 6);
            m_.Write16(Linear(r.es, at), seg);
            m_.Write16(Linear(r.es, uint16_t(at + 2)), map_[p].handle);
            m_.Write16(Linear(r.es, uint16_t(at + 4)), map_[p].logical);
        }
        return EmsOk;
    }
    case 0x01: {
        uint16_t n = m_.Read16(Linear(r.ds, r.si));
        if (n > EmsPhysicalPages) return EmsMapCorrupt;
        EmsMapping next[EmsPhysicalPages];
        std::copy(std::begin(map_), std::end(map_), next);
        for (uint16_t i = 0; i < n; ++i) {
            uint16_t at = uint16_t(r.si + 2 + i * 6);
            int p = PhysicalOfSegment(m_.Read16(Linear(r.ds, at)));
            EmsMapping e{m_.Read16(Linear(r.ds, uint16_t(at + 2))), m_.Read16(Linear(r.ds, uint16_t(at + 4)))};
            if (p < 0 || !ValidMapping(e)) return EmsMapCorrupt;
            next[p] = e;
        }
        Remap(next);
        return EmsOk;
    }
    case 0x02:
        if (r.bx > EmsPhysicalPages) return EmsBadPhysical;
        r.al = uint8_t(2 + 6 * r.bx);
        return EmsOk;
    default: return EmsBadSubfunction;
    }
}

// 58h: the mappable pages, segment and number of each (00h, into ES:DI),
// and their count in CX (00h and 01h).
uint8_t Ems::PhysicalAddresses(Regs& r)
{
    if (r.al > 1) return EmsBadSubfunction;
    if (r.al == 0) {
        for (int p = 0; p < EmsPhysicalPages; ++p) {
            m_.Write16(Linear(r.es, uint16_t(r.di + p * 4)), FrameSegmentOf(p));
            m_.Write16(Linear(r.es, uint16_t(r.di + p * 4 + 2)), uint16_t(p));
        }
    }
    r.cx = EmsPhysicalPages;
    return EmsOk;
}

// ---- the page frame ------------------------------------------------------

uint8_t* Ems::FrameBytes(int physical) { return m_.Memory() + Linear(FrameSegmentOf(physical), 0); }

void Ems::FrameChanged(int physical)
{
    Dos& dos = m_.DosServices();
    if (dos.codeWritten) dos.codeWritten(dos.codeWrittenCtx, Linear(FrameSegmentOf(physical), 0), EmsPageSize);
}

std::vector<uint8_t>& Ems::Store(uint16_t globalPage)
{
    std::vector<uint8_t>& s = store_[globalPage];
    if (s.empty()) s.assign(EmsPageSize, 0);
    return s;
}

// Every mapped page is written back first (so a page shown twice keeps
// what was written through the higher of the two); then each physical page
// whose mapping changed, or that shows a page also shown elsewhere, is
// filled from its page. A page that becomes unmapped shows FFh.
void Ems::Remap(const EmsMapping (&next)[EmsPhysicalPages])
{
    auto global = [&](const EmsMapping& e) -> int {
        return e.handle == EmsUnmapped || e.freed ? -1 : handles_[e.handle].pages[e.logical];
    };
    for (int p = 0; p < EmsPhysicalPages; ++p) {
        int g = global(map_[p]);
        if (g >= 0) std::memcpy(Store(uint16_t(g)).data(), FrameBytes(p), EmsPageSize);
    }
    for (int p = 0; p < EmsPhysicalPages; ++p) {
        int g = global(next[p]);
        bool shared = false;
        for (int q = 0; q < EmsPhysicalPages; ++q) shared = shared || (q != p && g >= 0 && global(next[q]) == g);
        bool changed = !(next[p] == map_[p]);
        map_[p] = next[p];
        if (changed && next[p].handle == EmsUnmapped) {
            std::memset(FrameBytes(p), 0xFF, EmsPageSize);
            FrameChanged(p);
        }
        if (g < 0 || (!changed && !shared)) continue;
        std::memcpy(FrameBytes(p), Store(uint16_t(g)).data(), EmsPageSize);
        FrameChanged(p);
    }
}

} // namespace emu
