/*
 * Drives a running QEMU over one socket, one command at a time. Connect must succeed first, as it
 * opens the socket and ends negotiation; the helpers then build a JSON line and hand it to
 * Execute, which writes it and reads lines until one is an answer. ReadLine keeps what arrives
 * beyond a line in buffered_ for the next call. Failures come back as false with the reason in
 * *error.
 */
#include "tests/freedos/qmp.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "tests/dosbox/driver/process.h"

namespace freedos {

using dosbox::NowMs;
using dosbox::SleepMs;

Qmp::~Qmp()
{
    if (fd_ >= 0) close(fd_);
}

bool Qmp::Connect(const std::string& path, int boundMs, std::string* error)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path's terminating zero must fit as well, so a path exactly as long as sun_path is
    // refused.
    if (path.size() >= sizeof addr.sun_path) {
        *error = "socket path too long: " + path;
        return false;
    }
    memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    if (fd_ >= 0) close(fd_);
    // Bytes left from an earlier connection would otherwise be read as the new one's greeting.
    buffered_.clear();
    long long deadline = NowMs() + boundMs;
    for (;;) {
        // Each try gets a fresh socket, the failed one being closed first. The deadline is checked
        // after a try, so even a bound of 0 makes one.
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) {
            *error = std::string("socket: ") + strerror(errno);
            return false;
        }
        if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) break;
        close(fd_);
        fd_ = -1;
        if (NowMs() >= deadline) {
            *error = "QEMU's QMP socket did not open within " + std::to_string(boundMs) + " ms";
            return false;
        }
        SleepMs(10);   // QEMU is still starting
    }
    std::string greeting;
    if (!ReadLine(&greeting, boundMs, error)) return false;
    if (greeting.find("\"QMP\"") == std::string::npos) {
        *error = "no QMP greeting: " + greeting;
        return false;
    }
    // QEMU takes no other command until this one has been accepted.
    return Execute("{\"execute\": \"qmp_capabilities\"}", error);
}

bool Qmp::ReadLine(std::string* line, int boundMs, std::string* error)
{
    long long deadline = NowMs() + boundMs;
    for (;;) {
        // One read may bring several lines or part of one, so the buffer is searched before
        // waiting for more.
        size_t nl = buffered_.find('\n');
        if (nl != std::string::npos) {
            *line = buffered_.substr(0, nl);
            buffered_.erase(0, nl + 1);
            return true;
        }
        long long left = deadline - NowMs();
        if (left <= 0) {
            *error = "QEMU did not answer within " + std::to_string(boundMs) + " ms";
            return false;
        }
        pollfd p{fd_, POLLIN, 0};
        int n = poll(&p, 1, int(left));
        if (n < 0 && errno == EINTR) continue;
        // A poll that timed out goes back to the top, where the deadline check reports it.
        if (n <= 0) continue;
        char buf[4096];
        ssize_t got = read(fd_, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            *error = "QEMU closed its QMP socket";
            return false;
        }
        buffered_.append(buf, size_t(got));
    }
}

bool Qmp::Execute(const std::string& command, std::string* error, int boundMs)
{
    std::string answer;
    return Execute(command, &answer, error, boundMs);
}

bool Qmp::Execute(const std::string& command, std::string* answer, std::string* error, int boundMs)
{
    std::string out = command + "\n";
    // A stream socket may take only part of the command; the loop sends the rest from where it
    // stopped.
    for (size_t done = 0; done < out.size();) {
        ssize_t n = write(fd_, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *error = std::string("cannot write to QEMU: ") + strerror(errno);
            return false;
        }
        done += size_t(n);
    }
    // QEMU writes each answer and each event as one object on a line of its
    // own; an answer's first member is "return" or "error", an event's
    // "timestamp" or "event".
    for (;;) {
        std::string line;
        if (!ReadLine(&line, boundMs, error)) return false;
        // Only the first quoted name decides, so an event with "return" somewhere inside is not
        // taken for an answer. Commands carry no id: the first answer line read counts as this
        // command's.
        size_t key = line.find('"');
        if (line.compare(key == std::string::npos ? 0 : key, 8, "\"return\"") == 0) {
            *answer = line;
            return true;
        }
        if (line.compare(key == std::string::npos ? 0 : key, 7, "\"error\"") == 0) {
            *error = "QEMU refused " + command + ": " + line;
            return false;
        }
    }
}

bool Qmp::SendKey(const char* qcode, bool down, std::string* error)
{
    return Execute(std::string("{\"execute\": \"input-send-event\", \"arguments\": {\"events\": [{\"type\": \"key\", "
                               "\"data\": {\"down\": ") +
                       (down ? "true" : "false") + ", \"key\": {\"type\": \"qcode\", \"data\": \"" + qcode + "\"}}}]}}",
                   error);
}

bool Qmp::SavePhysical(uint32_t address, uint32_t size, const std::string& path, std::string* error)
{
    // QEMU itself writes the file, so the path must be valid for its process; it goes into the
    // JSON unescaped.
    return Execute("{\"execute\": \"pmemsave\", \"arguments\": {\"val\": " + std::to_string(address) +
                       ", \"size\": " + std::to_string(size) + ", \"filename\": \"" + path + "\"}}",
                   error);
}

bool Qmp::ScreenDump(const std::string& path, std::string* error)
{
    return Execute("{\"execute\": \"screendump\", \"arguments\": {\"filename\": \"" + path + "\"}}", error);
}

bool Qmp::DiskOperations(uint64_t* count, std::string* error)
{
    std::string answer;
    if (!Execute("{\"execute\": \"query-blockstats\"}", &answer, error, 5000)) return false;
    *count = 0;
    // The opening quote in the key keeps out longer names with the same ending. Two drives with 12
    // and 5 reads, 3 and 0 writes give 20.
    for (const char* key : {"\"rd_operations\": ", "\"wr_operations\": "})
        for (size_t at = answer.find(key); at != std::string::npos; at = answer.find(key, at + 1))
            *count += std::strtoull(answer.c_str() + at + strlen(key), nullptr, 10);
    return true;
}

} // namespace freedos
