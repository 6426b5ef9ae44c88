// Child processes of the emulators' drivers: Xvfb, DOSBox and the X tools,
// node with DOSBox-X, QEMU and mtools.
//
// Every child runs in a process group of its own and dies with the driver
// (PR_SET_PDEATHSIG), and the groups still running are killed on every way
// out: normal return, a fatal signal, or the hard time limit (SIGALRM).
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

namespace dosbox {

// Starts argv[0] (searched in PATH) in a new process group. Its standard
// output and error go to `log` (appended), or to /dev/null when empty.
// `keepFd`, when not -1, stays open in the child under the same number.
pid_t SpawnGroup(const std::vector<std::string>& argv, const std::string& log, int keepFd = -1);

// As SpawnGroup, with the child's standard input and output on pipes: `toChild`
// gets the end to write to, `fromChild` the end to read from (both close on
// exec); standard error goes to `log`.
pid_t SpawnPiped(const std::vector<std::string>& argv, const std::string& log, int* toChild, int* fromChild);

// Kills the whole group of a child started by SpawnGroup and reaps it.
void KillGroup(pid_t pid);

// True when the child has exited (and is reaped).
bool HasExited(pid_t pid);

struct CommandResult {
    int status = -1;        // exit status, -1 when killed or timed out
    std::string output;     // standard output
};

// Runs a short command to its end, at most `timeoutMs`; standard error is
// dropped. A command past its time is killed and reported with status -1.
CommandResult RunCommand(const std::vector<std::string>& argv, int timeoutMs);

// Installs the handlers that kill every group on SIGINT, SIGTERM, SIGHUP and
// SIGALRM, and arms the hard limit: after `seconds` the driver reports the
// overrun on standard error and ends with exit code 124.
void InstallCleanup(unsigned seconds);

// Kills every group that is still registered.
void KillAllGroups();

// A folder that the signal handlers remove after the kill (one at a time;
// empty for none).
void SetScratchFolder(const std::string& path);

// Milliseconds on a monotonic clock, and a sleep.
long long NowMs();
void SleepMs(int ms);

} // namespace dosbox
