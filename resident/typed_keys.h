// Keys typed into the interrupted program: the pop-up leaves a text that
// the program then reads as if it had been typed. The keys go into the
// BIOS keyboard buffer (0040:001A head, 001C tail, the ring between the
// offsets at 0040:0080 and 0040:0082; 15 keys), as many as fit when the
// pop-up closes and the rest in pieces, each time the program calls the
// keyboard service (interrupt 16h, whose hook feeds the buffer first). DOS
// reads the console through interrupt 16h too.
#pragma once
#include <cstdint>
#include "platform/far_pointer.h"

constexpr uint8_t TypedKeysCapacity = 32;

extern "C" {
extern uint16_t TypedKeys[TypedKeysCapacity];   // key words, in order
extern uint8_t TypedCount;                      // how many TypedKeys holds
extern uint8_t TypedNext;                       // the first not yet in the BIOS buffer

// typed_keys.S: as many waiting keys into the BIOS buffer as it has room
// for (called from C++; the keyboard-service hook calls it too).
void FeedTypedKeysNow();
}

// The key word a keyboard gives for a character: the scan code of its key
// on the US layout in the high byte (the digits, point, signs and E of a
// number), 0 for any other character.
uint16_t KeyWordFor(char c);

// The key words of the `length` characters at `chars` replace whatever was
// still waiting; a text longer than TypedKeysCapacity is cut. The text is
// given by its far address: the pop-up's data may lie in a segment of its
// own (resident/body_gate.S).
void PrepareTypedKeysFrom(FarPtr chars, uint8_t length);
// Drops the keys not yet in the BIOS buffer.
void CancelTypedKeys();
