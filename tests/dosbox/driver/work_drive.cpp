/*
 * Sets up a temporary folder for an emulator run and fills a drive folder with build files under
 * shortened names. The scratch folder setting follows the work folder: set once it exists, cleared
 * when it is removed. Both copy functions create the drive folder if needed and stop at the first
 * failed copy, leaving earlier copies in place.
 */
#include "tests/dosbox/driver/work_drive.h"

#include <algorithm>
#include <cctype>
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
    // The extension still holds its dot, so four characters are the dot and three letters:
    // loaded-codes.txt gives loaded-c.txt.
    if (ext.size() > 4) ext.resize(4);
    return base + ext;
}

bool MakeWorkDir(std::string pattern, std::string* dir, std::string* error)
{
    // mkdtemp replaces the X's inside `pattern` itself, so `*dir` gets the real name, and only on
    // success.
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
    // Emptying the name makes a second call do nothing.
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
        // At least one character must precede .COM; the length test also keeps the subtraction
        // from wrapping below zero.
        if (name.size() < 5 || name.substr(name.size() - 4) != ".COM") continue;
        fs::copy_file(entry.path(), drive + "/" + DosName(name), fs::copy_options::overwrite_existing, ec);
        if (ec) {
            *error = "cannot copy " + name + ": " + ec.message();
            return false;
        }
        // Compared before shortening, so callers pass ORBISTRAND.COM, not ORBISTRA.COM. One match
        // is enough, and `programNames` must not be empty, as the message below takes its first
        // entry.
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

bool CopyGlyphFiles(const std::string& glyphDir, const std::string& drive, std::string* error)
{
    std::error_code ec;
    fs::create_directory(drive, ec);
    int copied = 0;
    for (auto& entry : fs::directory_iterator(glyphDir, ec)) {
        std::string name = entry.path().filename().string();
        if (name != "loaded-codes.txt" && (name.size() < 5 || name.substr(name.size() - 4) != ".bin")) continue;
        std::string dos = DosName(name);
        for (char& c : dos) c = char(toupper(static_cast<unsigned char>(c)));
        fs::copy_file(entry.path(), drive + "/" + dos, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            *error = "cannot copy " + name + ": " + ec.message();
            return false;
        }
        ++copied;
    }
    // An unreadable folder also ends here, since the loop then has no entries.
    if (copied == 0) *error = "no glyph files (cp866-16.bin, ...) in " + glyphDir + ": the build writes them";
    return copied > 0;
}

} // namespace dosbox
