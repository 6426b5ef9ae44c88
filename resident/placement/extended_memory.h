// The resident program's body in extended memory. With an XMS driver and
// neither EMS nor the high memory area for it, the body (all but the
// kernel: the pop-up's code, data and stack, the far code of the
// arithmetic and the expression engine) goes at start-up into an XMS block
// and leaves conventional memory. A pop-up borrows a stretch of
// conventional memory of the body's size, saves it into a second block,
// copies the body in and runs it there; afterwards the body's data goes
// back to its block and the stretch is put back.
#pragma once
#include <cstdint>
#include "platform/far_pointer.h"

extern "C" {
// The body's XMS handle; 0 while the body is elsewhere.
extern uint16_t XmsBodyHandle;
// The stretch the body is in; 0 outside a pop-up.
extern uint16_t XmsStretch;

// Start of a pop-up (xms_stretch.S): a stretch chosen, saved and the body
// copied into it. False, with the stretch as it was, when none qualifies,
// the driver may be busy with the interrupted program's call, or a move
// fails.
bool MapXmsBodyIn(FarPtr registers);
// End of a pop-up: the body's data back to its block, the stretch back.
void RestoreXmsStretch();
// Both blocks back to the driver.
void FreeXmsBlocks();
}
// Start-up: the body copied into an XMS block, a second one taken for the
// stretches, the driver's entry hooked. False, with nothing taken, without
// a driver of this kind or its memory.
bool PlaceBodyInExtendedMemory();
// Unloading (xms_entry.S): the driver's entry is still ours to give back
// (another program may have put its own jump there since), and given back.
extern "C" bool XmsEntryStillOurs();
extern "C" void UnhookXmsEntry();
// The blocks back to the driver; inside a pop-up only once the stretch is back.
void ReleaseXmsBody();
void PokeXmsBodyWord(const uint16_t& field, uint16_t value);
// The kernel moved to `kernel`: the far jump in the driver's entry follows it.
void PointXmsEntryAt(uint16_t kernel);
