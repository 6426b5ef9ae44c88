// The scenario runner: each step against a target, in order; the first
// failed expectation ends the scenario with a report.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include "emu/scenario/target.h"

namespace scenario {

namespace {
// Pairs a Modifier bit of a KeyChord with the scan code that PressChord sends for it.
struct ModKey {
    uint8_t bit, scan;
};
// PressChord walks this table twice, so its order is the order in which modifiers go down and also
// the order in which they come up: Ctrl, Alt, left Shift, right Shift. A modifier bit with no row
// here would be ignored without a message.
constexpr ModKey ModKeys[] = {
    {ModCtrl, ScanCtrl}, {ModAlt, ScanAlt}, {ModLeftShift, ScanLeftShift}, {ModRightShift, ScanRightShift},
};

// Two hex digits of the low byte: 1Fh gives "1F", and a larger value loses its upper bits through
// the mask.
std::string Hex2(int v)
{
    char b[8];
    std::snprintf(b, sizeof b, "%02X", v & 0xFF);
    return b;
}

// The decoded screen text at (row, col), as many characters as `want` has.
std::string TextAt(const ScreenImage& img, int row, int col, size_t length)
{
    // Columns count from 1, so a text that runs past the right edge is cut there. With 80 columns,
    // 5 characters from column 78 give only those of 78, 79 and 80, and the comparison with the
    // wanted text then fails.
    std::string s;
    for (size_t i = 0; i < length && col + int(i) <= img.columns; ++i) s += DecodeCell(img.Char(row, col + int(i)));
    return s;
}

// Rows and columns of the scenario language count from 1. Callers test this before they read a
// cell.
bool InScreen(const ScreenImage& img, int row, int col) { return row >= 1 && row <= img.rows && col >= 1 && col <= img.columns; }

struct Saved {
    ScreenImage image;
};

// One pass over one scenario. It holds references to the scenario, the target and the log, so all
// three must outlive it; what the save steps keep lives in its maps and goes with it.
class Run {
public:
    Run(const Scenario& s, Target& t, std::string& log, bool verbose) : s_(s), t_(t), log_(log), verbose_(verbose) {}

    bool Go()
    {
        size_t first = 0;
        MachineSettings settings;
        // Only a machine step in first place is used as settings, and it is then skipped by the
        // loop. Without one the target starts with empty settings.
        if (!s_.steps.empty() && s_.steps[0].kind == StepKind::Machine) {
            settings = s_.steps[0].machine;
            first = 1;
        }
        std::string error;
        if (!t_.Start(settings, error)) {
            log_ += s_.name + ": the PC did not start: " + error + "\n";
            return false;
        }
        bool supported;
        t_.TakeTones(supported);   // start-up noises are not the scenario's
        // The machine step is already spent when first is 1, so Do does not meet it again and fail
        // on it.
        for (size_t i = first; i < s_.steps.size(); ++i) {
            const Step& st = s_.steps[i];
            // A step for another code page is passed over before the verbose log is written, so it
            // leaves no trace there. A cp437 step on a machine with code page 866 counts neither
            // as passed nor as failed.
            if (!RunsUnderCodePage(st, t_.CodePage())) continue;
            std::string why;
            if (verbose_) log_ += s_.name + ":" + std::to_string(st.line) + ": " + st.source + "\n";
            // Do runs once for every step. Only a check gets further tries, since repeating an
            // action such as a key or a command would change the machine. After failed retries
            // `why` tells of the last one, not of the first.
            if (!Do(st, why) && !(IsCheck(st.kind) && CheckAgain(st, why))) {
                log_ += s_.name + ":" + std::to_string(st.line) + ": FAILED: " + st.source + "\n  " + why + "\n";
                // The screen is read anew for the report, after the retries.
                log_ += "screen:\n" + t_.Screen().Render();
                std::string diag = t_.Diagnostics();
                if (!diag.empty()) log_ += "last events:\n" + diag;
                return false;
            }
        }
        log_ += s_.name + ": passed\n";
        return true;
    }

private:
    // The steps that may be made again after a failure, because they only look at the target. Tone
    // and NoTone are not among them: a failed one empties heard_, so a second try would judge a
    // different list. A new step kind belongs here only if Do can repeat it without a side effect.
    static bool IsCheck(StepKind k)
    {
        switch (k) {
        case StepKind::Screen:
        case StepKind::Attr:
        case StepKind::Cursor:
        case StepKind::CursorHidden:
        case StepKind::Contains:
        case StepKind::Same:
        case StepKind::FontSame:
        case StepKind::FontClosed:
        case StepKind::Glyphs:
        case StepKind::PictureSame:
        case StepKind::PictureGlyphs: return true;
        default: return false;
        }
    }

