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
// interrupted program's mapping of the frame pages we use is read with
// function 4Fh 00h into SaveArea and written back with 4Fh 01h, our pages
// go in with one call of 50h. Drivers of LIM 3.2 have neither function;
// with them the body stays in conventional memory.
#include "resident/expanded_memory.h"
#include "platform/platform.h"
#include "resident/placement.h"
#include "resident/resident.h"

extern "C" {
uint16_t BodyHandle;
uint16_t BodySegment;
// The far code's segment, which every far call goes to (rt/crt0.S).
extern uint16_t FarCodeSegment;
// rt/com.ld: where the body begins and where its near part ends.
extern char __kernel_end[], __kernel_paragraphs[], __bss_end[], __farcode_size[];
// refusal_beep.S: 220 Hz for 60 ms.
void RefusalBeep();
}

namespace {
constexpr uint16_t PageBytes = 0x4000;
constexpr uint16_t PageParagraphs = PageBytes / 16;
constexpr uint8_t MaxBodyPages = 4;
constexpr uint8_t SaveAreaSize = 64;   // DOSBox's driver asks 2 + 6 bytes a page
constexpr uint16_t EmsOk = 0x00;

// 4Fh 00h's list of frame pages: how many, then the segment of each.
struct FramePages {
    uint16_t count;
    uint16_t segment[MaxBodyPages];
};
// 50h's list: logical page, physical page.
struct PagePair {
    uint16_t logical, physical;
};

FramePages BodyFrame;
PagePair BodyPages[MaxBodyPages];
uint8_t SaveArea[SaveAreaSize];
uint8_t BodyMapped;    // 1 while SaveArea holds the interrupted program's mapping
uint8_t ReleasePending;

uint8_t Ems(Regs& r)
{
    intcall(0x67, r, &r);
    return r.ah;
}

// Function 4Fh 01h: the frame pages as SaveArea holds them.
void RestoreSavedMapping()
{
    Regs r;
    InitRegs(r);
    r.ax = 0x4F01;
    r.ds = OwnSegment();
    r.si = NearOffset(SaveArea);
    Ems(r);
}

// Saves the mapping of the body's frame pages and maps the body there;
// on a refusal the mapping is as it was.
bool SwapBodyIn(uint16_t handle)
{
    Regs r;
    InitRegs(r);
    r.ax = 0x4F00;
    r.ds = r.es = OwnSegment();
    r.si = NearOffset(&BodyFrame);
    r.di = NearOffset(SaveArea);
    if (Ems(r) != EmsOk) return false;
    InitRegs(r);
    r.ax = 0x5000;
    r.cx = BodyFrame.count;
    r.dx = handle;
    r.ds = OwnSegment();
    r.si = NearOffset(BodyPages);
    if (Ems(r) == EmsOk) {
        BodyMapped = 1;
        return true;
    }
    // A driver may have mapped some of the pages before it refused.
    RestoreSavedMapping();
    return false;
}

void PutMappingBack()
{
    if (!BodyMapped) return;
    RestoreSavedMapping();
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
    if (v == 0) return false;
    static INIT_DATA constexpr char Name[] = "EMMXXXX0";
    for (uint16_t i = 0; i < 8; ++i)
        if (PeekByte(FarSegment(v), uint16_t(0x0A + i)) != uint8_t(Name[i])) return false;
    return true;
}
} // namespace

extern "C" bool MapBodyIn()
{
    if (BodyHandle == 0) return true;
    // A pop-up from DOS's idle call is not held back by the busy bits; the
    // manager must not be entered again from inside itself.
    if (!(BusyMask & BUSY_INT67) && SwapBodyIn(BodyHandle)) return true;
    RefusalBeep();
    return false;
}

extern "C" void RestoreInterruptedMapping()
{
    PutMappingBack();
    if (ReleasePending) {
        ReleasePending = 0;
        FreePages(BodyHandle);
        BodyHandle = 0;
    }
}

void ReleaseBody()
{
    if (BodyHandle == 0) return;
    if (BodyMapped) {   // inside a pop-up: once the mapping is back
        ReleasePending = 1;
        return;
    }
    FreePages(BodyHandle);
    BodyHandle = 0;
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
    r.ax = 0x4F02;   // the size of the saved mapping of that many pages
    r.bx = pages;
    if (Ems(r) != EmsOk || r.al > SaveAreaSize) return false;
    InitRegs(r);
    r.ah = 0x43;
    r.bx = pages;
    if (Ems(r) != EmsOk) return false;
    uint16_t handle = r.dx;
    // Before the copy, so that the body's vector table has the hook too.
    HookExpandedMemoryService();

    BodyFrame.count = pages;
    for (uint16_t i = 0; i < pages; ++i) {
        BodyFrame.segment[i] = uint16_t(frame + i * PageParagraphs);
        BodyPages[i] = PagePair{i, i};
    }
    if (!SwapBodyIn(handle)) {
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
    PutMappingBack();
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

INIT_CODE void PokeBodyWord(const uint16_t& field, uint16_t value)
{
    if (BodyHandle == 0 || !SwapBodyIn(BodyHandle)) return;
    PokeWord(BodySegment, NearOffset(&field), value);
    PutMappingBack();
}
