// orbis-scenario: runs scenario files on the emulated PC.
//
//   orbis-scenario [-v] [--stats] [--folder DIR]... [--machine KEY=VALUE]... FILE...
//
// --machine sets a machine setting for every file that does not set it
// itself (--machine ems=yes runs them all with expanded memory).
// --stats adds each file's emulated instructions, virtual time and host
// time.
// Exit status 0 when every expectation of every file held. The programs
// come from the build folder unless --folder names others.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include "emu/pc_target.h"

int main(int argc, char** argv)
{
    bool verbose = false, stats = false;
    std::vector<std::string> folders, files;
    std::map<std::string, std::string> defaults;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-v")) verbose = true;
        else if (!std::strcmp(argv[i], "--stats")) stats = true;
        else if (!std::strcmp(argv[i], "--folder") && i + 1 < argc) folders.push_back(argv[++i]);
        else if (!std::strcmp(argv[i], "--machine") && i + 1 < argc && std::strchr(argv[i + 1], '=')) {
            std::string s = argv[++i];
            defaults[s.substr(0, s.find('='))] = s.substr(s.find('=') + 1);
        } else files.push_back(argv[i]);
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: orbis-scenario [-v] [--stats] [--folder DIR]... [--machine KEY=VALUE]... FILE...\n");
        return 2;
    }
    int failed = 0;
    for (const std::string& file : files) {
        scenario::Scenario s;
        std::string error, log;
        if (!scenario::LoadScenario(file, s, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            ++failed;
            continue;
        }
        emu::PcTarget target(folders);
        target.SetDefaults(defaults);
        auto t0 = std::chrono::steady_clock::now();
        bool ok = scenario::RunScenario(s, target, log, verbose);
        double host = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::fputs(log.c_str(), ok ? stdout : stderr);
        if (stats && target.Started()) {
            emu::Pc& pc = target.GetPc();
            std::printf("%s: %llu instructions, %.2f s of PC time, %.3f s host time, %.1f million instructions/s\n",
                        file.c_str(), (unsigned long long)pc.Instructions(),
                        double(pc.GetMachine().Clock()) / emu::PitHz, host, double(pc.Instructions()) / host / 1e6);
        }
        if (!ok) ++failed;
    }
    if (files.size() > 1) std::printf("%zu scenarios, %d failed\n", files.size(), failed);
    return failed ? 1 : 0;
}