    // A check of the screen that failed is made again while the target
    // sees the screen change after it (a few times at most).
    bool CheckAgain(const Step& st, std::string& why)
    {
        // SettleLonger is asked before each try, and its first false ends the loop at once, so a
        // screen that has come to rest costs no further tries. The limit of 5 ends it on a screen
        // that keeps changing.
        for (int i = 0; i < 5 && t_.SettleLonger();) {
            if (Do(st, why)) return true;
            ++i;
        }
        return false;
    }

    // Carries out one step. False means failure, with the reason in `why`. Many checks fill `why`
    // before they know the result, so its text means something only when false is returned.
    bool Do(const Step& st, std::string& why)
    {
        switch (st.kind) {
        // Go has already taken a machine step in first place, so one that arrives here stands
        // later in the list.
        case StepKind::Machine:
            why = "machine must be the first step";
            return false;
        case StepKind::Run:
            return t_.RunCommand(st.text, why);
        case StepKind::Exit:
            return t_.ExitCodeIs(st.a, why);
        case StepKind::Hotkey:
            t_.HotKey();
            return true;
        case StepKind::Key:
            t_.PressChord(st.key);
            return true;
        case StepKind::Type:
            t_.Type(st.text);
            return true;
        case StepKind::Ticks:
            t_.Ticks(st.a);
            return true;
        case StepKind::Screen: {
            // One snapshot serves both the bounds test and the text, so the two cannot disagree if
            // the screen changes.
            ScreenImage img = t_.Screen();
            if (!InScreen(img, st.a, st.b)) {
                why = "row or column outside the screen";
                return false;
            }
            // The length is in characters, not bytes: a Cyrillic letter takes two bytes in UTF-8
            // but one cell on the screen. The comparison after it is exact, blanks included.
            std::string got = TextAt(img, st.a, st.b, Utf8Length(st.text));
            why = "found \"" + got + "\"";
            return got == st.text;
        }
        case StepKind::Attr: {
            ScreenImage img = t_.Screen();
            if (!InScreen(img, st.a, st.b)) {
                why = "row or column outside the screen";
                return false;
            }
            int got = img.Attr(st.a, st.b);
            why = "attribute " + Hex2(got) + ", expected " + Hex2(st.value);
            return got == st.value;
        }
        case StepKind::Cursor: {
            ScreenImage img = t_.Screen();
            why = img.cursorVisible ? "cursor at " + std::to_string(img.cursorRow) + " " + std::to_string(img.cursorCol)
                                    : "cursor hidden";
            // A hidden cursor fails even when its position is the wanted one.
            return img.cursorVisible && img.cursorRow == st.a && img.cursorCol == st.b;
        }
        case StepKind::CursorHidden: {
            ScreenImage img = t_.Screen();
            why = "cursor shows at " + std::to_string(img.cursorRow) + " " + std::to_string(img.cursorCol);
            return !img.cursorVisible;
        }
        case StepKind::Tone:
        case StepKind::NoTone:
            return Tones(st, why);
        case StepKind::Contains: {
            ScreenImage img = t_.Screen();
            for (int row = 1; row <= img.rows; ++row)
                if (img.RowText(row).find(st.text) != std::string::npos) return true;
            why = "not on the screen";
            return false;
        }
        case StepKind::Save:
            // A second save under the same name replaces the first.
            saved_[st.text] = t_.Screen();
            return true;
        case StepKind::Same: {
            // find is used rather than the index operator, which would add an empty screen under
            // an unknown name and then compare with that.
            auto it = saved_.find(st.text);
            if (it == saved_.end()) {
                why = "nothing saved as \"" + st.text + "\"";
                return false;
            }
            ScreenImage now = t_.Screen();
            if (now == it->second) return true;
            why = "differs from \"" + st.text + "\", which was:\n" + it->second.Render();
            return false;
        }
        case StepKind::Dump:
            log_ += t_.Screen().Render();
            return true;
        case StepKind::Mouse:
            return t_.MoveMouse(st.a, st.b, why);
        case StepKind::Eject:
            return t_.Eject(st.text, why);
        case StepKind::FontSave: {
            FontImage f;
            // Font gives its own reason in `why` when it cannot deliver, so the step passes it on
            // as it is.
            if (!t_.Font(f, why)) return false;
            fonts_[st.text] = f;
            return true;
        }
        case StepKind::FontSame:
            return FontSame(st, why);
        case StepKind::FontClosed: {
            FontImage f;
            if (!t_.Font(f, why)) return false;
            // The counts are put into `why` whatever the result, as the failure may come from an
            // interrupt while plane 2 was there, even though it is closed by now.
            why = std::string(f.windowOpen ? "plane 2 is behind A000h now; " : "") + "it was there "
                  + std::to_string(f.opens) + " times, " + std::to_string(f.interruptsWhileOpen)
                  + " hardware interrupts came meanwhile";
            // The product comes before the division to keep whole microseconds: 1193 clocks give
            // 1193000000 / 1193182 = 999 us, where dividing first would give 0.
            if (verbose_)
                log_ += s_.name + ":" + std::to_string(st.line) + ": plane 2 behind A000h " + std::to_string(f.opens)
                        + " times, the longest " + std::to_string(f.longestClocks * 1000000 / 1193182) + " us\n";
            // Both conditions must hold: the window is closed now, and no hardware interrupt came
            // at any time while it was open.
            return !f.windowOpen && f.interruptsWhileOpen == 0;
        }
        case StepKind::Glyphs:
            return Glyphs(st, why);
        case StepKind::PictureSave:
            return t_.SavePicture(st.text, why);
        case StepKind::PictureSame:
            return t_.SamePicture(st.text, why);
        case StepKind::PictureGlyphs:
            return t_.ShowsPopupGlyphs(why);
        }
        // Reached only by a kind that has no case above; it counts as a failure.
        return false;
    }

