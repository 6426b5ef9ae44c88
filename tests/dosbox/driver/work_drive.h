// The emulator's work folder in /tmp and its drive C: the folder c inside
// it, holding the build's .COM files under their DOS 8.3 names. The same
// for DOSBox and DOSBox-X; FreeDOS's driver copies that folder onto a hard
// disk image.
#pragma once
#include <string>
#include <vector>

namespace dosbox {

// A DOS 8.3 name for a build file: a name longer than eight letters is cut,
// as DOS itself cuts it (ORBISTRAND.COM becomes ORBISTRA.COM).
std::string DosName(const std::string& name);

// Makes a fresh folder from `pattern` (ending in XXXXXX) into `dir` and
// makes it the scratch folder of the processes started.
bool MakeWorkDir(std::string pattern, std::string* dir, std::string* error);
// Removes the folder and everything in it; nothing when `dir` is empty.
void RemoveWorkDir(std::string* dir);

// Copies every .COM file of `comDir` into `drive`; fails when none of
// `programNames` is among them, or one of `needed` is missing.
bool CopyComFiles(const std::string& comDir, const std::string& drive, const std::vector<std::string>& programNames,
                  const std::vector<std::string>& needed, std::string* error);

// Copies the glyph files the pop-up loads (cp866-16.bin, ... of the build's
// glyphs folder, and loaded-codes.txt as LOADED-C.TXT) under their DOS
// names, so a program on the drive can load them into the font (the
// LOADFONT fixture); fails when there are none.
bool CopyGlyphFiles(const std::string& glyphDir, const std::string& drive, std::string* error);

} // namespace dosbox
