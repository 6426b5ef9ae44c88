// Moving the resident image into an upper memory block at the end of
// start-up. The image is position-independent within its segment (CS = DS =
// SS, every near address an offset), so a copy at another segment runs as
// it is; what names the segment itself is set right here: the two code
// segments of the far calls, the PSP and disk transfer area of the pop-up's
// DOS context, the pop-up table, the vector table and the vectors it
// hooked, the module record and the link to it in the newest other
// module's record, and the far pointers other parts asked to be kept
// (RelocateWhenMoved). The copy gets its own PSP, the old one's with the end
// of memory and the handle table pointer set to the new place, and owns
// its block. The old copy keeps running start-up meanwhile: with pop-ups
// held back, its handlers only pass every interrupt on, and DOS gives its
// memory back when StayResident has moved over (rt/stay_resident.S).
#include "platform/platform.h"
#include "platform/memory_block.h"
#include "platform/psp.h"
#include "resident/placement/body_mapping.h"
#include "resident/placement/expanded_memory.h"
#include "resident/placement/extended_memory.h"
#include "resident/handlers.h"
#include "resident/placement/image_move.h"
#include "resident/placement/placement.h"
#include "resident/resident.h"

uint16_t MovedSegment;

// crt0.S: the segments the far calls go to and come back to;
// body_gate.S: the kernel's segment, which the body calls into.
extern "C" uint16_t NearCodeSegment, FarCodeSegment, KernelSegment;
// rt/com.ld: the resident near part ends at .bss's end, the kernel at
// __kernel_end; the far code goes right behind .bss (in paragraphs from the
// PSP), __farcode_size bytes.
extern "C" char __bss_end[], __kernel_end[], __xms_kernel_end[], __farcode_keep_paragraph[], __farcode_size[];

namespace {
// Start-up-only, writable.
#define INIT_VAR __attribute__((section(".init.data")))
INIT_VAR FarPtr* keptPointers[MaxKeptPointers];
INIT_VAR uint8_t keptCount;

struct Move : ImageMove {
    INIT_CODE Move(uint16_t from, uint16_t to, uint32_t bytes) : ImageMove{from, to, bytes} {}
    // A variable of the new copy.
    INIT_CODE void Put(const uint16_t& field, uint16_t value) const { PokeWord(to, NearOffset(&field), value); }
    INIT_CODE void Relocate(const FarPtr& field) const { FarStore(FarPtr(to, NearOffset(&field)), Moved(field)); }
};

// What moves: the whole image, the far code behind .bss included, or only
// the kernel when the body has gone elsewhere.
INIT_CODE uint32_t ImageBytes()
{
    if (BodyPlace == BodyAway::Xms) return NearOffset(__xms_kernel_end);
    if (BodyPlace != BodyAway::Here) return NearOffset(__kernel_end);
    return uint32_t(NearOffset(__farcode_keep_paragraph)) * 16 + NearOffset(__farcode_size);
}

// The whole image, or only the kernel when the body has gone elsewhere
// (its copy there learns the kernel's new segment).
INIT_CODE void CopyImage(const Move& m)
{
    bool bodyHere = BodyPlace == BodyAway::Here;
    uint16_t farSize = NearOffset(__farcode_size);
    uint16_t farTo = uint16_t(m.to + NearOffset(__farcode_keep_paragraph));
    // One consistent picture of the data: no handler runs while it is taken.
    uint16_t flags = SaveFlagsDisable();
    FarMove(m.to, 0, m.from, 0, bodyHere ? NearOffset(__bss_end) : uint16_t(ImageBytes()));
    if (farSize && bodyHere) FarMove(farTo, 0, FarCodeFirstParagraph(FarCodeSegment), 0, farSize);
    RestoreFlags(flags);
    if (bodyHere) {
        m.Put(NearCodeSegment, m.to);
        m.Put(FarCodeSegment, FarCodeSegmentAt(uint32_t(farTo) * 16));
        m.Put(KernelSegment, m.to);
    } else {
        PokeBodyWord(KernelSegment, m.to);
    }
    if (EmsEntrySegment != 0) m.Put(EmsEntrySegment, m.to);   // interrupt 67h's jump to its wrapper
}

INIT_CODE void RelocateData(const Move& m)
{
    m.Put(OwnPsp, m.to);
    m.Relocate(OwnDta);
    for (const PopupSlot& slot : PopupTable) {
        m.Relocate(slot.Procedure);
        m.Relocate(slot.StackTop);
    }
    for (const VectorEntry& e : VectorTable) {
        m.Relocate(e.Handler);
        m.Relocate(e.SavedVector);
    }
    m.Relocate(OwnModule.IdString);
    m.Relocate(OwnModule.Entry);
    // The body's own: in its copy elsewhere they point there already.
    if (BodyPlace == BodyAway::Here)
        for (uint8_t i = 0; i < keptCount; ++i) m.Relocate(*keptPointers[i]);
}

// The copy's PSP: the old one's, with the end of its memory and the
// pointer to its handle table (DOS 3 and later) at the new place.
INIT_CODE void MakePsp(const Move& m, uint16_t paragraphs)
{
    PSP_SET(m.to, MemoryTop, m.to + paragraphs);
    PSP_SET(m.to, HandleTable, m.Moved(PSP_GET(m.to, HandleTable)));
}

// The block's DOS header says who owns it and, from DOS 4 on, the
// program's name (mem /c). A block from DOS has one, owned by the old PSP
// (so is a block that an XMS driver took from DOS's chain); an XMS block
// gets one in its first paragraph.
INIT_CODE void OwnBlock(const Move& m, const UpperBlock& block, uint16_t paragraphs)
{
    uint16_t header = uint16_t(m.to - 1);
    if (block.psp != block.segment) {
        MCB_SET(header, Kind, McbKindLast);
        MCB_SET(header, Paragraphs, paragraphs);
        // no name, nothing reserved
        for (uint16_t i = offsetof(MemoryBlockHeader, reserved05); i < sizeof(MemoryBlockHeader); ++i)
            PokeByte(header, i, 0);
        uint16_t dosHeader = uint16_t(block.segment - 1);
        uint8_t kind = MCB_GET(dosHeader, Kind);
        if ((kind == McbKindMore || kind == McbKindLast) && MCB_GET(dosHeader, Owner) == m.from)
            MCB_SET(dosHeader, Owner, m.to);
    }
    MCB_SET(header, Owner, m.to);
    if (DosVersion >= 0x0400) {
        FarPtr name = MCB_FIELD(header, Name), oldName = MCB_FIELD(uint16_t(m.from - 1), Name);
        FarMove(name.segment, name.offset, oldName.segment, oldName.offset, sizeof(MemoryBlockHeader::Name));
    }
}

// Every vector hooked now leads into the copy.
INIT_CODE void MoveVectors(const Move& m)
{
    for (const VectorEntry& e : VectorTable) {
        if (!e.InUse) continue;
        if (GetVector(e.VectorNumber) == e.Handler) SetVector(e.VectorNumber, m.Moved(e.Handler));
    }
}
} // namespace

