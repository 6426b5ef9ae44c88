// The body's pages, their mapping around a pop-up, and giving them back.
//
// The body is everything of the resident image but the kernel (rt/com.ld):
// the near code and data from the kernel's end through .bss, the pop-up's
// stack included, then the far code. In expanded memory it keeps its
// offsets under a segment of its own, BodySegment, chosen so that its first
// byte (offset __kernel_end) is the first byte of the page frame; the far
// code follows it in the frame.
//
// The driver keeps no state for us between calls beyond the handle: the
// interrupted program's mapping of each frame page we use is read with
// function 4Fh 00h and written back with 4Fh 01h, our pages go in with one
// call of 50h and out again with another (logical page FFFFh), so that
// outside a pop-up the frame never shows them. Drivers of LIM 3.2 have
// neither function; with them the body stays in conventional memory.
#include "resident/placement/expanded_memory.h"
#include "platform/platform.h"
#include "resident/placement/placement.h"
#include "resident/resident.h"

extern "C" {
uint16_t BodyHandle;
uint16_t BodySegment;
// The far code's segment, which every far call goes to (rt/crt0.S).
extern uint16_t FarCodeSegment;
// rt/com.ld: where the body begins and where its near part ends.
extern char __kernel_end[], __kernel_paragraphs[], __bss_end[], __farcode_size[];
}

namespace {
constexpr uint16_t PageBytes = 0x4000;
constexpr uint16_t PageParagraphs = PageBytes / 16;
constexpr uint8_t MaxBodyPages = 4;
constexpr uint8_t PageRecordMax = 16;   // DOSBox's driver asks 2 + 6 bytes for one page
constexpr uint16_t EmsOk = 0x00;
constexpr uint16_t NoPage = 0xFFFF;     // 44h/50h: the physical page shows nothing

// 4Fh 00h's list of frame pages: how many, then the segment of each; we
// save and put back one page at a time.
struct FramePage {
    uint16_t count;
    uint16_t segment;
};
// 50h's list: logical page, physical page.
struct PagePair {
    uint16_t logical, physical;
};

uint16_t BodyFrameSegment[MaxBodyPages];
uint8_t BodyPageCount;
PagePair BodyPages[MaxBodyPages];
// 4Fh 00h's record of each frame page: as the interrupted program left it,
// and with the body's page in it (taken once, at start-up). The records
// are the driver's own; two that are equal name the same page.
uint8_t PageRecordSize;
uint8_t Interrupted[MaxBodyPages][PageRecordMax];
uint8_t OursMapped[MaxBodyPages][PageRecordMax];
uint8_t BodyMapped;    // 1 while Interrupted holds the interrupted program's mapping
uint8_t ReleasePending;

uint8_t Ems(Regs& r)
{
    intcall(0x67, r, &r);
    return r.ah;
}

// Function 4Fh 00h or 01h for frame page i, from or into `record`.
uint8_t PageRecord(uint8_t subfunction, uint8_t i, uint8_t* record)
{
    FramePage page{1, BodyFrameSegment[i]};
    Regs r;
    InitRegs(r);
    r.ax = uint16_t(0x4F00 | subfunction);
    r.ds = r.es = OwnSegment();
    r.si = subfunction == 0 ? NearOffset(&page) : NearOffset(record);
    r.di = NearOffset(record);
    return Ems(r);
}

// Function 50h: the body's pages into the frame, or (NoPage) out of it.
uint8_t MapPages(uint16_t handle, bool body)
{
    PagePair pairs[MaxBodyPages];
    for (uint8_t i = 0; i < BodyPageCount; ++i) pairs[i] = PagePair{body ? BodyPages[i].logical : NoPage, i};
    Regs r;
    InitRegs(r);
    r.ax = 0x5000;
    r.cx = BodyPageCount;
    r.dx = handle;
    r.ds = OwnSegment();
    r.si = NearOffset(pairs);
    return Ems(r);
}

// The interrupted program's mapping of the body's frame pages back, and
// never one of ours. A program that freed its handle without unmapping
// leaves freed pages in the frame: the saved record then names pages that
// no handle owns, which a driver refuses to put back (A3h), or, once the
// driver has given the pages or the handle number to us, our own pages,
// which it would put back without a word. So the body goes out first; a
// page whose record is that of ours, or whose record is refused, stays
// unmapped, and neither status leaves anything else to do.
void PutBackOrUnmap(uint16_t handle)
{
    MapPages(handle, false);
    for (uint8_t i = 0; i < BodyPageCount; ++i)
        if (__builtin_memcmp(Interrupted[i], OursMapped[i], PageRecordSize) != 0) PageRecord(1, i, Interrupted[i]);
}

// Saves the mapping of the body's frame pages and maps the body there;
// on a refusal the frame shows what it showed, or nothing of ours.
bool SwapBodyIn(uint16_t handle)
{
    for (uint8_t i = 0; i < BodyPageCount; ++i)
        if (PageRecord(0, i, Interrupted[i]) != EmsOk) return false;
    if (MapPages(handle, true) == EmsOk) {
        BodyMapped = 1;
        return true;
    }
    // A driver may have mapped some of the pages before it refused.
    PutBackOrUnmap(handle);
    return false;
}

void PutMappingBack(uint16_t handle)
{
    if (!BodyMapped) return;
    PutBackOrUnmap(handle);
    BodyMapped = 0;
}

void FreePages(uint16_t handle)
{
    Regs r;
    InitRegs(r);
    r.ah = 0x45;
    r.dx = handle;
    Ems(r);
}

// Programs find the driver by its device name at offset 0Ah of the segment
// of vector 67h.
INIT_CODE bool DriverPresent()
{
    FarPtr v = GetVector(0x67);
    if (v.IsNil()) return false;
    static INIT_DATA constexpr char Name[] = "EMMXXXX0";
    for (uint16_t i = 0; i < 8; ++i)
        if (PeekByte(v.segment, uint16_t(0x0A + i)) != uint8_t(Name[i])) return false;
    return true;
}
} // namespace

