// The resident manager's life cycle: start-up step, resident size, going
// resident, unloading from inside a pop-up, and the exit step.
#pragma once
#include <cstddef>
#include <cstdint>
#include "resident/layout.h"
#include "resident/module_list.h"
#include "resident/placement/placement.h"
#include "resident/popup_table.h"
#include "resident/vector_table.h"

extern "C" uint8_t ResidentFlag;

void InitResidentManager();
uint16_t ResidentParagraphs();
// `highest`: the best placement allowed (resident/placement/placement.h);
// by default every one is tried. Does not come back when it succeeds, so
// it returns only false: a conflicting timer handler left unadjusted, or
// `paragraphs` outside what the program needs and has. Its caller goes on
// to the failure message in any case.
bool GoResident(uint16_t paragraphs, uint8_t exitCode, MemoryTier highest = MemoryTier::Ems);
bool UnloadResident();
// The end of an unload put off to DOS's idle call (Request.UnloadDeferred):
// true when the copy's memory went back.
bool FinishDeferredUnload();
// The vector-table slot of DOS's idle call, the hook that finishes such an
// unload.
constexpr uint8_t IdleSlot = 11;
void ResidentExit();

// ORBISTRAND /U: the resident copy asked to unload itself (remote_unload.cpp).
enum class RemoteUnload : uint8_t {
    Done,          // unhooked, out of the module list, its memory freed
    NotResident,   // no copy answers the module-list query
    Refused,       // a later program holds one of its vectors
    Busy,          // a pop-up of it is starting or running
};
RemoteUnload UnloadResidentCopy();
// ORBISTRAND /S: where the resident copy went, as it answers
// (remote_status.cpp); false when no copy is resident or none answers.
struct ResidentStatus {
    uint8_t Tier;   // MemoryTier
    bool KernelInUpper;
    uint16_t ConventionalBytes, UpperBytes;   // less than 64 KB in every tier
};
bool AskResidentStatus(ResidentStatus& status);
// The request entry of this program's module record (unload_request.S).
extern "C" void UnloadRequestEntry();

// Hooks every handler of the resident manager (once).
void InstallHandlers();
void HookOrHalt(uint8_t vector, uint8_t slot, FarPtr handler);
// Interrupt 67h's busy wrapper, with the manager's name at offset 0Ah of
// its segment: only while the body lives in expanded memory, whose pop-ups
// call the manager. Anywhere else vector 67h stays as it was found, so
// that programs find the EMS (or none) they would find without us.
void HookExpandedMemoryService();
void UnhookExpandedMemoryService();

// SavedRegisters: what the context switch pushed on the interrupted
// program's stack, lowest address first. Flags is the program's own flags
// word from its interrupt frame; a pop-up procedure that changes any word
// gives the program that value when it resumes.
// (popup_switch.S reads them at the offsets of asm_offsets.cpp.)
#pragma pack(push, 1)
struct SavedRegisters {
    uint16_t AX, BX, CX, DX, BP, SI, DI, DS, ES, Flags;
};

// Everything StartPopup pushes on the interrupted program's stack, below
// its interrupt frame, lowest address first: SavedRegisters, then the 386
// state that its words do not hold.
struct PopupFrame {
    SavedRegisters Saved;
    uint32_t EDI, ESI, EBP, ESP, EBX, EDX, ECX, EAX;   // PUSHAD's block
    uint32_t EFLAGS;
    uint16_t GS, FS;
    uint16_t IP, CS, FLAGS;   // the interrupt frame
};
#pragma pack(pop)

// popup_switch.S: leaves a running pop-up for the interrupted program, on
// the kernel's stack where the innermost EnterBody left it
// (KernelStackNext), as if the procedure had returned.
extern "C" [[noreturn]] void EmergencyReturn();
