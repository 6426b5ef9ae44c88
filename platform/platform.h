// The machine primitives the rest of the program stands on. One interface,
// two implementations: platform/dos (real mode, the hardware and the real
// BIOS and DOS services) and emu/host (the emulated machine of emu/, for
// the host build and its tests).
#pragma once
#include <cstdint>
#include "platform/regs.h"
#include "platform/stack_args.h"

// Start-up-only code and constant data: linked behind the resident part of
// the .COM, so they are given back to DOS when the program stays resident.
#if ORBIS_DOS
#define INIT_CODE __attribute__((section(".init.text"), noinline))
#define INIT_DATA __attribute__((section(".init.rodata")))
#else
#define INIT_CODE
#define INIT_DATA
#endif

// A clean register block (all zero, DS and ES at our own segment).
void InitRegs(Regs& r);

// Calls interrupt `vector` with the registers of `in`; the registers the
// service returns land in `out` (may be null). `in` and `out` may be the same.
extern "C" STACK_ARGS void intcall(uint8_t vector, const Regs& in, Regs* out);

// Far memory by segment:offset.
uint8_t PeekByte(uint16_t seg, uint16_t off);
uint16_t PeekWord(uint16_t seg, uint16_t off);
void PokeByte(uint16_t seg, uint16_t off, uint8_t v);
void PokeWord(uint16_t seg, uint16_t off, uint16_t v);
void FarRead(void* dst, uint16_t seg, uint16_t off, uint16_t n);
void FarWrite(uint16_t seg, uint16_t off, const void* src, uint16_t n);
// Within far memory; the ranges may overlap.
void FarMove(uint16_t dseg, uint16_t doff, uint16_t sseg, uint16_t soff, uint16_t n);

// I/O ports.
uint8_t InPort(uint16_t port);
void OutPort(uint16_t port, uint8_t v);

// The interrupt flag. SaveFlagsDisable returns the flags as they were.
void DisableInterrupts();
void EnableInterrupts();
uint16_t SaveFlagsDisable();
void RestoreFlags(uint16_t flags);

// Our own segment (CS = DS = ES = SS in the .COM) and the offset of a near
// object in it, for services that take a far pointer to our data.
uint16_t OwnSegment();
uint16_t NearOffset(const void* p);

// Ends the process with an exit code (DOS function 4Ch). Does not return.
[[noreturn]] void TerminateProcess(uint8_t code);
