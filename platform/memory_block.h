// The header DOS keeps in the paragraph below each block of its memory
// chain (the memory control block): the kind of the block, its owner and
// its size, and from DOS 4 on the owner's name. The C++ code reads and
// writes one field of the header at segment `header` with MCB_GET and
// MCB_SET.
#pragma once
#include <cstddef>
#include <cstdint>
#include "platform/far_pointer.h"

#pragma pack(push, 1)
struct MemoryBlockHeader {
    uint8_t Kind;                // 'M', or 'Z' for the chain's last block
    uint16_t Owner;              // the PSP of the owner; 0 for a free block
    uint16_t Paragraphs;         // the block's size, without this header
    uint8_t reserved05[3];
    char Name[8];                // DOS 4 and later: the owner's file name, without extension
};
#pragma pack(pop)
static_assert(sizeof(MemoryBlockHeader) == 16, "a block header is one paragraph");
static_assert(offsetof(MemoryBlockHeader, Owner) == 1 && offsetof(MemoryBlockHeader, Paragraphs) == 3 &&
                  offsetof(MemoryBlockHeader, Name) == 8,
              "DOS keeps each field at its offset");

constexpr uint8_t McbKindMore = 'M', McbKindLast = 'Z';

#define MCB_FIELD(header, field) FAR_FIELD(FarPtr(header, 0), MemoryBlockHeader, field)
#define MCB_GET(header, field) FAR_GET(FarPtr(header, 0), MemoryBlockHeader, field)
#define MCB_SET(header, field, value) FAR_SET(FarPtr(header, 0), MemoryBlockHeader, field, value)
