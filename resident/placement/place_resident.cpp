// Where the resident image goes: the tier policy, in one place.
//
// Best first, from the tier the user allows (/M1 to /M5) down:
//   1  the body in expanded memory;
//   2  the body in the high memory area;
//   3  the body in an extended memory block;
//   4  the whole image moved into an upper block;
//   5  the whole image left in conventional memory, which always works.
// Once the body has gone away only the kernel's paragraphs stay, and they
// go into an upper block when one can be had; otherwise the kernel stays
// in conventional memory.
#include "platform/platform.h"
#include "resident/placement/expanded_memory.h"
#include "resident/placement/high_memory.h"
#include "resident/placement/extended_memory.h"
#include "resident/placement/placement.h"

// rt/com.ld: the kernel's size in paragraphs from the PSP.
extern "C" char __kernel_paragraphs[], __xms_kernel_paragraphs[];

PlacedImage Placed;

namespace {
constexpr bool Allows(MemoryTier highest, MemoryTier tier) { return uint8_t(highest) <= uint8_t(tier); }

// The image of `paragraphs` into an upper block, if the machine has one.
// The figures are set before the move, which copies them along.
INIT_CODE bool MoveIntoUpperBlock(uint16_t paragraphs)
{
    UpperBlock block;
    if (!TakeUpperBlock(paragraphs, block)) return false;
    Placed.KernelInUpper = 1;
    Placed.ConventionalParagraphs = 0;
    Placed.UpperParagraphs = uint16_t(paragraphs + 1);
    MoveResidentImage(block, paragraphs);
    return true;
}

// The body went away: only the kernel stays, in an upper block if it can.
INIT_CODE MemoryTier KeepKernel(MemoryTier tier, uint16_t& paragraphs, uint16_t kernel = NearOffset(__kernel_paragraphs))
{
    paragraphs = kernel;
    Placed.Tier = tier;
    Placed.ConventionalParagraphs = uint16_t(paragraphs + 1);
    MoveIntoUpperBlock(paragraphs);
    return tier;
}
} // namespace

INIT_CODE MemoryTier PlaceResident(MemoryTier highest, uint16_t& paragraphs)
{
    if (Allows(highest, MemoryTier::Ems) && PlaceBodyInExpandedMemory()) return KeepKernel(MemoryTier::Ems, paragraphs);
    if (Allows(highest, MemoryTier::Hma) && PlaceBodyInHighMemory()) return KeepKernel(MemoryTier::Hma, paragraphs);
    if (Allows(highest, MemoryTier::Xms) && PlaceBodyInExtendedMemory()) {
        // The kernel with its part for this tier stays; the far jump in the
        // driver's entry follows it into an upper block.
        KeepKernel(MemoryTier::Xms, paragraphs, NearOffset(__xms_kernel_paragraphs));
        if (Placed.KernelInUpper) PointXmsEntryAt(MovedSegment);
        return MemoryTier::Xms;
    }
    Placed.Tier = MemoryTier::Upper;
    if (Allows(highest, MemoryTier::Upper) && MoveIntoUpperBlock(paragraphs)) return MemoryTier::Upper;
    Placed.Tier = MemoryTier::Conventional;
    Placed.ConventionalParagraphs = uint16_t(paragraphs + 1);
    return MemoryTier::Conventional;
}
