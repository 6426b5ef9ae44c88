// The FreeDOS machine's two disks, made afresh for each run in its work
// folder: a copy of the boot floppy (A:) with the setup's CONFIG.SYS, an
// AUTOEXEC.BAT and the memory managers it loads; and a small hard disk (C:)
// holding every .COM file of the build under its DOS name, made with
// mtools behind a partition table of our own.
#pragma once
#include <cstdint>
#include <string>

#include "tests/freedos/setups.h"

namespace freedos {

// The hard disk's shape: 8 cylinders of 16 heads and 63 sectors (4 MB),
// one FAT12 partition from the second track on, as DOS's FDISK leaves it.
constexpr int DiskHeads = 16, DiskSectorsPerTrack = 63, DiskCylinders = 8;
constexpr uint32_t DiskSectors = uint32_t(DiskHeads * DiskSectorsPerTrack * DiskCylinders);
constexpr uint32_t PartitionStart = DiskSectorsPerTrack;   // LBA of the partition's boot sector

// The master boot record of that disk: no boot code, one active partition
// of type 01h (FAT12) from PartitionStart to the disk's last sector, its
// CHS and LBA fields both filled, and the 55AAh signature.
void MasterBootRecord(uint8_t mbr[512]);

// Copies `freedosDir`/FREEDOS.IMG to `image` and writes the setup's
// CONFIG.SYS, AUTOEXEC.BAT and managers onto it.
// A copy of a floppy image, writable, for one run.
bool CopyFloppy(const std::string& from, const std::string& image, std::string* error);
bool MakeBootFloppy(const std::string& freedosDir, const Setup& setup, const std::string& workDir,
                    const std::string& image, std::string* error);

// Makes the hard disk `image` with the .COM files of `comDir` (ORBISTRA.COM
// among them) on its partition.
bool MakeHardDisk(const std::string& comDir, const std::string& workDir, const std::string& image,
                  std::string* error);

} // namespace freedos
