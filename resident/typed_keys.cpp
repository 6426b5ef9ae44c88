#include "resident/typed_keys.h"

uint16_t TypedKeys[TypedKeysCapacity];
uint8_t TypedCount;
uint8_t TypedNext;
uint8_t HeldKeys;
uint8_t PopupNesting;
uint16_t HotKeyTail;

namespace {
// The keys of a number's characters: 1 to 9 and 0 on the top row, then -,
// + (shifted =), the point and E.
constexpr char KeyChars[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '-', '+', '.', 'E'};
constexpr uint8_t KeyScans[] = {0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x34, 0x12};
static_assert(sizeof KeyChars == sizeof KeyScans, "one scan code a character");
} // namespace

uint16_t KeyWordFor(char c)
{
    uint8_t scan = 0;
    for (uint8_t i = 0; i < sizeof KeyChars; ++i)
        if (KeyChars[i] == c) scan = KeyScans[i];
    return uint16_t(scan << 8 | uint8_t(c));
}

void PrepareTypedKeysFrom(FarPtr chars, uint8_t length)
{
    // Nothing is fed while the table changes: the count goes last (and
    // nothing at all while a pop-up runs).
    TypedCount = HeldKeys;
    TypedNext = 0;
    uint8_t room = uint8_t(TypedKeysCapacity - HeldKeys);
    uint8_t n = length < room ? length : room;
    uint16_t* to = TypedKeys + HeldKeys;
    for (uint8_t i = 0; i < n; ++i) to[i] = KeyWordFor(char(FarLoad<uint8_t>(chars.Advance(i))));
    TypedCount = uint8_t(HeldKeys + n);
}
