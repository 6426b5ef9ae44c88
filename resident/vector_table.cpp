// Hooking through numbered slots. DOS functions 35h and 25h read and set the
// vectors, so that DOS keeps any bookkeeping it has of them.
#include "resident/vector_table.h"
#include "platform/exit.h"
#include "platform/platform.h"

VectorEntry VectorTable[VectorSlots];

FarPtr GetVector(uint8_t vector)
{
    Regs r;
    InitRegs(r);
    r.ah = 0x35;
    r.al = vector;
    intcall(0x21, r, &r);
    return FarPtr(r.es, r.bx);
}

void SetVector(uint8_t vector, FarPtr handler)
{
    Regs r;
    InitRegs(r);
    r.ah = 0x25;
    r.al = vector;
    r.ds = handler.segment;
    r.dx = handler.offset;
    intcall(0x21, r, nullptr);
}

INIT_CODE void InitVectorTable()
{
    __builtin_memset(VectorTable, 0, sizeof VectorTable);
    AddExitStep(VectorTableExit);
}

static VectorEntry* Slot(uint8_t slot)
{
    if (slot < 1 || slot > VectorSlots) return nullptr;
    return &VectorTable[slot - 1];
}

INIT_CODE bool HookVector(uint8_t vector, uint8_t slot, FarPtr handler)
{
    VectorEntry* e = Slot(slot);
    if (!e || e->InUse) return false;
    e->VectorNumber = vector;
    e->SavedVector = GetVector(vector);
    SetVector(vector, handler);
    e->Handler = handler;
    e->InUse = 1;
    return true;
}

void UnhookVector(uint8_t slot)
{
    VectorEntry* e = Slot(slot);
    if (!e || !e->InUse) return;
    SetVector(e->VectorNumber, e->SavedVector);
    e->InUse = 0;
    e->SavedVector = FarPtr{};
}

void UnhookAllVectors()
{
    for (uint8_t slot = VectorSlots; slot >= 1; --slot) UnhookVector(slot);
}

// The chain has already taken this step off before running it.
void VectorTableExit() { UnhookAllVectors(); }
