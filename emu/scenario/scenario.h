// The scenario format: a plain-text script of keys, ticks and expectations
// run against a PC (the emulated one, or DOSBox). One step a line:
//
//   # a comment
//   machines emu dosbox                  the machines the file runs on (first line)
//   machine dos=5.00 video=3 mouse=yes   optional first step; these are the defaults
//   run ORBISTRAND.COM                   type the command at the prompt, Enter, run until idle
//   exit 0                               the last program's exit code
//   hotkey                               Left Shift + C
//   key Alt+F5                           one key, modifiers joined by +
//   type 2+3*4                           the characters of the rest of the line
//   ticks 5                              let exactly 5 timer ticks pass
//   eject A                              take the diskette out of drive A:
//   screen 6 16 "a = 2+3*4"              the text at row 6, column 16 (1-based)
//   attr 1 24 4E                         the attribute byte there (hex)
//   cursor 7 23                          the cursor's position; also: cursor hidden
//   mouse 3 30                           move the mouse to row 3, column 30 (a text cell)
//   tone 659 200                         that tone (Hz, ms) sounded since the previous tone step
//   notone                               no tone since the previous tone step
//   contains "ORBISTRAND"                that text somewhere on the screen
//   save before / same before            remember the screen and cursor / compare with it
//   picture save before                  remember the rendered screen, pixel for pixel
//   picture same before                  the rendered screen is that one, pixel for pixel
//   picture glyphs                       the rendered screen shows the pop-up's own glyphs
//   dump                                 print the decoded screen
//   cp437 contains "Neizvestnyy klyuch"  a check only where DOS's code page is 437
//   cp866 screen 3 1 "ORBISTRAND: ..."   a check only where it is 866 or 808, or DOS names none
//   font save before / font same before  remember the VGA's plane 2 (every font map) and its
//                                        registers (sequencer 00h-04h, graphics controller
//                                        00h-08h, both indexes) / compare them, byte for byte
//   font closed                          plane 2 is not behind A000h now, and no hardware
//                                        interrupt came while it was
//   glyphs 80-AF cp866                   the glyphs of these codes (hex; one code or FROM-TO) in
//                                        the maps the screen uses (character map select's A and
//                                        B) are those of build/glyphs/cp866-H.bin, H the screen's
//                                        character height (0040:0085); cp437: the video ROM's
//   glyphs 80 cp437 map 1                the same in font map 1 (0-7) alone
//
// The two prefixes give one check of the texts at the DOS prompt its two
// forms: ORBISTRAND writes them in Latin letters under code page 437 and
// as they stand where the screen shows code page 866. Only screen and
// contains take them.
// A quoted text runs from the first double quote of the line to the last.
//
// The picture steps compare what the display shows, not the cells: the
// glyphs of the font the character generator holds and the colours, so a
// font put back wrong shows even where every cell's code is right. A
// machine whose screen is read from video memory alone (the emulated PC)
// refuses them; DOSBox and DOSBox-X compare screenshots, FreeDOS QEMU's
// rendered VGA picture. "picture glyphs" holds where the character
// generator draws the codes the pop-up loads from the build's code page 866
// glyphs (build/glyphs) and some cell shows one: on FreeDOS every cell of
// such a code, found in video memory, is its bitmap in two colours; in
// DOSBox and DOSBox-X the screenshot reads through the pop-up's font.
//
// The machines line names where the file runs, and is the one place that
// says so: "emu" the emulated PC (emu/), "dosbox" DOSBox 0.74
// (tests/dosbox/), "dosbox-x" DOSBox-X; after a colon, the same machine
// set up otherwise: "emu:ems" with an EMS driver, "emu:ems_umb" with EMS
// and upper memory as DOSBox has them, "emu:umb" with upper memory (DOS=UMB,
// the XMS driver's block), "emu:pit2" with timer channel 0 left in mode 2
// (as SeaBIOS leaves it), "emu:hma" without an XMS driver and with its
// extended memory free (the HMA free, A20 off at power-on and switched by
// the ports alone, as in DOSBox), "emu:xms_high"
// with an XMS driver and DOS=HIGH and nothing else (extended memory blocks
// only), "emu:xms_umb" the same with a small upper block (42 KiB, as
// JEMM386 NOEMS leaves on FreeDOS); "dosbox:no_umb" DOSBox without its upper memory
// block, "dosbox:no_ems_umb" without upper memory and EMS, "dosbox:cp437"
// and "dosbox-x:cp437" the emulator's own code page 437 font with no
// Russian code page loaded; "freedos" the
// FreeDOS kernel under QEMU (tests/freedos/), "freedos:hma_xms",
// "freedos:xms", ":ems_umb", ":umb" and ":ems" with its memory managers. Every file
// of tests/scenarios/ has the line (ctest registers one test per file and
// name from it); a runner refuses a file whose line leaves its machine out.
// A file without the line (a runner's own check, a quick try) runs
// wherever it is given.
#pragma once
#include <map>
#include <string>
#include <vector>
#include "emu/scenario/keys.h"

namespace scenario {

enum class StepKind {
    Machine, Run, Exit, Hotkey, Key, Type, Ticks, Screen, Attr, Cursor, CursorHidden,
    Tone, NoTone, Contains, Save, Same, Dump, Mouse, Eject, FontSave, FontSame, FontClosed, Glyphs,
    PictureSave, PictureSame, PictureGlyphs,
};

// The machine step's settings, as written (key=value); the target checks
// the ones it knows and refuses the others.
struct MachineSettings {
    std::map<std::string, std::string> values{{"dos", "5.00"}, {"video", "3"}, {"mouse", "yes"}};
    std::string Get(const std::string& key) const
    {
        auto it = values.find(key);
        return it == values.end() ? std::string() : it->second;
    }
};

struct Step {
    int line = 0;
    std::string source;   // the line as written
    StepKind kind = StepKind::Dump;
    std::string text;     // run: the command; type: the characters; screen/contains: the quoted text; save/same, font save/same, picture save/same: the name; eject: the drive letter; glyphs: the table (cp866, cp437)
    int a = 0, b = 0;     // exit: code; ticks: count; screen/attr/cursor/mouse: row, column; tone: Hz, ms; glyphs: first and last code
    int value = 0;        // attr: the byte; glyphs: the font map, -1 for those the screen uses
    KeyChord key;         // key
    MachineSettings machine;
    uint16_t codePage = 0;   // cp437 or cp866 before a check: 437 or 866; 0 everywhere
};

// Whether `step` runs on a machine whose DOS answers `machineCodePage` to
// INT 21h AX=6601h (0: it answers none).
bool RunsUnderCodePage(const Step& step, uint16_t machineCodePage);

// The machine names a machines line may hold.
extern const char* const KnownMachines[20];

struct Scenario {
    std::string name;     // file name, for reports
    std::vector<std::string> machines;   // as the machines line lists them; empty without one
    std::vector<Step> steps;

    // The file is for `machine` ("emu", "dosbox", ...): its machines line
    // lists it, alone or with a setup after a colon, or it has none.
    bool RunsOn(const std::string& machine) const;
    // Why a runner for `machine` does not run the file; empty when it does.
    std::string NotFor(const std::string& machine) const;
};

// Parses a scenario's text; on a fault, false with "file:line: what" in `error`.
bool ParseScenario(const std::string& text, const std::string& name, Scenario& out, std::string& error);
bool LoadScenario(const std::string& path, Scenario& out, std::string& error);

} // namespace scenario
