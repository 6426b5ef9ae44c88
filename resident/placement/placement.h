// Where the resident image lives once the program stays resident, best
// first. The first tiers keep the body away from DOS memory (in EMS pages
// mapped in only while a pop-up runs, or in the high memory area, reached
// with A20 on while a pop-up runs) and only the small kernel below 1 MB, in
// an upper memory block when one is free; then the whole image goes into an
// upper memory block, and last it stays in conventional memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include "platform/far_pointer.h"
#include "platform/platform.h"

enum class MemoryTier : uint8_t {
    Ems = 1,            // the body in EMS pages
    Hma = 2,            // the body in the high memory area
    Xms = 3,            // the body in an extended memory block
    Upper = 4,          // the whole image in an upper memory block
    Conventional = 5,   // the whole image in conventional memory
};

// Where the image went, for the status a second start asks for: the tier,
// and the paragraphs kept below 640 KB and in upper memory (block headers
// included, as DOS's chain counts them).
struct PlacedImage {
    MemoryTier Tier;
    uint8_t KernelInUpper;   // 1 when the kernel (or the whole image) is in an upper block
    uint16_t ConventionalParagraphs;
    uint16_t UpperParagraphs;
};
extern "C" PlacedImage Placed;
// resident/unload_request.S answers with its words as they lie.
static_assert(offsetof(PlacedImage, ConventionalParagraphs) == 2 && offsetof(PlacedImage, UpperParagraphs) == 4,
              "the status answer reads PlacedImage word by word");

// An upper memory block taken for the resident image: the PSP made there,
// and how to give the block back.
struct UpperBlock {
    uint16_t segment;   // the block (DOS: its first paragraph; XMS: the driver's segment)
    uint16_t psp;       // where the image's PSP goes: the block, or behind a header of our own
    bool fromXms;
};

// The resident copy's block when it came from the XMS driver, for
// unloading; 0 otherwise (conventional memory, or a block from DOS, which
// begins with the PSP).
extern uint16_t XmsBlockSegment;
extern FarPtr XmsEntry;
// Interrupt 2Fh's answer (4300h, 4310h): an XMS driver is there, its entry
// in XmsEntry.
bool FindXmsDriver();
// A call of the driver's entry: the function in AH, DX and BX in and out;
// the answer is AX (1: done).
uint16_t CallXms(uint8_t function, uint16_t& dx, uint16_t& bx);

// Tries the tiers from `highest` down and places the image (`paragraphs`
// from the PSP) in the first the machine has; returns that tier. In the
// tiers that put the body away `paragraphs` comes back without it, and the
// kernel goes into an upper block when one is free. The last tier always
// works: it leaves the image where it is.
// Runs at the very end of start-up, with every vector hooked and the
// pop-up defined.
MemoryTier PlaceResident(MemoryTier highest, uint16_t& paragraphs);

// An upper memory block of at least `paragraphs` for the image, PSP
// included: DOS's upper memory (DOS 5 and later, link and strategy put back
// as they were), else the XMS driver's. False when none fits.
bool TakeUpperBlock(uint16_t paragraphs, UpperBlock& block);
// Gives a DOS memory block back (function 49h).
void FreeBlock(uint16_t segment);
// Gives a block of the XMS driver's back (function 11h). A block from DOS
// goes back as any: function 49h.
void ReleaseXmsBlock(uint16_t segment);
// The XMS driver (2Fh 4300h, 4310h): false when there is none; XmsEntry
// then stays nil.
bool FindXmsDriver();
// A call of the driver's entry, the function in AH: its AX (1 is success),
// and DX and BX as it answered.
uint16_t CallXms(uint8_t function, uint16_t& dx, uint16_t& bx);
// Copies the resident image into the block, points everything at the copy
// and makes DOS work for it; the start-up code goes on in the old copy
// until StayResident moves over (rt/stay_resident.S).
void MoveResidentImage(const UpperBlock& block, uint16_t paragraphs);

// Start-up: a copy of the body at `a` holds what the image at `b` does, at
// a byte every 512 and the last.
bool SameBytes(FarPtr a, FarPtr b, uint16_t bytes);

// A far pointer into our own segment that some other part keeps (the
// shell's screen-save references): moving the image moves it along.
void RelocateWhenMoved(FarPtr* pointer);

// The body's copy in expanded memory at segment `body` (mapped in): the far
// pointers it keeps into itself (RelocateWhenMoved) and its far calls'
// segments (`farCode`: the far code's) are set for it there.
void RelocateBody(uint16_t body, uint16_t farCode);
// The pop-ups' procedures and stacks, all of the body, point into its copy
// at `body`.
void PointPopupsAtBody(uint16_t body);

// rt/com.ld links the far code at offset __farcode_offset of its segment
// (above the body's near part, so that segment FFFFh reaches it in the high
// memory area). The segment of the far calls for far code whose first byte
// lies at `linear`, and the paragraph of that first byte for a segment.
extern "C" char __farcode_offset[];
inline uint16_t FarCodeSegmentAt(uint32_t linear) { return uint16_t((linear - NearOffset(__farcode_offset)) >> 4); }
inline uint16_t FarCodeFirstParagraph(uint16_t farCodeSegment)
{
    return uint16_t(farCodeSegment + NearOffset(__farcode_offset) / 16);
}
// The near offsets of the far pointers RelocateWhenMoved keeps (at most
// MaxKeptPointers), for a body that moves at every pop-up; their count.
constexpr uint8_t MaxKeptPointers = 4;
uint8_t KeptPointerOffsets(uint16_t* offsets);

// rt/stay_resident.S: non-zero once the image has been copied there.
extern "C" uint16_t MovedSegment;