INIT_CODE bool SameBytes(FarPtr a, FarPtr b, uint16_t bytes)
{
    if (bytes == 0) return true;
    bool same = FarLoad<uint8_t>(a.Advance(uint16_t(bytes - 1))) == FarLoad<uint8_t>(b.Advance(uint16_t(bytes - 1)));
    for (uint16_t i = 0; i < bytes && same; i = uint16_t(i + 512))
        same = FarLoad<uint8_t>(a.Advance(i)) == FarLoad<uint8_t>(b.Advance(i));
    return same;
}

INIT_CODE void RelocateWhenMoved(FarPtr* pointer)
{
    if (keptCount < MaxKeptPointers) keptPointers[keptCount++] = pointer;
}

INIT_CODE uint8_t KeptPointerOffsets(uint16_t* offsets)
{
    for (uint8_t i = 0; i < keptCount; ++i) offsets[i] = NearOffset(keptPointers[i]);
    return keptCount;
}

// The body's copy at `body` (mapped in): the far pointers it keeps into
// itself and the segments of its far calls.
INIT_CODE void RelocateBody(uint16_t body, uint16_t farCode)
{
    Move m{OwnSegment(), body, NearOffset(__bss_end)};
    for (uint8_t i = 0; i < keptCount; ++i) m.Relocate(*keptPointers[i]);
    m.Put(NearCodeSegment, body);
    m.Put(FarCodeSegment, farCode);
}

// Every pop-up's procedure and stack are the body's.
INIT_CODE void PointPopupsAtBody(uint16_t body)
{
    Move m{OwnSegment(), body, NearOffset(__bss_end)};
    for (PopupSlot& slot : PopupTable) {
        slot.Procedure = m.Moved(slot.Procedure);
        slot.StackTop = m.Moved(slot.StackTop);
    }
}

INIT_CODE void MoveResidentImage(const UpperBlock& block, uint16_t paragraphs)
{
    Move m{OwnSegment(), block.psp, ImageBytes()};
    uint8_t popups = Request.PopupsEnabled;
    Request.PopupsEnabled = 0;   // the copy starts with pop-ups held back too
    XmsBlockSegment = block.fromXms ? block.segment : 0;
    CopyImage(m);
    RelocateData(m);
    MakePsp(m, paragraphs);
    OwnBlock(m, block, paragraphs);
    MoveVectors(m);
    RelinkModule(m.Moved(OwnFar(&OwnModule)));
    PokeByte(m.to, NearOffset(&Request.PopupsEnabled), popups);
    MovedSegment = m.to;
}
