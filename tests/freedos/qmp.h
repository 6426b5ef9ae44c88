// A client of QEMU's machine protocol (QMP) on a Unix socket: JSON
// commands one a line, answered by a line holding "return" or "error";
// the asynchronous event lines in between are skipped.
#pragma once
#include <cstdint>
#include <string>

namespace freedos {

class Qmp {
public:
    Qmp() = default;
    Qmp(const Qmp&) = delete;
    Qmp& operator=(const Qmp&) = delete;
    ~Qmp();

    // Connects to the socket QEMU listens on (closing any earlier connection) (waiting up to `boundMs` for it
    // to appear), reads the greeting and leaves negotiation mode.
    bool Connect(const std::string& path, int boundMs, std::string* error);
    // Sends one command ({"execute": ...}) and waits for its answer, at most
    // `boundMs`; false with QEMU's error text or the reason.
    bool Execute(const std::string& command, std::string* error, int boundMs = 5000);
    // The same, keeping the answer's line.
    bool Execute(const std::string& command, std::string* answer, std::string* error, int boundMs);

    // input-send-event with one key event of a QEMU key code name.
    bool SendKey(const char* qcode, bool down, std::string* error);
    // pmemsave: `size` bytes of guest physical memory from `address` into
    // the file `path`.
    bool SavePhysical(uint32_t address, uint32_t size, const std::string& path, std::string* error);

    // screendump: the display's picture as QEMU renders it (for a text
    // mode, the VGA's cells drawn from the font in plane 2) into the PPM
    // file `path`.
    bool ScreenDump(const std::string& path, std::string* error);

    // query-blockstats: the read and write operations of every drive, added up.
    bool DiskOperations(uint64_t* count, std::string* error);

private:
    // The next line from QEMU, at most `boundMs`.
    bool ReadLine(std::string* line, int boundMs, std::string* error);

    int fd_ = -1;
    std::string buffered_;
};

} // namespace freedos
