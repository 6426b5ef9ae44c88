// orbis-term's keys: what the terminal sends, as PC keys, and the queue
// that hands them to the emulated PC as fast as its BIOS keyboard buffer
// takes them.
#pragma once
#include <cstdint>
#include <deque>
#include "emu/pc.h"
#include "emu/scenario/keys.h"

namespace term {

constexpr int LeaveKey = 0x1D;   // Ctrl+]

// A curses key (and whether Esc or Meta came before it) as a PC key;
// false for one the PC has no key for. F12 is the hot key, Left Shift + C;
// every other shifted key is held with Right Shift.
bool Translate(int ch, bool alt, scenario::KeyChord& k);

// A terminal hands over a pasted line at once, and a PC's BIOS buffer
// holds 15 keys: the keys wait here and go to the PC while its buffer has
// room, each pressed and released with its modifiers, as a typist would.
// A program that reads no keys for a second gets the rest at once, and its
// BIOS beeps for what does not fit, as a PC's does.
class KeyFeed {
public:
    void Add(const scenario::KeyChord& k) { waiting_.push_back(k); }
    // Presses what the PC has room for now.
    void Feed(emu::Pc& pc);
    size_t Waiting() const { return waiting_.size(); }

private:
    std::deque<scenario::KeyChord> waiting_;
    uint64_t fullSince_ = 0;   // the PC clock when the buffer was first found full
    bool full_ = false;
};

// Key words in the BIOS keyboard buffer (0040:001Ah to 0040:001Dh).
int KeysInBiosBuffer(const emu::Machine& m);

} // namespace term
