// Keys typed into the interrupted program: the pop-up leaves a text that
// the program then reads as if it had been typed. The keys go into the
// BIOS keyboard buffer (0040:001A head, 001C tail, the ring between the
// offsets at 0040:0080 and 0040:0082; 15 keys), as many as fit when the
// pop-up closes and the rest in pieces, each time the program calls the
// keyboard service (interrupt 16h, whose hook feeds the buffer first). DOS
// reads the console through interrupt 16h too.
//
// Keys the user typed ahead, still waiting for the interrupted program when
// the hot key comes, are that program's too: the pop-up starts with an
// empty buffer, and those keys wait in the same table, in front of the
// pop-up's text, until the pop-up ends.
#pragma once
#include <cstdint>
#include "platform/far_pointer.h"

// The BIOS buffer's 15 keys (16 places, one always free), set aside whole,
// and behind them the calculator's longest value, 23 characters
// (-1.23456789012345E+0038).
constexpr uint8_t BiosBufferKeys = 15;
constexpr uint8_t LongestTypedValue = 23;
constexpr uint8_t TypedKeysCapacity = BiosBufferKeys + LongestTypedValue;

extern "C" {
extern uint16_t TypedKeys[TypedKeysCapacity];   // key words, in order
extern uint8_t TypedCount;                      // how many TypedKeys holds
extern uint8_t TypedNext;                       // the first not yet in the BIOS buffer
// While a pop-up runs: the first HeldKeys key words of the table are the
// interrupted program's, waiting for it when the pop-up started
// (typed_keys.S: SetWaitingKeysAside when a pop-up starts sets it,
// GiveWaitingKeysBack when it ends), and nothing is fed; PopupNesting
// counts the pop-ups started and not yet ended.
extern uint8_t HeldKeys;
extern uint8_t PopupNesting;
// The BIOS buffer's tail when the hot key was accepted (hooks.S): the keys
// before it were typed for the interrupted program, the keys after it for
// the pop-up.
extern uint16_t HotKeyTail;
}

// The key word a keyboard gives for a character: the scan code of its key
// on the US layout in the high byte (the digits, point, signs and E of a
// number), 0 for any other character.
uint16_t KeyWordFor(char c);

// The key words of the `length` characters at `chars` replace whatever was
// still waiting, behind the keys a running pop-up set aside: fed with them
// when the pop-up ends. A text longer than
// the table's room is cut. The text is given by its far address: the
// pop-up's data may lie in a segment of its own (resident/body_gate.S).
void PrepareTypedKeysFrom(FarPtr chars, uint8_t length);
