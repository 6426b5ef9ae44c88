// Which far pointers follow the resident image when it moves into an upper
// memory block: those into the bytes copied, and no others.
#include <gtest/gtest.h>
#include "resident/placement/image_move.h"
#include "tests/unit/far_memory.h"

namespace {
// An image loaded high at D001h, right below an EMS frame at E000h: its
// 64 KiB segment reaches into the frame, where the body's copy lives under
// a segment of its own. Only the kernel (1A2h paragraphs) moves, to C801h.
constexpr ImageMove KernelMove{0xD001, 0xC801, 0x1A20};

TEST(ImageMove, PointersIntoTheCopiedBytesFollowTheImage)
{
    struct Case {
        FarPtr before, after;
        const char* what;
    } cases[] = {
        {FarPtr(0xD001, 0x0100), FarPtr(0xC801, 0x0100), "a handler of the kernel"},
        {FarPtr(0xD001, 0x1A1F), FarPtr(0xC801, 0x1A1F), "the kernel's last byte"},
        {FarPtr(0xD0E5, 0x0012), FarPtr(0xC8E5, 0x0012), "67h's entry, under a segment of its own"},
        {FarPtr(0xD001, 0x1A20), FarPtr(0xD001, 0x1A20), "the first byte past the kernel"},
        {FarPtr(0xDE5E, 0x1A20), FarPtr(0xDE5E, 0x1A20), "the body's pop-up procedure in the frame"},
        {FarPtr(0xD000, 0x000F), FarPtr(0xD000, 0x000F), "the block header below the PSP"},
        {FarPtr(0xF000, 0xFF53), FarPtr(0xF000, 0xFF53), "the BIOS's dummy handler"},
        {FarPtr{}, FarPtr{}, "nil"},
    };
    for (const Case& c : cases) EXPECT_EQ(KernelMove.Moved(c.before), c.after) << c.what;
}

// The whole image moving: its far code, behind .bss, moves with it.
TEST(ImageMove, TheWholeImageTakesItsFarCode)
{
    constexpr ImageMove whole{0x0198, 0xD001, 0xE400};
    EXPECT_EQ(whole.Moved(FarPtr(0x0198 + 0x07F5, 0x1234)), FarPtr(0xD001 + 0x07F5, 0x1234));
    EXPECT_EQ(whole.Moved(FarPtr(0x0198 + 0x0E40, 0)), FarPtr(0x0198 + 0x0E40, 0));
}
} // namespace
