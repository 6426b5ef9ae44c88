// Where the body is while no pop-up runs, and how a pop-up brings it in: in
// the kernel's segment (conventional or upper memory, nothing to do), in EMS
// pages mapped into the page frame (expanded_memory.h), in the high memory
// area reached with A20 on (high_memory.h), or in an XMS block copied into a
// borrowed stretch of conventional memory (extended_memory.h). The pop-up
// switch (popup_switch.S) calls MapBodyIn and RestoreInterruptedMapping,
// whichever tier the body went to.
#pragma once
#include <cstdint>
#include "platform/far_pointer.h"

enum class BodyAway : uint8_t {
    Here = 0,   // in the kernel's segment: nothing to bring in
    Ems = 1,    // in expanded memory pages, mapped into the page frame
    Hma = 2,    // in the high memory area, reached with A20 on
    Xms = 3,    // in an extended memory block, copied into conventional memory
};

extern "C" {
// Where the body went at start-up (rt/far_code_down.S reads it too: the far
// code moves down behind .bss only while it is here).
extern BodyAway BodyPlace;
// The body's XMS block; 0 while the body is not in extended memory.
extern uint16_t XmsBodyHandle;

// Start of a pop-up, on the kernel's stack: the body brought in where the
// pop-up's procedure can run it. `registers` is the interrupted program's
// SavedRegisters on its own stack, which the body must not cover. False,
// after a short low beep, when the body cannot be brought in (a driver
// refused, A20 would not switch, no stretch qualifies): then there is no
// pop-up, and everything of the interrupted program is as it was.
bool MapBodyIn(FarPtr registers);
// End of a pop-up (its procedure returned, or EmergencyReturn): what the
// interrupted program had where the body ran goes back; after an unload,
// the body's memory goes back to its driver.
void RestoreInterruptedMapping();
// refusal_beep.S: 220 Hz for 60 ms.
void RefusalBeep();
}

// Start-up: a variable of the body's copy wherever it went (the kernel's
// segment, once the kernel moves after the body).
void PokeBodyWord(const uint16_t& field, uint16_t value);
// Unloading, or an exit after the placement: the body's memory goes back
// to its driver; inside a pop-up only once the interrupted program's memory
// is back.
void ReleaseBody();
