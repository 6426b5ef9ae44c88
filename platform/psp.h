// The program segment prefix that DOS puts at offset 0 of a program's
// segment: the fields this program reads or writes, at their offsets (the
// static_asserts hold them there). The C++ code reads and writes one field
// of a PSP with PSP_GET and PSP_SET; the assembly takes the numbers the
// build writes from this declaration into the generated
// platform/asm_offsets.h (platform/dos/asm_offsets.cpp).
#pragma once
#include <cstddef>
#include <cstdint>
#include "platform/far_pointer.h"

#pragma pack(push, 1)
struct ProgramSegmentPrefix {
    uint8_t reserved00[2];       // 00h: INT 20h
    uint16_t MemoryTop;          // 02h: the first segment past the program's memory block
    uint8_t reserved04[0x18 - 0x04];
    uint8_t Handles[20];         // 18h: the handle table kept in the PSP itself (DOS 2)
    uint16_t Environment;        // 2Ch: segment of the program's environment block; 0 once freed
    uint8_t reserved2e[0x34 - 0x2E];
    FarPtr HandleTable;          // 34h (DOS 3 and later): the process's handle table
    uint8_t reserved38[0x80 - 0x38];
    uint8_t CommandTailLength;   // 80h: how many characters follow the program's name
    uint8_t CommandTail[127];    // 81h: they, and a CR
};
#pragma pack(pop)
static_assert(sizeof(ProgramSegmentPrefix) == 0x100, "the PSP is 256 bytes");
static_assert(offsetof(ProgramSegmentPrefix, MemoryTop) == 0x02 && offsetof(ProgramSegmentPrefix, Handles) == 0x18 &&
                  offsetof(ProgramSegmentPrefix, Environment) == 0x2C &&
                  offsetof(ProgramSegmentPrefix, HandleTable) == 0x34 &&
                  offsetof(ProgramSegmentPrefix, CommandTailLength) == 0x80 &&
                  offsetof(ProgramSegmentPrefix, CommandTail) == 0x81,
              "DOS keeps each field at its offset");

// A handle table entry not in use.
constexpr uint8_t PspHandleFree = 0xFF;

// One field of the PSP at segment `psp`: PSP_GET(psp, Environment),
// PSP_SET(psp, Environment, 0), PSP_GET_AT(psp, CommandTail, i); PSP_FIELD
// is its far address.
#define PSP_FIELD(psp, field) FAR_FIELD(FarPtr(psp, 0), ProgramSegmentPrefix, field)
#define PSP_GET(psp, field) FAR_GET(FarPtr(psp, 0), ProgramSegmentPrefix, field)
#define PSP_SET(psp, field, value) FAR_SET(FarPtr(psp, 0), ProgramSegmentPrefix, field, value)
#define PSP_GET_AT(psp, array, i) FAR_GET_AT(FarPtr(psp, 0), ProgramSegmentPrefix, array, i)
