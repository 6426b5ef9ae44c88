#include "tests/dosbox/driver/work_drive.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "tests/dosbox/driver/process.h"

namespace fs = std::filesystem;

namespace dosbox {

std::string DosName(const std::string& name)
{
    size_t dot = name.rfind('.');
    std::string base = name.substr(0, dot), ext = dot == std::string::npos ? "" : name.substr(dot);
    if (base.size() > 8) base.resize(8);
    if (ext.size() > 4) ext.resize(4);
    return base + ext;
}

bool MakeWorkDir(std::string pattern, std::string* dir, std::string* error)
{
    if (!mkdtemp(pattern.data())) {
        *error = std::string("cannot make a temporary folder: ") + strerror(errno);
        return false;
    }
    *dir = pattern;
    SetScratchFolder(*dir);
    return true;
}

void RemoveWorkDir(std::string* dir)
{
    if (dir->empty()) return;
    std::error_code ec;
    fs::remove_all(*dir, ec);
    dir->clear();
    SetScratchFolder("");
}

bool CopyComFiles(const std::string& comDir, const std::string& drive, const std::vector<std::string>& programNames,
                  const std::vector<std::string>& needed, std::string* error)
{
    std::error_code ec;
    fs::create_directory(drive, ec);
    bool program = false;
    std::vector<std::string> copied;
    for (auto& entry : fs::directory_iterator(comDir, ec)) {
        std::string name = entry.path().filename().string();
        if (name.size() < 5 || name.substr(name.size() - 4) != ".COM") continue;
        fs::copy_file(entry.path(), drive + "/" + DosName(name), fs::copy_options::overwrite_existing, ec);
        if (ec) {
            *error = "cannot copy " + name + ": " + ec.message();
            return false;
        }
        program |= std::find(programNames.begin(), programNames.end(), name) != programNames.end();
        copied.push_back(name);
    }
    if (!program) {
        *error = "no " + programNames.front() + " in " + comDir;
        return false;
    }
    for (const std::string& name : needed)
        if (std::find(copied.begin(), copied.end(), name) == copied.end()) {
            *error = "no " + name + " in " + comDir;
            return false;
        }
    return true;
}

} // namespace dosbox
