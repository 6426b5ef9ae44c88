// The body kept in an XMS block: placed there at start-up, its blocks and
// the driver's entry given back at unload. The pop-up's side, the stretch
// and the moves, is xms_stretch.S; the hook of the driver's entry,
// xms_entry.S.
#include "resident/placement/extended_memory.h"
#include "resident/placement/body_mapping.h"
#include "platform/platform.h"
#include "resident/placement/placement.h"
#include "resident/resident.h"

extern "C" {
// xms_stretch.S.
extern uint16_t XmsStretchHandle, XmsBodyAt, XmsNearCodeAt, XmsFarCodeAt, XmsKeptCount, FirstMemoryBlock;
extern uint16_t XmsKept[MaxKeptPointers];
extern uint8_t XmsReleasePending;
// crt0.S: the segments the far calls go to and come back to.
extern uint16_t NearCodeSegment, FarCodeSegment;
// xms_entry.S: the hook, where the driver's own code goes on, the entry's
// own first bytes and whether our jump is there.
void XmsHook();
extern FarPtr XmsDriverCode;
extern uint8_t XmsDriverEntry[5], XmsEntryHooked;
// rt/com.ld.
extern char __xms_kernel_end[], __bss_end[], __farcode_size[], __body_paragraphs[];
}

namespace {
constexpr uint8_t EntryBytes = 5;   // the short jump and three NOPs
constexpr uint8_t FarJump = 0xEA, ShortJump = 0xEB;


// Function 0Bh for start-up's moves: `bytes` (even) from conventional
// memory at `from` to the body's block at `to`.
INIT_CODE bool MoveIntoBody(uint16_t to, FarPtr from, uint16_t bytes)
{
    struct __attribute__((packed)) {
        uint32_t length;
        uint16_t fromHandle;
        uint32_t from;
        uint16_t toHandle;
        uint32_t to;
    } record{bytes, 0, from.DoubleWord(), XmsBodyHandle, to};
    uint16_t ax = 0x0B00;
    asm volatile("lcallw *%[entry]" : "+a"(ax) : "S"(&record), [entry] "m"(XmsEntry) : "bx", "dx", "memory", "cc");
    return ax == 1;
}

void FreeHandle(uint16_t& handle)
{
    uint16_t dx = handle, bx;
    if (dx != 0) CallXms(0x0A, dx, bx);
    handle = 0;
}
} // namespace

extern "C" void FreeXmsBlocks()
{
    FreeHandle(XmsBodyHandle);
    FreeHandle(XmsStretchHandle);
}

void ReleaseXmsBody()
{
    if (XmsBodyHandle == 0) return;
    UnhookXmsEntry();
    if (XmsStretch != 0) {   // inside a pop-up: once the stretch is back
        XmsReleasePending = 1;
        return;
    }
    FreeXmsBlocks();
}

INIT_CODE void PokeXmsBodyWord(const uint16_t& field, uint16_t value)
{
    if (XmsBodyHandle == 0) return;
    MoveIntoBody(uint16_t(NearOffset(&field) - NearOffset(__xms_kernel_end)), OwnFar(&value), 2);
}

namespace {
// An XMS block of `paragraphs` (function 09h takes kilobytes); 0 when the
// driver has none.
INIT_CODE uint16_t Allocate(uint16_t paragraphs)
{
    uint16_t dx = uint16_t((paragraphs + 63) / 64), bx;
    return CallXms(0x09, dx, bx) == 1 ? dx : 0;
}

// A driver whose code lies in read-only memory (an emulator's: its entry
// leads to one instruction that does the whole call, FE 38 and a number,
// then RETF) cannot be interrupted inside a call; it needs no hook.
INIT_CODE bool DoneInOneInstruction(FarPtr code)
{
    return PeekWord(code.segment, code.offset) == 0x38FE && PeekByte(code.segment, uint16_t(code.offset + 4)) == 0xCB;
}

// The driver's entry: a short jump of at least three bytes, or another
// program's far jump in front of it. A far jump to our hook goes there, and
// the hook goes on where the entry's jump led.
INIT_CODE bool HookXmsEntry()
{
    FarPtr entry = XmsEntry;
    FarRead(XmsDriverEntry, entry.segment, entry.offset, EntryBytes);
    FarPtr code;
    if (XmsDriverEntry[0] == ShortJump && int8_t(XmsDriverEntry[1]) >= EntryBytes - 2)
        code = entry.Advance(uint16_t(2 + XmsDriverEntry[1]));
    else if (XmsDriverEntry[0] == FarJump)
        code = FarLoad<FarPtr>(entry.Advance(1));
    else
        return false;
    XmsDriverCode = code;
    uint8_t jump[EntryBytes] = {FarJump};
    FarPtr hook = OwnFar(XmsHook);
    __builtin_memcpy(jump + 1, &hook, sizeof hook);
    uint16_t flags = SaveFlagsDisable();
    FarWrite(entry.segment, entry.offset, jump, EntryBytes);
    RestoreFlags(flags);
    uint8_t back[EntryBytes];
    FarRead(back, entry.segment, entry.offset, EntryBytes);
    XmsEntryHooked = __builtin_memcmp(back, jump, EntryBytes) == 0;
    return XmsEntryHooked || DoneInOneInstruction(code);
}
} // namespace

INIT_CODE bool PlaceBodyInExtendedMemory()
{
    if (DosVersion < 0x0300 || !FindXmsDriver() || NearOffset(__body_paragraphs) >= 0x1000) return false;
    uint16_t paragraphs = NearOffset(__body_paragraphs);
    XmsBodyHandle = Allocate(paragraphs);
    XmsStretchHandle = Allocate(paragraphs);
    uint16_t own = OwnSegment(), nearBytes = uint16_t(NearOffset(__bss_end) - NearOffset(__xms_kernel_end));
    uint16_t farBytes = uint16_t((NearOffset(__farcode_size) + 1) & ~1u);
    if (XmsBodyHandle == 0 || XmsStretchHandle == 0 || !MoveIntoBody(0, FarPtr(own, NearOffset(__xms_kernel_end)), nearBytes) ||
        !MoveIntoBody(nearBytes, FarPtr(FarCodeSegment, NearOffset(__farcode_offset)), farBytes) || !HookXmsEntry()) {
        FreeXmsBlocks();
        return false;
    }
    XmsNearCodeAt = NearOffset(&NearCodeSegment);
    XmsFarCodeAt = NearOffset(&FarCodeSegment);
    XmsKeptCount = KeptPointerOffsets(XmsKept);
    XmsBodyAt = own;
    BodyPlace = BodyAway::Xms;
    Regs r;   // DOS's first memory block: the word in front of its list of lists
    InitRegs(r);
    r.ah = 0x52;
    intcall(0x21, r, &r);
    FirstMemoryBlock = PeekWord(r.es, uint16_t(r.bx - 2));
    return true;
}

INIT_CODE void PointXmsEntryAt(uint16_t kernel)
{
    if (XmsEntryHooked) PokeWord(XmsEntry.segment, uint16_t(XmsEntry.offset + 3), kernel);
}