extern "C" bool MapEmsBodyIn()
{
    // A pop-up from DOS's idle call is not held back by the busy bits; the
    // manager must not be entered again from inside itself.
    return !(BusyMask & BUSY_INT67) && SwapBodyIn(BodyHandle);
}

extern "C" void RestoreEmsMapping()
{
    PutMappingBack(BodyHandle);
    if (ReleasePending) {
        ReleasePending = 0;
        FreePages(BodyHandle);
        BodyHandle = 0;
    }
}

void ReleaseEmsBody()
{
    if (BodyHandle == 0) return;
    if (BodyMapped) {   // inside a pop-up: once the mapping is back
        ReleasePending = 1;
        return;
    }
    FreePages(BodyHandle);
    BodyHandle = 0;
}

// The records of the frame pages with the body's pages in them, which
// the mapping is never put back to.
static INIT_CODE bool RecordOurPages()
{
    for (uint8_t i = 0; i < BodyPageCount; ++i)
        if (PageRecord(0, i, OursMapped[i]) != EmsOk) return false;
    return true;
}

static INIT_CODE uint16_t BodyBytes()
{
    return uint16_t(NearOffset(__bss_end) - NearOffset(__kernel_end));
}

// The body's copy in the frame holds what the conventional one does, at a
// byte every 512 and the last of each part (memory behind the frame, or
// none, would not).
static INIT_CODE bool SameBytes(uint16_t a, uint16_t b, uint16_t bytes)
{
    if (bytes == 0) return true;
    bool same = PeekByte(a, uint16_t(bytes - 1)) == PeekByte(b, uint16_t(bytes - 1));
    for (uint16_t i = 0; i < bytes && same; i = uint16_t(i + 512)) same = PeekByte(a, i) == PeekByte(b, i);
    return same;
}

INIT_CODE bool PlaceBodyInExpandedMemory()
{
    uint16_t nearBytes = BodyBytes(), farBytes = NearOffset(__farcode_size);
    if (!DriverPresent()) return false;
    Regs r;
    InitRegs(r);
    r.ah = 0x40;   // status
    if (Ems(r) != EmsOk) return false;
    InitRegs(r);
    r.ah = 0x46;   // version: 4Fh and 50h came with 4.0
    if (Ems(r) != EmsOk || r.al < 0x40) return false;
    InitRegs(r);
    r.ah = 0x41;   // the page frame
    if (Ems(r) != EmsOk) return false;
    uint16_t frame = r.bx;
    uint16_t pages = uint16_t((uint32_t(nearBytes) + farBytes + PageBytes - 1) / PageBytes);
    if (pages > MaxBodyPages) return false;
    InitRegs(r);
    r.ax = 0x4F02;   // the size of the saved mapping of one page
    r.bx = 1;
    if (Ems(r) != EmsOk || r.al > PageRecordMax) return false;
    PageRecordSize = r.al;
    InitRegs(r);
    r.ah = 0x43;
    r.bx = pages;
    if (Ems(r) != EmsOk) return false;
    uint16_t handle = r.dx;
    // Before the copy, so that the body's vector table has the hook too.
    HookExpandedMemoryService();

    BodyPageCount = uint8_t(pages);
    for (uint8_t i = 0; i < pages; ++i) {
        BodyFrameSegment[i] = uint16_t(frame + i * PageParagraphs);
        BodyPages[i] = PagePair{i, i};
    }
    if (!SwapBodyIn(handle) || !RecordOurPages()) {
        PutMappingBack(handle);
        UnhookExpandedMemoryService();
        FreePages(handle);
        return false;
    }
    uint16_t own = OwnSegment(), kernelEnd = NearOffset(__kernel_end);
    uint16_t body = uint16_t(frame - NearOffset(__kernel_paragraphs));
    uint16_t farCode = uint16_t(frame + nearBytes / 16);
    // One consistent picture of the body's data: no handler runs while it is taken.
    uint16_t flags = SaveFlagsDisable();
    FarMove(frame, 0, own, kernelEnd, nearBytes);
    FarMove(farCode, 0, FarCodeSegment, 0, farBytes);
    RestoreFlags(flags);
    bool same = SameBytes(frame, uint16_t(own + kernelEnd / 16), nearBytes) && SameBytes(farCode, FarCodeSegment, farBytes);
    if (same) RelocateBody(body, farCode);
    PutMappingBack(handle);
    if (!same) {
        UnhookExpandedMemoryService();
        FreePages(handle);
        return false;
    }
    // From here a pop-up maps the body in and runs it there.
    flags = SaveFlagsDisable();
    PointPopupsAtBody(body);
    BodySegment = body;
    BodyHandle = handle;
    RestoreFlags(flags);
    return true;
}

INIT_CODE void PokeEmsBodyWord(const uint16_t& field, uint16_t value)
{
    if (BodyHandle == 0 || !SwapBodyIn(BodyHandle)) return;
    PokeWord(BodySegment, NearOffset(&field), value);
    PutMappingBack(BodyHandle);
}
