// The resident manager's life cycle: start-up step, resident size, going
// resident, unloading from inside a pop-up, and the exit step.
#pragma once
#include <cstdint>
#include "resident/module_list.h"
#include "resident/popup_table.h"
#include "resident/vector_table.h"

extern "C" uint8_t ResidentFlag;
extern uint16_t StartStackSegment;

void InitResidentManager();
uint16_t ResidentParagraphs();
bool GoResident(uint16_t paragraphs, uint8_t exitCode);
bool UnloadResident();
void ResidentExit();

// Hooks every handler of the resident manager (once).
void InstallHandlers();
void HookOrHalt(uint8_t vector, uint8_t slot, FarPtr handler);

// SavedRegisters: what the context switch pushed on the interrupted
// program's stack, lowest address first.
#pragma pack(push, 1)
struct SavedRegisters {
    uint16_t AX, BX, CX, DX, BP, SI, DI, DS, ES, Flags;
};
#pragma pack(pop)
static_assert(sizeof(SavedRegisters) == 20, "ten words");

struct ResumePoint {
    uint16_t ss, sp, ip;
};
extern "C" ResumePoint ResumeContext;

// Handlers.S: leaves a running pop-up for the interrupted program.
extern "C" [[noreturn]] void EmergencyReturn();
