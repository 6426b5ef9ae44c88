// The resident program's body in expanded memory. With an EMS driver (LIM
// 4.0) the far code segment (the arithmetic and the expression engine)
// goes at start-up into EMS pages of its own and leaves conventional
// memory; a pop-up maps those pages into the page frame before it runs and
// puts the interrupted program's mapping of the frame back afterwards,
// whichever way the pop-up ends.
#pragma once
#include <cstdint>

extern "C" {
// The body's EMS handle; 0 while the far code is in conventional memory.
extern uint16_t BodyHandle;

// Start of a pop-up: the interrupted program's mapping of the frame pages
// the body needs is saved (its size as the driver answered at start-up)
// and the body's pages mapped there. False when the driver refused, with a
// short low beep and the mapping as it was: then there is no pop-up. True
// at once when the body is in conventional memory.
bool MapBodyIn();
// End of a pop-up (its procedure returned, or EmergencyReturn): the saved
// mapping goes back; after unloading, the body's pages go back to the driver.
void RestoreInterruptedMapping();
}

// Start-up: moves the far code (`bytes` at `segment`:0) into EMS pages and
// makes the frame its segment. False, with nothing taken, when there is no
// LIM 4.0 driver or it refuses the pages or a mapping.
bool PlaceBodyInExpandedMemory(uint16_t segment, uint16_t bytes);
// Unloading, or an exit after the placement: the pages go back to the
// driver; inside a pop-up only once the interrupted program's mapping has.
void ReleaseBody();
