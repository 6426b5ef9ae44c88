// The module list: a chain of 18-byte records shared by every resident
// program of this kind. The newest registered program answers the query
// through interrupt 16h; its record is the head.
#pragma once
#include <cstddef>
#include <cstdint>
#include "base/counted_string.h"
#include "platform/far_pointer.h"
#include "resident/layout.h"

#pragma pack(push, 1)
struct ModuleRecord {
    FarPtr IdString;      // far pointer to the module's ID, a counted string
    uint16_t FormatWord;  // always 0400h
    FarPtr Entry;         // request entry; an IRET byte for a module without one
    FarPtr Next;          // the record registered before this one
    FarPtr Prev;          // the record registered after this one
};
#pragma pack(pop)
static_assert(sizeof(ModuleRecord) == 18, "the shared record format is 18 bytes");

// This program's record and its flag (1 while linked into the chain); the
// keyboard-service handler answers queries from them.
extern "C" ModuleRecord OwnModule;
extern "C" uint8_t ModuleRegistered;

// "ORBSr": this program's identification.
extern const ShortString<5> ResidentId;

FarPtr ModuleListHead();
FarPtr FindModule(TextView id);
bool IsModuleResident(TextView id);
// `id` points at the length byte of a counted string that lives as long as
// the program: the record keeps a pointer to it, not a copy.
void RegisterModuleId(const uint8_t* id, FarPtr entry);
template <unsigned N>
void RegisterModule(const ShortString<N>& id, FarPtr entry) { RegisterModuleId(&id.length, entry); }
void UnregisterModule();
// Our record has moved to `record` (the image went to upper memory): the
// record registered before ours points to it there.
void RelinkModule(FarPtr record);
