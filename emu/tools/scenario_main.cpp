// orbis-scenario: runs scenario files on the emulated PC.
//
//   orbis-scenario [-v] [--stats] [--folder DIR]... [--machine KEY=VALUE]... FILE...
//
// --stats adds each file's emulated instructions, virtual time, host time
// and the blocks the CPU translated, and, measured in the same run for
// comparison, the speed of a busy loop without stores (the SPIN fixture at
// the prompt). --machine sets a machine setting for every file that does
// not set that key itself (the same files on a machine with upper memory:
// --machine umb=yes; with expanded memory: --machine ems=yes).
// Exit status 0 when every expectation of every file held. The programs
// come from the build folder unless --folder names others.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include "emu/pc_target.h"

namespace {

// Emulated instructions per host second of SPIN.COM's loop, boot excluded;
// 0 when it could not run.
double BusyLoopRate(const std::vector<std::string>& folders)
{
    emu::PcConfig config;
    config.folders = folders;
    emu::Pc pc(config);
    if (!pc.Boot()) return 0;
    uint64_t before = pc.Instructions();
    auto t0 = std::chrono::steady_clock::now();
    if (!pc.RunCommand("SPIN")) return 0;
    double host = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return double(pc.Instructions() - before) / host;
}

} // namespace

int main(int argc, char** argv)
{
    bool verbose = false, stats = false;
    std::vector<std::string> folders, files;
    std::map<std::string, std::string> machine;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-v")) verbose = true;
        else if (!std::strcmp(argv[i], "--stats")) stats = true;
        else if (!std::strcmp(argv[i], "--folder") && i + 1 < argc) folders.push_back(argv[++i]);
        else if (!std::strcmp(argv[i], "--machine") && i + 1 < argc) {
            std::string kv = argv[++i];
            size_t eq = kv.find('=');
            if (eq == std::string::npos || eq == 0) {
                std::fprintf(stderr, "--machine takes KEY=VALUE, not \"%s\"\n", kv.c_str());
                return 2;
            }
            machine[kv.substr(0, eq)] = kv.substr(eq + 1);
        }
        else files.push_back(argv[i]);
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: orbis-scenario [-v] [--stats] [--folder DIR]... [--machine KEY=VALUE]... FILE...\n");
        return 2;
    }
    double busy = stats ? BusyLoopRate(folders) : 0;
    if (stats && busy > 0) std::printf("busy loop (SPIN.COM): %.1f million instructions/s\n", busy / 1e6);
    int failed = 0;
    for (const std::string& file : files) {
        scenario::Scenario s;
        std::string error, log;
        if (!scenario::LoadScenario(file, s, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            ++failed;
            continue;
        }
        if (!s.RunsOn("emu")) {
            std::fprintf(stderr, "%s\n", s.NotFor("emu").c_str());
            ++failed;
            continue;
        }
        if (!machine.empty()) {
            if (s.steps.empty() || s.steps[0].kind != scenario::StepKind::Machine) {
                scenario::Step step;
                step.kind = scenario::StepKind::Machine;
                step.source = "machine (--machine)";
                s.steps.insert(s.steps.begin(), step);
            }
            for (const auto& [key, value] : machine) s.steps[0].machine.values.emplace(key, value);
        }
        emu::PcTarget target(folders);
        auto t0 = std::chrono::steady_clock::now();
        bool ok = scenario::RunScenario(s, target, log, verbose);
        double host = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::fputs(log.c_str(), ok ? stdout : stderr);
        if (stats && target.Started()) {
            emu::Pc& pc = target.GetPc();
            double rate = double(pc.Instructions()) / host;
            std::printf("%s: %llu instructions, %.2f s of PC time, %.3f s host time, %.1f million instructions/s",
                        file.c_str(), (unsigned long long)pc.Instructions(),
                        double(pc.GetMachine().Clock()) / emu::PitHz, host, rate / 1e6);
            if (busy > 0) std::printf(" (%.2f of the busy loop)", rate / busy);
            std::printf(", %llu blocks translated\n", (unsigned long long)pc.GetCpu().Translations());
        }
        if (!ok) ++failed;
    }
    if (files.size() > 1) std::printf("%zu scenarios, %d failed\n", files.size(), failed);
    return failed ? 1 : 0;
}
