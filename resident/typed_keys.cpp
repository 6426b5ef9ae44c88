#include "resident/typed_keys.h"

uint16_t TypedKeys[TypedKeysCapacity];
uint8_t TypedCount;
uint8_t TypedNext;

uint16_t KeyWordFor(char c)
{
    uint8_t scan = 0;
    if (c >= '1' && c <= '9') scan = uint8_t(0x02 + (c - '1'));
    else if (c == '0') scan = 0x0B;
    else if (c == '-') scan = 0x0C;
    else if (c == '+') scan = 0x0D;   // shifted =
    else if (c == '.') scan = 0x34;
    else if (c == 'E') scan = 0x12;
    return uint16_t(scan << 8 | uint8_t(c));
}

void PrepareTypedKeys(TextView text)
{
    // Nothing is fed while the table changes: the count goes last.
    TypedCount = 0;
    TypedNext = 0;
    uint8_t n = text.length < TypedKeysCapacity ? text.length : TypedKeysCapacity;
    for (uint8_t i = 0; i < n; ++i) TypedKeys[i] = KeyWordFor(text.chars[i]);
    TypedCount = n;
}

void CancelTypedKeys() { TypedCount = TypedNext; }
