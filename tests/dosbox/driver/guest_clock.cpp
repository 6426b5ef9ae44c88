#include "tests/dosbox/driver/guest_clock.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace dosbox {
namespace {

// The BIOS data area by offset from 0040:0000.
constexpr size_t MemorySizeKb = 0x13;   // word: conventional memory in KB
constexpr size_t VideoMode = 0x49;      // byte
constexpr size_t Columns = 0x4A;        // word
constexpr size_t CrtcPort = 0x63;       // word: 3D4h on a colour adapter
constexpr size_t TickCount = 0x6C;      // dword
constexpr size_t Midnight = 0x70;       // byte: the day rolled over
constexpr size_t BdaSize = 0x100;
constexpr uint32_t TicksPerDay = 0x1800B0;

constexpr uint64_t RegionMin = 1 << 20;   // the guest's block holds at least its first megabyte
constexpr size_t ChunkSize = 4 << 20;

uint16_t Word(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Dword(const uint8_t* p) { return Word(p) | uint32_t(Word(p + 2)) << 16; }

bool LooksLikeBda(const uint8_t* b)
{
    return Word(b + MemorySizeKb) == 640 && b[VideoMode] == 3 && Word(b + Columns) == 80 &&
           Word(b + CrtcPort) == 0x3D4 && Dword(b + TickCount) < TicksPerDay && b[Midnight] <= 1;
}

} // namespace

bool GuestClock::Find(pid_t pid, std::string* error)
{
    Close();
    std::string mem = "/proc/" + std::to_string(pid) + "/mem";
    fd_ = open(mem.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        *error = "cannot read the emulator's memory (" + mem + ": " + strerror(errno) +
                 "); the driver reads the guest's tick count there";
        return false;
    }
    // Each line of maps: START-END PERMS OFFSET DEV INODE [PATH].
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range, perms;
        fields >> range >> perms;
        uint64_t start = std::stoull(range.substr(0, range.find('-')), nullptr, 16);
        uint64_t end = std::stoull(range.substr(range.find('-') + 1), nullptr, 16);
        if (perms.compare(0, 2, "rw") != 0 || end - start < RegionMin) continue;
        if (ScanRegion(start, end)) return true;
    }
    Close();
    *error = "no BIOS data area of a guest in text mode 3 in the emulator's memory";
    return false;
}

// Reads the region in chunks that overlap by a data area's size, and looks
// for the memory size word (640 = 0280h) at its place in one.
bool GuestClock::ScanRegion(uint64_t start, uint64_t end)
{
    std::vector<uint8_t> chunk(ChunkSize + BdaSize);
    for (uint64_t at = start; at < end; at += ChunkSize) {
        size_t want = size_t(std::min<uint64_t>(chunk.size(), end - at));
        ssize_t got = pread(fd_, chunk.data(), want, off_t(at));
        if (got < ssize_t(BdaSize)) continue;   // a hole in the region
        for (size_t i = 0; i + BdaSize <= size_t(got); ++i) {
            const uint8_t* hit = static_cast<const uint8_t*>(memchr(&chunk[i + MemorySizeKb], 0x80, size_t(got) - BdaSize - i + 1));
            if (!hit) break;
            i = size_t(hit - chunk.data()) - MemorySizeKb;
            if (LooksLikeBda(&chunk[i])) {
                bda_ = at + i;
                return true;
            }
        }
    }
    return false;
}

bool GuestClock::ReadBda(uint8_t* b, std::string* error)
{
    if (pread(fd_, b, BdaSize, off_t(bda_)) != ssize_t(BdaSize)) {
        *error = std::string("the emulator's memory can no longer be read: ") + strerror(errno);
        return false;
    }
    // A program may set another video mode; the memory size stays.
    if (Word(b + MemorySizeKb) != 640) {
        *error = "the guest's BIOS data area is no longer where it was found";
        return false;
    }
    return true;
}

bool GuestClock::Ticks(uint32_t* ticks, std::string* error)
{
    uint8_t b[BdaSize];
    if (!ReadBda(b, error)) return false;
    *ticks = Dword(b + TickCount);
    return true;
}

bool GuestClock::TextRows(int* rows, std::string* error)
{
    uint8_t b[BdaSize];
    if (!ReadBda(b, error)) return false;
    *rows = b[0x84] + 1;
    return true;
}

void GuestClock::Close()
{
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

} // namespace dosbox
