// The keys the pop-up types into the interrupted program: the key words a
// keyboard gives for a number's characters, and the table the feeder reads.
#include <gtest/gtest.h>
#include <string>
#include "platform/platform.h"
#include "resident/typed_keys.h"
#include "tests/unit/far_memory.h"

TEST(TypedKeys, KeyWordsOfANumbersCharacters)
{
    struct {
        char c;
        uint16_t word;
    } cases[] = {
        {'1', 0x0231}, {'9', 0x0A39}, {'0', 0x0B30}, {'-', 0x0C2D}, {'+', 0x0D2B},
        {'.', 0x342E}, {'E', 0x1245}, {'N', 0x004E}, {'\x8D', 0x008D},   // no key of its own: scan code 0
    };
    for (auto& c : cases) EXPECT_EQ(KeyWordFor(c.c), c.word) << c.c;
}

// The texts lie in the machine's memory, where the pop-up leaves them.
TEST(TypedKeys, TableReplacedCutAndCancelled)
{
    const FarPtr text(0x2000, 0x0100);
    FarWrite(0x2000, 0x0100, "12", 2);
    PrepareTypedKeysFrom(text, 2);
    TypedNext = 1;   // one key already in the BIOS buffer
    std::string longer(40, '7');
    FarWrite(0x2000, 0x0100, longer.data(), uint16_t(longer.size()));
    PrepareTypedKeysFrom(text, uint8_t(longer.size()));
    EXPECT_EQ(TypedCount, TypedKeysCapacity);
    EXPECT_EQ(TypedNext, 0);
    EXPECT_EQ(TypedKeys[TypedKeysCapacity - 1], 0x0837);
    TypedNext = 5;
    CancelTypedKeys();
    EXPECT_EQ(TypedCount, 5);   // nothing more to feed
}
