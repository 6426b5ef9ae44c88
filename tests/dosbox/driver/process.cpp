/*
 * Runs child programs, each in a process group of its own, so that one signal to the group also
 * reaches what the child started. The spawning functions and the command runner fork, prepare the
 * child, and record its pid in a shared table; reaping the child clears the entry. The fatal
 * signal handler walks the same table, kills what is left, removes the scratch folder and exits.
 * It acts only once the cleanup has been installed, and removes a folder only if one was set.
 */
#include "tests/dosbox/driver/process.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dosbox {
namespace {

// The process groups alive. A plain array: the signal handlers read it.
constexpr int MaxGroups = 8;
// 0 marks a free slot.
volatile pid_t groups[MaxGroups];

void Register(pid_t pid)
{
    for (auto& g : groups)
        if (g == 0) { g = pid; return; }
}

void Unregister(pid_t pid)
{
    for (auto& g : groups)
        if (g == pid) g = 0;
}

// The scratch folder, kept where a signal handler can read it.
char scratch[256];

// Keeps to calls allowed in a signal handler, hence write and _exit rather than stdio and exit.
void OnFatalSignal(int sig)
{
    static const char overrun[] = "driver: the scenario ran past its time limit\n";
    if (sig == SIGALRM) {
        ssize_t ignored = write(2, overrun, sizeof overrun - 1);
        (void)ignored;
    }
    for (auto& g : groups)
        if (g > 0) kill(-g, SIGKILL);
    if (scratch[0]) {
        // fork, execve and waitpid may be called here; a folder walk may not.
        pid_t rm = fork();
        if (rm == 0) {
            char* const argv[] = {const_cast<char*>("/bin/rm"), const_cast<char*>("-rf"), scratch, nullptr};
            execve(argv[0], argv, environ);
            _exit(127);
        }
        if (rm > 0) waitpid(rm, nullptr, 0);
    }
    // 124 is what the timeout command returns; otherwise the shell's convention, so SIGTERM (15)
    // gives 143.
    _exit(sig == SIGALRM ? 124 : 128 + sig);
}

[[noreturn]] void ExecChild(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Returns only on failure; _exit then keeps the forked copy from running the driver's own exit
    // handlers.
    execvp(args[0], args.data());
    fprintf(stderr, "driver: cannot start %s: %s\n", args[0], strerror(errno));
    _exit(127);
}

// In the child, before exec: own group, die with the driver.
void PrepareChild()
{
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Until exec the child still has the driver's handlers, and OnFatalSignal there would kill the
    // other groups.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    signal(SIGALRM, SIG_DFL);
}
} // namespace

long long NowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

void SleepMs(int ms)
{
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    // An interrupted nanosleep leaves the remaining time in ts, so the loop does not start over.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {}
}

pid_t SpawnGroup(const std::vector<std::string>& argv, const std::string& log, int keepFd)
{
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        PrepareChild();
        int out = open(log.empty() ? "/dev/null" : log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        int in = open("/dev/null", O_RDONLY);
        if (in >= 0) dup2(in, 0);
        if (out >= 0) { dup2(out, 1); dup2(out, 2); }
        // Clears close-on-exec so this one descriptor survives into the new program.
        if (keepFd >= 0) fcntl(keepFd, F_SETFD, 0);
        ExecChild(argv);
    }
    setpgid(pid, pid);   // also here, so the group exists before either side runs on
    Register(pid);
    return pid;
}

// On success the caller owns both returned descriptors. The pipes are close-on-exec, but the
// copies dup2 makes on 0 and 1 are not, so the program keeps just those.
pid_t SpawnPiped(const std::vector<std::string>& argv, const std::string& log, int* toChild, int* fromChild)
{
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) return -1;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return -1;
    }
    pid_t pid = fork();
    if (pid < 0) {
        for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
        return -1;
    }
    if (pid == 0) {
        PrepareChild();
        int err = open(log.empty() ? "/dev/null" : log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(in[0], 0);
        dup2(out[1], 1);
        if (err >= 0) dup2(err, 2);
        ExecChild(argv);
    }
    setpgid(pid, pid);
    Register(pid);
    close(in[0]);
    // While the driver held this write end, reading fromChild could never reach end of file.
    close(out[1]);
    *toChild = in[1];
    *fromChild = out[0];
    return pid;
}

void KillGroup(pid_t pid)
{
    if (pid <= 0) return;
    // A negative pid addresses the whole group.
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
    Unregister(pid);
}

// A true result also reaps the child, so it comes once: asking again about the same pid gives
// false.
bool HasExited(pid_t pid)
{
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid) {
        Unregister(pid);
        return true;
    }
    return false;
}

CommandResult RunCommand(const std::vector<std::string>& argv, int timeoutMs)
{
    CommandResult result;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return result;
    pid_t pid = fork();
    if (pid < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return result;
    }
    if (pid == 0) {
        PrepareChild();
        dup2(pipeFds[1], 1);
        int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) { dup2(devnull, 0); dup2(devnull, 2); }
        ExecChild(argv);
    }
    setpgid(pid, pid);
    Register(pid);
    close(pipeFds[1]);

    long long deadline = NowMs() + timeoutMs;
    bool timedOut = false;
    char buf[65536];
    for (;;) {
        // Worked out anew each round, so steady output cannot extend the time limit.
        long long left = deadline - NowMs();
        if (left <= 0) { timedOut = true; break; }
        pollfd p{pipeFds[0], POLLIN, 0};
        int n = poll(&p, 1, int(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) { timedOut = true; break; }
        ssize_t got = read(pipeFds[0], buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        // End of file comes when the last holder of the write end closes it, which may be a
        // descendant of the command.
        if (got <= 0) break;
        result.output.append(buf, size_t(got));
    }
    close(pipeFds[0]);
    if (timedOut) {
        KillGroup(pid);
        // Output read before the timeout stays in the result.
        result.status = -1;
        return result;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    Unregister(pid);
    // A command ended by a signal also reports -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

void InstallCleanup(unsigned seconds)
{
    struct sigaction sa {};
    sa.sa_handler = OnFatalSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGALRM}) sigaction(sig, &sa, nullptr);
    alarm(seconds);
}

void SetScratchFolder(const std::string& path)
{
    // A path of 255 bytes or more is stored as empty, and the handler then skips the removal,
    // rather than deleting a truncated path.
    size_t n = path.size() < sizeof scratch - 1 ? path.size() : 0;   // too long: none
    scratch[0] = 0;
    memcpy(scratch, path.data(), n);
    scratch[n] = 0;
}

void KillAllGroups()
{
    for (auto& g : groups) {
        // Copied first, because KillGroup clears this slot through Unregister.
        pid_t pid = g;
        if (pid > 0) KillGroup(pid);
    }
}

} // namespace dosbox
