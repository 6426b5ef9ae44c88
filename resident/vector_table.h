// The table of interrupt vectors the program has taken over, each with the
// vector it replaced, so that everything can be put back: singly, all at
// once, or by the exit step whenever the program ends.
#pragma once
#include <cstdint>
#include "platform/far_pointer.h"

constexpr int VectorSlots = 20;

#pragma pack(push, 1)
struct VectorEntry {
    uint8_t VectorNumber;
    FarPtr SavedVector;   // found when hooking; nil after unhooking
    FarPtr Handler;       // what was installed
    uint8_t InUse;
};
#pragma pack(pop)

// Slots 1 to 20: VectorTable[slot - 1].
extern VectorEntry VectorTable[VectorSlots];

void InitVectorTable();
bool HookVector(uint8_t vector, uint8_t slot, FarPtr handler);
void UnhookVector(uint8_t slot);
void UnhookAllVectors();
void VectorTableExit();

// DOS functions 35h and 25h.
FarPtr GetVector(uint8_t vector);
void SetVector(uint8_t vector, FarPtr handler);
