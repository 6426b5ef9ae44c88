// The resident program's body in expanded memory. With an EMS driver (LIM
// 4.0) the body (all but the kernel: the pop-up's code, data and stack, the
// far code of the arithmetic and the expression engine) goes at start-up
// into EMS pages of its own and leaves conventional memory; a pop-up maps
// those pages into the page frame before it runs and puts the interrupted
// program's mapping of the frame back afterwards, whichever way the pop-up
// ends.
#pragma once
#include <cstdint>

extern "C" {
// The body's EMS handle; 0 while the body is in conventional memory.
extern uint16_t BodyHandle;
// The body's segment in expanded memory: its offsets as in the image, the
// first of them (the kernel's end) at the start of the page frame.
extern uint16_t BodySegment;

// Start of a pop-up: the interrupted program's mapping of the frame pages
// the body needs is saved (its size as the driver answered at start-up)
// and the body's pages mapped there. False when the driver refused, with
// the mapping as it was: then there is no pop-up.
bool MapEmsBodyIn();
// End of a pop-up (its procedure returned, or EmergencyReturn): the saved
// mapping goes back; after unloading, the body's pages go back to the driver.
void RestoreEmsMapping();
}

// Start-up: copies the body into EMS pages and points the pop-ups at the
// copy. False, with nothing taken, when there is no LIM 4.0 driver or it
// refuses the pages or a mapping, or the body does not fit four pages.
bool PlaceBodyInExpandedMemory();
// A variable of the body's copy in expanded memory (the kernel's segment,
// when the kernel moves after the body went there).
void PokeEmsBodyWord(const uint16_t& field, uint16_t value);
// Unloading, or an exit after the placement: the pages go back to the
// driver; inside a pop-up only once the interrupted program's mapping has.
void ReleaseEmsBody();
