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
TEST(TypedKeys, TableReplacedAndCut)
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
}

// Inside a pop-up the keys it set aside for the interrupted program stay in
// front: the text goes behind them, cut to the room left, and F2's value at
// its longest fits behind a full BIOS buffer.
TEST(TypedKeys, TextBehindTheKeysSetAside)
{
    const uint16_t ahead[] = {0x2D78, 0x1579, 0x2C7A};   // x y z
    for (uint8_t i = 0; i < 3; ++i) TypedKeys[i] = ahead[i];
    HeldKeys = 3;
    PopupNesting = 1;
    const FarPtr text(0x2000, 0x0100);
    FarWrite(0x2000, 0x0100, "-1.5", 4);
    PrepareTypedKeysFrom(text, 4);
    EXPECT_EQ(TypedCount, 7);
    EXPECT_EQ(TypedNext, 0);
    const uint16_t all[] = {0x2D78, 0x1579, 0x2C7A, 0x0C2D, 0x0231, 0x342E, 0x0635};
    for (uint8_t i = 0; i < 7; ++i) EXPECT_EQ(TypedKeys[i], all[i]) << int(i);

    std::string longer(40, '7');
    FarWrite(0x2000, 0x0100, longer.data(), uint16_t(longer.size()));
    PrepareTypedKeysFrom(text, uint8_t(longer.size()));
    EXPECT_EQ(TypedCount, TypedKeysCapacity);
    EXPECT_EQ(TypedKeys[2], 0x2C7A);
    EXPECT_EQ(TypedKeys[3], 0x0837);

    HeldKeys = BiosBufferKeys;
    const std::string value = "-1.23456789012345E+0038";
    ASSERT_EQ(value.size(), LongestTypedValue);
    FarWrite(0x2000, 0x0100, value.data(), uint16_t(value.size()));
    PrepareTypedKeysFrom(text, uint8_t(value.size()));
    EXPECT_EQ(TypedCount, BiosBufferKeys + value.size());
    EXPECT_EQ(TypedKeys[TypedCount - 1], 0x0938);
    HeldKeys = 0;
    PopupNesting = 0;
}
