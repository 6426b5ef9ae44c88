// Where the body is while no pop-up runs, and how a pop-up brings it in:
// in the kernel's segment (conventional or upper memory, nothing to do), in
// EMS pages mapped into the page frame (expanded_memory.h), or in an XMS
// block copied into a borrowed stretch of conventional memory
// (extended_memory.h).
#pragma once
#include <cstdint>
#include "platform/far_pointer.h"

extern "C" {
// Start of a pop-up, on the kernel's stack: the body brought in where the
// pop-up's procedure can run it. `registers` is the interrupted program's
// SavedRegisters on its own stack, which the body must not cover. False,
// after a short low beep, when the body cannot be brought in: then there is
// no pop-up, and everything of the interrupted program is as it was.
bool MapBodyIn(FarPtr registers);
// End of a pop-up (its procedure returned, or EmergencyReturn): what the
// interrupted program had where the body ran goes back; after an unload,
// the body's memory goes back to its driver.
void RestoreInterruptedMapping();
// refusal_beep.S: 220 Hz for 60 ms.
void RefusalBeep();
}

// The body lives outside the kernel's segment (EMS or XMS): only the kernel
// stays resident there.
bool BodyAway();
// Unloading, or an exit after the placement: the body's memory goes back
// to its driver; inside a pop-up only once the interrupted program's memory
// is back.
void ReleaseBody();
// A variable of the body's copy away from the kernel (the kernel's segment,
// when the kernel moves after the body went there).
void PokeBodyWord(const uint16_t& field, uint16_t value);