    // Plane 2 byte for byte as it was saved; the first difference by map,
    // code and row, and how many slots differ.
    bool FontSame(const Step& st, std::string& why)
    {
        auto it = fonts_.find(st.text);
        if (it == fonts_.end()) {
            why = "no font saved as \"" + st.text + "\"";
            return false;
        }
        FontImage f;
        if (!t_.Font(f, why)) return false;
        const std::vector<uint8_t>& was = it->second.plane2;
        // Registers are compared only when the plane is equal, which is what lets the messages of
        // RegistersSame say that plane 2 is the same.
        if (f.plane2 == was) return RegistersSame(it->second, f, why);
        // was.size() stands for "none yet" in both first and lastSlot, as no offset or slot number
        // reaches it.
        size_t slots = 0, first = was.size(), lastSlot = was.size();
        for (size_t at = 0; at < was.size() && at < f.plane2.size(); ++at) {
            if (f.plane2[at] == was[at]) continue;
            if (first == was.size()) first = at;
            // Offsets rise, so the differences of one slot follow each other and a slot counts
            // once. Differences at 20h, 21h and 45h lie in slots 1, 1 and 2, which makes 2 slots.
            if (at / GlyphSlot != lastSlot) ++slots;
            lastSlot = at / GlyphSlot;
        }
        why = "plane 2 differs from \"" + st.text + "\" in " + std::to_string(slots) + " glyph slots; first at "
              + PlaneOffsetName(first) + ": " + Hex2(f.plane2[first]) + ", was " + Hex2(was[first]);
        return false;
    }

    // The registers as saved: the first that differs.
    static bool RegistersSame(const FontImage& was, const FontImage& now, std::string& why)
    {
        // The members are references, so the register lists are not copied; they are used only
        // within this call.
        struct Part {
            const char* name;
            const std::vector<uint8_t>& was;
            const std::vector<uint8_t>& now;
        } parts[] = {{"sequencer", was.sequencer, now.sequencer}, {"graphics controller", was.graphics, now.graphics}};
        for (const Part& p : parts)
            for (size_t i = 0; i < p.was.size() && i < p.now.size(); ++i)
                if (p.was[i] != p.now[i]) {
                    why = std::string("plane 2 is the same, but the ") + p.name + "'s register " + Hex2(int(i)) + "h is "
                          + Hex2(p.now[i]) + "h, was " + Hex2(p.was[i]) + "h";
                    return false;
                }
        // The index registers come last, so a difference in them is reported only when the
        // registers listed above agree.
        if (was.seqIndex != now.seqIndex || was.gcIndex != now.gcIndex) {
            why = "plane 2 and the registers are the same, but the index registers are " + Hex2(now.seqIndex) + "h and "
                  + Hex2(now.gcIndex) + "h, were " + Hex2(was.seqIndex) + "h and " + Hex2(was.gcIndex) + "h";
            return false;
        }
        return true;
    }

