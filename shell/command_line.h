// The command line of a start at the DOS prompt: the text DOS leaves in the
// PSP at 80h (a length byte, the characters after the program's name).
//
//   ORBISTRAND            load and stay resident
//   ORBISTRAND /?         the help; nothing is loaded
//   ORBISTRAND /U         unload the resident copy
//   ORBISTRAND /M1../M4   load, trying the memory placements from that one on
//   ORBISTRAND /K:ALT+C   load with another hot key (shell/hot_key.h)
//   ORBISTRAND /F1, /F0   load; the pop-up's own code page 866 glyphs always,
//                         or never (console/glyphs.h; by default by the code page)
//
// Switches are case-blind, begin with / or -, and may follow each other
// without blanks (/u/m2).
#pragma once
#include <cstdint>
#include "base/counted_string.h"
#include "console/glyphs.h"
#include "shell/hot_key.h"

enum class StartAction : uint8_t {
    Load,     // go resident
    Help,     // print the help
    Unload,   // unload the copy that is resident
    Refuse,   // an argument nobody knows, or a wrong key after /K:: report it, load nothing
};

struct CommandLine {
    StartAction Action;
    // The first placement tier tried: 1 EMS body with the kernel in an upper
    // memory block, 2 EMS body with the kernel in conventional memory, 3 the
    // whole image in an upper memory block, 4 conventional memory only.
    // 0: every tier from the first.
    uint8_t MemoryTier;
    // The hot key to bind: DefaultHotKey without /K.
    HotKey Key;
    // /F1 Always, /F0 Never, without /F ByCodePage.
    GlyphChoice Glyphs;
    // Refuse: the argument as typed, a piece of the parsed text.
    TextView Unknown;
    // Refuse of a /K: switch: what is wrong with its key, and the word at
    // fault (None for any other refusal).
    HotKeyFault KeyFault;
    TextView KeyWord;
};

// The program's exit codes.
enum ExitCode : uint8_t {
    ExitDone = 0,              // resident, the help shown, or unloaded
    ExitNotInstalled = 1,      // a copy already resident, or installation failed
    ExitUnknownArgument = 2,   // an unknown argument or a wrong /K: key; nothing loaded
    ExitNotResident = 3,       // /U with no copy resident
    ExitUnloadRefused = 4,     // /U while a later program holds one of its vectors
};

// An unknown argument wins over everything else, then /?, then /U.
CommandLine ParseCommandLine(TextView tail);
