// The guest's timer as the BIOS counts it: the tick count at 0040:006C,
// read from the emulator's own memory while it runs.
//
// DOSBox and DOSBox-X keep the guest's memory as one block of their heap
// (DOSBox-X inside its WebAssembly memory); neither tells where. The block
// is found once by the BIOS data area at its offset 400h: 640 KB of
// conventional memory, the 80-column text mode 3 on a colour CRTC at 3D4h,
// a tick count below one day. Then the count is read through
// /proc/PID/mem, as a debugger reads a child's memory; nothing inside the
// emulator changes, and the guest's vectors and memory are as the program
// left them.
#pragma once
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace dosbox {

class GuestClock {
public:
    GuestClock() = default;
    GuestClock(const GuestClock&) = delete;
    GuestClock& operator=(const GuestClock&) = delete;
    ~GuestClock() { Close(); }

    // Finds the BIOS data area in the memory of process `pid` (the guest
    // must be in text mode 3, as at the DOS prompt).
    bool Find(pid_t pid, std::string* error);
    bool Found() const { return fd_ >= 0; }
    // The BIOS tick count now (18.2 a second, 0 again at midnight).
    bool Ticks(uint32_t* ticks, std::string* error);
    // The text rows the video BIOS set up (0040:0084 plus one).
    bool TextRows(int* rows, std::string* error);
    void Close();

private:
    bool ScanRegion(uint64_t start, uint64_t end);
    bool ReadBda(uint8_t* b, std::string* error);

    int fd_ = -1;
    uint64_t bda_ = 0;   // the address of 0040:0000 in the emulator's memory
};

// Ticks between two readings of the BIOS count.
inline uint32_t TicksSince(uint32_t start, uint32_t now) { return now >= start ? now - start : now; }

} // namespace dosbox
