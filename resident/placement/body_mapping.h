// Where the body is while the program is resident, and bringing it in for
// a pop-up: the pop-up switch (popup_switch.S) calls MapBodyIn and
// RestoreInterruptedMapping, whichever tier the body went to.
#pragma once
#include <cstdint>

enum class BodyAway : uint8_t {
    Here = 0,   // in the kernel's segment: nothing to bring in
    Ems = 1,    // in expanded memory pages, mapped into the page frame
    Hma = 2,    // in the high memory area, reached with A20 on
};

extern "C" {
// Where the body went at start-up (rt/far_code_down.S reads it too: the far
// code moves down behind .bss only while it is here).
extern BodyAway BodyPlace;

// Start of a pop-up, on the kernel's stack: the body brought in. False
// when it cannot be (the driver refused, or A20 would not switch): a short
// low beep, and the interrupted program's memory as it was.
bool MapBodyIn();
// End of a pop-up (its procedure returned, or EmergencyReturn): what the
// interrupted program had there put back exactly.
void RestoreInterruptedMapping();
}

// Start-up: a variable of the body's copy wherever it went (the kernel's
// segment, once the kernel moves after the body).
void PokeBodyWord(const uint16_t& field, uint16_t value);
// Unloading, or an exit after the placement: the body's memory goes back.
void ReleaseBody();
