// orbis-freedos-memory: ORBISTRAND's memory on FreeDOS in one setup, from
// the MEMPROBE fixture run before loading, after loading and after /U:
//
//   orbis-freedos-memory --setup NAME [--com-dir DIR] [--freedos-dir DIR] [--size-file FILE]
//
// It prints the conventional and upper memory, EMS pages and XMS the
// resident copy takes, and fails when anything MEMPROBE reports differs
// after /U from before loading, or when the copy does not sit where the
// setup's tier puts it (the kernel, wherever it stays, at most 8 KiB; with
// its part for the body in XMS, at most 9 KiB):
//   freedos               the body in the high memory area (no driver
//                         there, no one using extended memory), the kernel
//                         in conventional memory, no upper memory
//   freedos:hma_xms       the same, the area from the XMS driver
//   freedos:xms           the body in XMS (two blocks: the body and the
//                         save of the stretch it borrows), the kernel in
//                         conventional memory
//   freedos:umb           the body in XMS, the kernel in an upper block,
//                         no conventional memory
//   freedos:ems_umb       the body in 4 EMS pages, the kernel in an upper
//                         block, no conventional memory
//   freedos:ems           the body in 4 EMS pages, the kernel in
//                         conventional memory, no upper memory
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/dosbox/driver/process.h"
#include "tests/freedos/freedos_target.h"

using namespace freedos;

namespace {

// MEMPROBE's fields by name; "-" (no driver) reads as -1.
using Probe = std::map<std::string, long>;

bool ParseProbe(const scenario::ScreenImage& screen, Probe* probe, std::string* error)
{
    for (int row = screen.rows; row >= 1; --row) {
        std::istringstream line(screen.RowText(row));
        std::string word;
        if (!(line >> word) || word != "MEMPROBE") continue;
        probe->clear();
        for (std::string name, value; line >> name >> value;)
            (*probe)[name] = value == "-" ? -1 : std::strtol(value.c_str(), nullptr, 10);
        if (probe->count("conventional") && probe->count("upper")) return true;
        break;
    }
    *error = "no MEMPROBE line on the screen:\n" + screen.Render();
    return false;
}

bool Probe_(FreeDosTarget& target, Probe* probe, std::string* error)
{
    std::string why;
    if (!target.RunCommand("cls", why) || !target.RunCommand("memprobe", why)) {
        *error = why;
        return false;
    }
    return ParseProbe(target.Screen(), probe, error);
}

long ResidentBytes(const std::string& sizeFile)
{
    std::ifstream f(sizeFile);
    for (std::string line; std::getline(f, line);)
        if (line.compare(0, 15, "resident_bytes=") == 0) return std::strtol(line.c_str() + 15, nullptr, 10);
    return -1;
}

std::string Describe(const char* what, long before, long loaded, const char* unit)
{
    if (before < 0) return std::string(what) + " none";
    return std::string(what) + " " + std::to_string(before - loaded) + unit;
}

} // namespace

