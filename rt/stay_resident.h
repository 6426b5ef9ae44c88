// Going resident in this program's memory layout (rt/com.ld).
#pragma once
#include <cstdint>
#include "platform/stack_args.h"

// DOS function 31h with the far code moved down behind .bss first, so that
// the kept memory ends with it. `armed` (a byte of the image; may be null)
// is set to 1 with interrupts off right before the call, when no frame of
// the program's start-up is needed any more. Does not return.
extern "C" [[noreturn]] STACK_ARGS void StayResident(uint16_t paragraphs, uint8_t exitCode, uint8_t* armed);
