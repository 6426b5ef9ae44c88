/*
 * Runs a batch of DOS commands in DOSBox and returns how the run ended and what the screen dump
 * held. RunDosbox fills a temporary folder with drive C:, an empty home and the text from Config,
 * runs DOSBox through the shell, and has ReadDump parse SCRDUMP.BIN before the folder is deleted.
 * The two result flags are set independently, so test dumped before using the cells.
 */
#include "tests/dosbox/dosbox_run.h"
#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

std::string ScreenDump::RowBytes(int row) const
{
    std::string s;
    for (int c = 1; c <= 80; ++c) s += char(Char(row, c));
    return s;
}

namespace {

// Quick, repeatable runs: normal core at fixed cycles, no sound devices,
// nothing written into the user's home.
std::string Config(const fs::path& drive, const std::string& batch)
{
    // The exit after the batch ends DOSBox; without it the run would sit at the prompt until the
    // time limit.
    return "[sdl]\nfullscreen=false\noutput=surface\nmapperfile=" + (drive.parent_path() / "mapper.map").string() +
           "\n[dosbox]\nmachine=svga_s3\nmemsize=16\n"
           "[cpu]\ncore=normal\ncputype=386\ncycles=fixed 20000\n"
           "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
           "[sblaster]\nsbtype=none\n[gus]\ngus=false\n[midi]\nmpu401=none\n"
           "[serial]\nserial1=disabled\nserial2=disabled\n[ipx]\nipx=false\n"
           "[autoexec]\n@echo off\nmount c \"" + drive.string() + "\"\nc:\n" + batch + "\nexit\n";
}

bool ReadDump(const fs::path& file, ScreenDump& d)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 16 header bytes and 80 x 25 cells of two bytes make 4016; any other size is refused, which
    // keeps the fixed offsets below in range.
    if (bytes.size() != 16 + 4000 || std::string(bytes.begin(), bytes.begin() + 4) != "SCRD") return false;
    d.mode = bytes[4];
    d.columns = bytes[5];
    d.rows = bytes[6];
    d.cursorCol = bytes[7];
    d.cursorRow = bytes[8];
    // The tag has bytes 9 to 15, so at most seven characters, and a zero ends it early.
    for (int i = 9; i < 16 && bytes[i]; ++i) d.tag += char(bytes[i]);
    d.cells.assign(bytes.begin() + 16, bytes.end());
    return true;
}

} // namespace

DosboxResult RunDosbox(const std::vector<std::pair<std::string, std::string>>& files,
                       const std::string& batch, int timeLimitSeconds)
{
    DosboxResult result;
    char pattern[] = "/tmp/orbis-dosbox-XXXXXX";
    fs::path root = mkdtemp(pattern);
    fs::path drive = root / "c";
    fs::create_directories(drive);
    fs::create_directories(root / "home");
    for (auto& [host, dos] : files) fs::copy_file(host, drive / dos);
    std::ofstream(root / "dosbox.conf") << Config(drive, batch);

    std::string cmd = "cd '" + root.string() + "' && HOME='" + (root / "home").string() +
                      "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -k 2 " +
                      std::to_string(timeLimitSeconds) + " dosbox -conf dosbox.conf -noconsole >dosbox.log 2>&1";
    int status = std::system(cmd.c_str());
    // timeout exits with 124 when the limit strikes, so a run cut off does not count as finished.
    result.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    result.dumped = ReadDump(drive / "SCRDUMP.BIN", result.screen);
    fs::remove_all(root);
    return result;
}
