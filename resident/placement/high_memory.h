// The body in the high memory area (FFFF:0010 to FFFF:FFFF, the first
// 65,520 bytes above 1 MiB), reached with the A20 gate on. Copied there at
// start-up; a pop-up turns the gate on if the interrupted program had it
// off, and off again afterwards, so that the program finds its gate as it
// left it.
#pragma once
#include <cstdint>

// Start-up: takes the high memory area (the XMS driver's function 01h, or,
// without a driver, only when no one uses extended memory: no VDISK
// header, and the BIOS's interrupt 15h AH=88h still answers at least the
// area's 64 KB), copies the body there and points the pop-ups at it. False,
// with nothing taken and the gate as it was, otherwise.
bool PlaceBodyInHighMemory();
// A pop-up: the gate on, if it was off. False when it cannot be switched.
bool MapHmaBodyIn();
// After a pop-up: the gate off again if the pop-up found it off.
void RestoreA20();
// Start-up: a variable of the body's copy.
void PokeHmaBodyWord(const uint16_t& field, uint16_t value);
// Unloading: the area goes back to the XMS driver that gave it.
void ReleaseHmaBody();