    // The glyphs of codes a..b in the maps the screen uses (or map `value`)
    // against a table of the glyph folder at the screen's height.
    bool Glyphs(const Step& st, std::string& why)
    {
        FontImage f;
        if (!t_.Font(f, why)) return false;
        // The table's name carries the height: "cp866" on a screen with 16-line glyphs reads
        // cp866-16.bin.
        std::string file = std::string(ORBIS_GLYPH_DIR) + "/" + st.text + "-" + std::to_string(f.height) + ".bin";
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that cannot be opened leaves the table empty and is caught by the size. The
        // height is tested first, because at height 0 an empty table would have the expected size.
        if (f.height <= 0 || table.size() != size_t(256 * f.height)) {
            why = "no table of 256 glyphs at height " + std::to_string(f.height) + " in " + file;
            return false;
        }
        // Without a map in the step (value -1) the maps in use are checked: mapB, and mapA as well
        // when it is another one. The same map is not checked twice, which would double the count
        // of wrong glyphs.
        std::vector<int> maps = st.value >= 0 ? std::vector<int>{st.value} : std::vector<int>{f.mapB};
        if (st.value < 0 && f.mapA != f.mapB) maps.push_back(f.mapA);
        int wrong = 0;
        std::string firstWrong;
        for (int map : maps)
            for (int code = st.a; code <= st.b; ++code)
                for (int row = 0; row < f.height; ++row) {
                    // Plane 2 gives each glyph a slot of 32 bytes, while the table packs them at
                    // the glyph height. Code 41h, row 3 of map 0 is at 65 * 32 + 3 = 2083 in the
                    // plane, but at 65 * 16 + 3 = 1043 in a table of height 16.
                    size_t at = MapOffset(map) + size_t(code) * GlyphSlot + size_t(row);
                    uint8_t want = table[size_t(code * f.height + row)];
                    if (f.plane2[at] == want) continue;
                    if (wrong++ == 0)
                        firstWrong = PlaneOffsetName(at) + ": " + Hex2(f.plane2[at]) + ", " + st.text + " has " + Hex2(want);
                    // One wrong row settles the glyph, so `wrong` counts glyphs and not rows.
                    break;
                }
        if (!wrong) return true;
        why = std::to_string(wrong) + " glyphs are not " + st.text + "'s at height " + std::to_string(f.height)
              + "; first at " + firstWrong;
        return false;
    }

    // Bytes from one glyph to the next within a map, whatever the height of the glyphs.
    static constexpr size_t GlyphSlot = 32;
    // Font map n's place in plane 2: maps 0-3 at 16 KiB steps, 4-7 8 KiB above them.
    static size_t MapOffset(int map) { return size_t(map & 3) * 0x4000 + size_t(map >> 2) * 0x2000; }
    // The reverse of MapOffset, for messages. Offset 6823h lies in quarter 1, at 2823h within it;
    // that is in the upper 8 KiB, hence map 1 + 4 = 5. The remaining 823h = 2083 gives code 65
    // (41h) and row 3.
    static std::string PlaneOffsetName(size_t at)
    {
        size_t inQuarter = at % 0x4000;
        int map = int(at / 0x4000) + (inQuarter >= 0x2000 ? 4 : 0);
        size_t inMap = inQuarter % 0x2000;
        return "map " + std::to_string(map) + " code " + Hex2(int(inMap / GlyphSlot)) + "h row "
               + std::to_string(inMap % GlyphSlot);
    }

