// Where the resident image goes: the tier policy, in one place.
//
// Best first, from the tier the user allows (/M1 to /M4) down:
//   1  the body in expanded memory, the kernel moved into an upper block;
//   2  the body in expanded memory, the kernel left in conventional memory;
//   3  the whole image moved into an upper block;
//   4  the whole image left in conventional memory, which always works.
// The body goes to expanded memory once (tiers 1 and 2 share it): after
// that only the kernel's paragraphs stay, and an upper block that cannot
// be had leaves the kernel where it is (tier 2). Without expanded memory
// the next try is the whole image in an upper block (tier 3).
#include "platform/platform.h"
#include "resident/placement/expanded_memory.h"
#include "resident/placement/extended_memory.h"
#include "resident/placement/placement.h"

// rt/com.ld: the kernel's size in paragraphs from the PSP.
extern "C" char __kernel_paragraphs[], __xms_kernel_paragraphs[];

namespace {
constexpr bool Allows(MemoryTier highest, MemoryTier tier) { return uint8_t(highest) <= uint8_t(tier); }

// The image of `paragraphs` into an upper block, if the machine has one.
INIT_CODE bool MoveIntoUpperBlock(uint16_t paragraphs)
{
    UpperBlock block;
    if (!TakeUpperBlock(paragraphs, block)) return false;
    MoveResidentImage(block, paragraphs);
    return true;
}
} // namespace

INIT_CODE MemoryTier PlaceResident(MemoryTier highest, uint16_t& paragraphs)
{
    if (Allows(highest, MemoryTier::EmsConventional) && PlaceBodyInExpandedMemory()) {
        paragraphs = NearOffset(__kernel_paragraphs);   // only the kernel stays
        if (Allows(highest, MemoryTier::EmsUpper) && MoveIntoUpperBlock(paragraphs)) return MemoryTier::EmsUpper;
        return MemoryTier::EmsConventional;
    }
    if (Allows(highest, MemoryTier::Xms) && PlaceBodyInExtendedMemory()) {
        paragraphs = NearOffset(__xms_kernel_paragraphs);   // the kernel with its part for this tier
        if (MoveIntoUpperBlock(paragraphs)) PointXmsEntryAt(MovedSegment);
        return MemoryTier::Xms;
    }
    if (Allows(highest, MemoryTier::Upper) && MoveIntoUpperBlock(paragraphs)) return MemoryTier::Upper;
    return MemoryTier::Conventional;
}