int main(int argc, char** argv)
{
    MachineOptions o;
    o.comDir = ORBIS_BUILD_DIR;
    const char* env = getenv("ORBIS_FREEDOS_DIR");
    o.freedosDir = env && *env ? env : ORBIS_FREEDOS_DIR;
    std::string setup = "freedos", sizeFile = std::string(ORBIS_BUILD_DIR) + "/ORBISTRA.size";
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--setup") setup = argv[i + 1];
        else if (a == "--com-dir") o.comDir = argv[i + 1];
        else if (a == "--freedos-dir") o.freedosDir = argv[i + 1];
        else if (a == "--size-file") sizeFile = argv[i + 1];
        else argc = 0;
    }
    o.setup = FindSetup(setup);
    if (!o.setup || argc % 2 == 0) {
        fprintf(stderr, "usage: orbis-freedos-memory --setup NAME [--com-dir DIR] [--freedos-dir DIR] [--size-file FILE]\n");
        return 2;
    }
    dosbox::InstallCleanup(150);
    std::string name = MachineName(*o.setup), error, why;
    Probe before, loaded, after;
    // A run that the firmware ended (freedos_machine.cpp) is made again
    // from a fresh boot, as the scenario runner does.
    for (int run = 1;; ++run) {
        FreeDosTarget target(o);
        bool ok = target.Start({}, error) && Probe_(target, &before, &error) &&
                  target.RunCommand("ORBISTRAND", error) && Probe_(target, &loaded, &error) &&
                  target.RunCommand("ORBISTRAND /U", error) && Probe_(target, &after, &error);
        if (ok) break;
        if (target.Machine().FirmwareFault() && run < FirmwareFaultRuns) {
            printf("%s: run %d ended in the firmware's 32-bit code: %s; run again from a fresh boot\n", name.c_str(),
                   run, target.Machine().FirmwareEnd().c_str());
            continue;
        }
        fprintf(stderr, "%s: %s\n%s", name.c_str(), error.c_str(), target.Diagnostics().c_str());
        dosbox::KillAllGroups();
        return 1;
    }
    long conventional = loaded["conventional"] - before["conventional"], upper = loaded["upper"] - before["upper"];
    long emsPages = before["ems"] < 0 ? 0 : before["ems"] - loaded["ems"];
    printf("%s: ORBISTRAND takes %ld B of conventional memory, %ld B of upper memory, %s, %s, %s\n", name.c_str(),
           conventional, upper, Describe("EMS pages", before["ems"], loaded["ems"], "").c_str(),
           Describe("XMS", before["xms"], loaded["xms"], " KB").c_str(),
           Describe("XMS upper block", before["xmsumb"], loaded["xmsumb"], " B").c_str());

    std::string faults;
    for (auto& [field, value] : before)
        if (after[field] != value)
            faults += " " + field + " " + std::to_string(value) + " before, " + std::to_string(after[field]) +
                      " after /U;";
    long image = ResidentBytes(sizeFile);
    std::string tier = o.setup->name;
    auto expect = [&](bool holds, const std::string& what) {
        if (!holds) faults += " " + what + ";";
    };
    constexpr long KernelMost = 8 * 1024, XmsKernelMost = 9 * 1024;
    auto kernelAlone = [&](long bytes) { return bytes > 0 && bytes <= KernelMost; };
    auto xmsKernelAlone = [&](long bytes) { return bytes > 0 && bytes <= XmsKernelMost; };
    long xmsKb = before["xms"] - loaded["xms"], bodyKb = (image - 8 * 1024) / 1024;
    if (tier.empty() || tier == "hma_xms") {
        expect(upper == 0 && kernelAlone(conventional), "the kernel alone (at most 8 KiB) in conventional memory");
        expect(emsPages == 0, "no EMS");
    } else if (tier == "xms") {
        expect(upper == 0 && xmsKernelAlone(conventional), "the kernel alone (at most 9 KiB) in conventional memory");
        expect(xmsKb >= 2 * bodyKb, "the body and its stretch's save in XMS");
    } else if (tier == "umb") {
        expect(conventional == 0 && xmsKernelAlone(upper), "the kernel alone (at most 9 KiB) in upper memory");
        expect(xmsKb >= 2 * bodyKb, "the body and its stretch's save in XMS");
    } else if (tier == "ems_umb") {
        expect(conventional == 0 && kernelAlone(upper), "the kernel alone (at most 8 KiB) in upper memory");
        expect(emsPages == 4, "the body in 4 EMS pages");
    } else if (tier == "ems") {
        expect(upper == 0 && kernelAlone(conventional), "the kernel alone (at most 8 KiB) in conventional memory");
        expect(emsPages == 4, "the body in 4 EMS pages");
    }
    dosbox::KillAllGroups();
    if (!faults.empty()) {
        fprintf(stderr, "%s: FAILED:%s\n", name.c_str(), faults.c_str());
        return 1;
    }
    printf("%s: after /U everything MEMPROBE sees is as before loading\n", name.c_str());
    return 0;
}
