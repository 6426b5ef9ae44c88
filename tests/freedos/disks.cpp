/*
 * Builds the two raw disk images out of host files, with mtools doing the FAT work so that nothing
 * has to be mounted. The floppy starts as a copy of a finished image and has files added over it;
 * the hard disk is built up from an empty file in a fixed order: partition table, full size, file
 * system, files. A step that fails puts its reason in *error and returns false, and the steps
 * after it are not run, so a half-made image can remain on the host.
 */
#include "tests/freedos/disks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/dosbox/driver/process.h"
#include "tests/dosbox/driver/work_drive.h"

namespace fs = std::filesystem;

namespace freedos {
namespace {

constexpr int ToolBoundMs = 20000;   // one mtools command

// mtools on a disk image: the image at `offset` bytes, the tool's output
// kept for the error.
bool Mtools(std::vector<std::string> argv, std::string* error)
{
    // The images have no geometry that mtools could check against a real
    // drive.
    setenv("MTOOLS_SKIP_CHECK", "1", 1);
    dosbox::CommandResult r = dosbox::RunCommand(argv, ToolBoundMs);
    if (r.status == 0) return true;
    std::string line;
    for (const std::string& a : argv) line += " " + a;
    *error = "mtools failed (status " + std::to_string(r.status) + "):" + line;
    return false;
}

bool WriteFile(const std::string& path, const std::string& text, std::string* error)
{
    std::ofstream f(path, std::ios::binary);
    f << text;
    if (!f) *error = "cannot write " + path;
    return bool(f);
}

// Cylinder, head and sector of an LBA as a partition entry holds them.
void Chs(uint32_t lba, uint8_t* out)
{
    // Sectors count from 1, cylinders and heads from 0. With 16 heads and 63 sectors, LBA 63 is
    // cylinder 0, head 1, sector 1 (bytes 01 01 00), and LBA 8063, the disk's last, is 7, 15, 63
    // (0F 3F 07).
    uint32_t cylinder = lba / (DiskHeads * DiskSectorsPerTrack);
    uint32_t head = lba / DiskSectorsPerTrack % DiskHeads;
    uint32_t sector = lba % DiskSectorsPerTrack + 1;
    out[0] = uint8_t(head);
    // Bits 8 and 9 of the cylinder share this byte with the six-bit sector: cylinder 256 would set
    // 40h here.
    out[1] = uint8_t((cylinder >> 2 & 0xC0) | sector);
    out[2] = uint8_t(cylinder);
}

void Put32(uint8_t* at, uint32_t v)
{
    // Lowest byte first, whatever the host's byte order: 8001 (1F41h) is stored as 41 1F 00 00.
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(v >> 8 * i);
}

} // namespace

void MasterBootRecord(uint8_t mbr[512])
{
    memset(mbr, 0, 512);
    // Four entries of 16 bytes from 446 end at 510, right before the signature; the three left
    // zero count as unused.
    uint8_t* entry = mbr + 0x1BE;   // the first of four partition entries
    entry[0] = 0x80;                // active
    Chs(PartitionStart, entry + 1);
    entry[4] = 0x01;                // FAT12
    Chs(DiskSectors - 1, entry + 5);
    Put32(entry + 8, PartitionStart);
    Put32(entry + 12, DiskSectors - PartitionStart);
    mbr[510] = 0x55;
    mbr[511] = 0xAA;
}

bool CopyFloppy(const std::string& from, const std::string& image, std::string* error)
{
    std::error_code ec;
    fs::copy_file(from, image, fs::copy_options::overwrite_existing, ec);
    // copy_file carries over the source's mode, so a read-only original would give an image that
    // mcopy and the guest cannot write.
    if (!ec) fs::permissions(image, fs::perms::owner_read | fs::perms::owner_write, ec);
    if (ec) *error = "cannot copy " + from + ": " + ec.message();
    return !ec;
}

bool MakeBootFloppy(const std::string& freedosDir, const Setup& setup, const std::string& workDir,
                    const std::string& image, std::string* error)
{
    if (!CopyFloppy(freedosDir + "/FREEDOS.IMG", image, error)) return false;
    std::string config = workDir + "/CONFIG.SYS", autoexec = workDir + "/AUTOEXEC.BAT";
    if (!WriteFile(config, ConfigSys(setup), error) || !WriteFile(autoexec, AutoexecBat(), error)) return false;
    // With -o mcopy replaces files of the same name already on the floppy instead of asking.
    std::vector<std::string> argv{"mcopy", "-o", "-i", image, config, autoexec};
    for (const char* file : setup.files) {
        std::string path = freedosDir + "/" + file;
        if (!fs::exists(path)) {
            *error = "no " + path + " (the setup " + MachineName(setup) + " loads it)";
            return false;
        }
        argv.push_back(path);
    }
    argv.push_back("::");
    return Mtools(argv, error);
}

bool MakeHardDisk(const std::string& comDir, const std::string& workDir, const std::string& image,
                  std::string* error)
{
    std::string drive = workDir + "/c";
    if (!dosbox::CopyComFiles(comDir, drive, {"ORBISTRA.COM"}, {}, error)) return false;
    // The glyphs the pop-up loads, for a program that loads them itself
    // (LOADFONT), where the build has made them.
    if (fs::is_directory(comDir + "/glyphs") && !dosbox::CopyGlyphFiles(comDir + "/glyphs", drive, error)) return false;
    uint8_t mbr[512];
    MasterBootRecord(mbr);
    {
        // Opening truncates an image left by an earlier boot attempt, and the block's end closes
        // the stream, so the record is in the file before it is resized and mtools opens it.
        std::ofstream f(image, std::ios::binary);
        f.write(reinterpret_cast<const char*>(mbr), sizeof mbr);
        if (!f) {
            *error = "cannot write " + image;
            return false;
        }
    }
    std::error_code ec;
    fs::resize_file(image, uint64_t(DiskSectors) * 512, ec);   // the rest reads as zeros
    if (ec) {
        *error = "cannot size " + image + ": " + ec.message();
        return false;
    }
    // mtools reaches the partition through the image's byte offset.
    std::string partition = image + "@@" + std::to_string(PartitionStart * 512);
    // The file system starts at byte 63 * 512 = 32256 and takes 8064 - 63 = 8001 sectors. The
    // hidden sector count (-H) must match the start in the partition entry.
    if (!Mtools({"mformat", "-i", partition, "-T", std::to_string(DiskSectors - PartitionStart), "-h",
                 std::to_string(DiskHeads), "-s", std::to_string(DiskSectorsPerTrack), "-H",
                 std::to_string(PartitionStart), "::"},
                error))
        return false;
    std::vector<std::string> argv{"mcopy", "-i", partition};
    std::vector<std::string> files;
    for (auto& entry : fs::directory_iterator(drive, ec)) files.push_back(entry.path().string());
    // Directory iteration has no set order; sorting gives mcopy the same order for the same files.
    std::sort(files.begin(), files.end());
    argv.insert(argv.end(), files.begin(), files.end());
    argv.push_back("::");
    return Mtools(argv, error);
}

} // namespace freedos