    // Tones since the previous tone step: "tone" wants the given one among
    // them and consumes up to it; "notone" wants none.
    bool Tones(const Step& st, std::string& why)
    {
        // Tones are added to those an earlier tone step left over, so several tone steps can check
        // one melody in turn.
        bool supported = true;
        for (const ToneRecord& t : t_.TakeTones(supported)) heard_.push_back(t);
        // A target without tones lets both kinds of step pass, with a note in the log.
        if (!supported) {
            log_ += s_.name + ":" + std::to_string(st.line) + ": tones not checked on this target\n";
            return true;
        }
        std::string list;
        for (const ToneRecord& t : heard_) list += " " + std::to_string(t.hz) + " Hz " + std::to_string(t.ms) + " ms;";
        if (st.kind == StepKind::NoTone) {
            // The result and the message are taken before the list is emptied, so the next tone
            // step starts afresh.
            bool none = heard_.empty();
            why = "tones sounded:" + list;
            heard_.clear();
            return none;
        }
        uint32_t tol = t_.ToneTolerance();
        for (size_t i = 0; i < heard_.size(); ++i) {
            const ToneRecord& t = heard_[i];
            uint32_t ms = uint32_t(st.b);
            // The frequency must match exactly, the length within the tolerance. The tolerance is
            // added on either side and not subtracted, because with unsigned numbers 5 - 10 would
            // wrap to a huge value.
            if (t.hz == uint32_t(st.a) && t.ms + tol >= ms && t.ms <= ms + tol) {
                // The tones before the match go too. After 440, 880 and 440 Hz, a step for 880
                // leaves only the last 440, so tone steps must name the tones in the order they
                // sounded.
                heard_.erase(heard_.begin(), heard_.begin() + long(i) + 1);
                return true;
            }
        }
        why = heard_.empty() ? "no tone sounded" : "tones sounded:" + list;
        heard_.clear();
        return false;
    }

    const Scenario& s_;
    Target& t_;
    std::string& log_;
    bool verbose_;
    // Screens by the name given in the save step.
    std::map<std::string, ScreenImage> saved_;
    // Fonts by name, apart from the screens, so a font and a screen may share one.
    std::map<std::string, FontImage> fonts_;
    // Tones taken from the target and not yet consumed by a tone or notone step.
    std::vector<ToneRecord> heard_;
};
} // namespace

// Modifiers go down before the key and come up after it, so the program sees them held for the
// whole stroke. Settle follows once, after the last release, and not between the events.
void Target::PressChord(const KeyChord& key)
{
    for (const ModKey& m : ModKeys)
        if (key.modifiers & m.bit) KeyDown(m.scan, false);
    KeyDown(key.scan, key.extended);
    KeyUp(key.scan, key.extended);
    for (const ModKey& m : ModKeys)
        if (key.modifiers & m.bit) KeyUp(m.scan, false);
    Settle();
}

// Left Shift and C, with C pressed and released while Shift is down.
void Target::HotKey()
{
    KeyDown(ScanLeftShift, false);
    KeyDown(ScanC, false);
    KeyUp(ScanC, false);
    KeyUp(ScanLeftShift, false);
    Settle();
}

// Each character is a full chord with its own Settle, so the program can take one before the next
// comes. A character without a key is skipped; for type steps the parser has refused such a text
// already.
void Target::Type(const std::string& text)
{
    for (char c : text) {
        KeyChord k;
        if (KeyForChar(c, k)) PressChord(k);
    }
}

// For a target that has only its keyboard: the line is typed and Enter (1Ch) pressed. It returns
// true whatever the command does, since nothing here can tell; PcTarget overrides it and may
// return an error.
bool Target::RunCommand(const std::string& line, std::string& error)
{
    Type(line);
    PressChord(KeyChord{0x1C, false, 0});
    (void)error;
    return true;
}

// A target that can move its mouse overrides this; on others the step fails with this message
// instead of passing unnoticed.
bool Target::MoveMouse(int, int, std::string& error)
{
    error = "this machine cannot move a mouse";
    return false;
}

// Fails for a target without a rendered picture, so a scenario with picture steps cannot pass
// there by accident.
bool Target::SavePicture(const std::string&, std::string& why)
{
    why = "this machine's screen is read from video memory: it has no rendered picture to keep";
    return false;
}

// This one is also a check, so the runner may call it again after a failure; the answer stays the
// same.
bool Target::SamePicture(const std::string&, std::string& why)
{
    why = "this machine's screen is read from video memory: it has no rendered picture to compare";
    return false;
}

// The glyph check on a rendered picture. Font and glyphs steps go through Font instead and do not
// need this.
bool Target::ShowsPopupGlyphs(std::string& why)
{
    why = "this machine's screen is read from video memory: it has no rendered glyphs to look at";
    return false;
}

// Compares the code of the last program; `why` is filled in either case and read only on failure.
bool Target::ExitCodeIs(int code, std::string& why)
{
    int last = LastExitCode();
    why = "exit code " + std::to_string(last) + ", expected " + std::to_string(code);
    return last == code;
}

// A new Run for each call, so saved screens, saved fonts and leftover tones do not pass from one
// scenario to the next.
bool RunScenario(const Scenario& s, Target& target, std::string& log, bool verbose)
{
    return Run(s, target, log, verbose).Go();
}

} // namespace scenario
