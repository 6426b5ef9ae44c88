// Where the resident image lives once the program stays resident, best
// first. The EMS tiers keep the body in expanded memory (mapped in only
// while a pop-up runs) and a small kernel in an upper memory block or in
// conventional memory; tier 3 moves the whole image into an upper memory
// block; tier 4 keeps it in conventional memory.
#pragma once
#include <cstdint>
#include "platform/far_pointer.h"

enum class MemoryTier : uint8_t {
    EmsUpper = 1,          // EMS body, kernel in an upper memory block
    EmsConventional = 2,   // EMS body, kernel in conventional memory
    Xms = 2,               // the body in XMS, brought into conventional memory for a pop-up (after the EMS body)
    Upper = 3,             // the whole image in an upper memory block
    Conventional = 4,      // the whole image in conventional memory
};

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
// EMS tiers the body goes into expanded memory and `paragraphs` comes
// back without it. Tier 4 always works: it leaves the image where it is.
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
// Copies the resident image into the block, points everything at the copy
// and makes DOS work for it; the start-up code goes on in the old copy
// until StayResident moves over (rt/stay_resident.S).
void MoveResidentImage(const UpperBlock& block, uint16_t paragraphs);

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

// The near offsets of the far pointers RelocateWhenMoved keeps (at most
// MaxKeptPointers), for a body that moves at every pop-up; their count.
constexpr uint8_t MaxKeptPointers = 4;
uint8_t KeptPointerOffsets(uint16_t* offsets);

// rt/stay_resident.S: non-zero once the image has been copied there.
extern "C" uint16_t MovedSegment;
