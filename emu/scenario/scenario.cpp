/*
 * Turns the text of a scenario into a list of steps and decides where a scenario or a step
 * applies. LoadScenario reads the bytes and hands them to ParseScenario, which goes line by line:
 * it takes off a code page prefix, splits off the first word and passes the rest to ParseMachines
 * or ParseStep. These return a message, empty for success, and ParseScenario puts the name and
 * line number before it and stops at the first one. No step is carried out here; the runner asks
 * RunsUnderCodePage before each step, while RunsOn and NotFor answer from the machines line.
 */
#include "emu/scenario/scenario.h"
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace scenario {

namespace {
// A line of blanks gives an empty string, which ParseScenario skips.
std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Runs of white space count as one separator, so no word is empty. The spacing is lost, which is
// why steps with free text use the rest of the line instead.
std::vector<std::string> Words(const std::string& s)
{
    std::vector<std::string> w;
    std::istringstream in(s);
    for (std::string x; in >> x;) w.push_back(x);
    return w;
}

// Accepts a number only if it fills the whole string, so "12x" is refused. Negative values are
// refused too, which leaves -1 free as a mark for "not given".
bool ToInt(const std::string& s, int& v, int base = 10)
{
    // strtol would take an empty string as 0 and stop at its end, which looks like success.
    if (s.empty()) return false;
    char* end;
    long x = std::strtol(s.c_str(), &end, base);
    if (*end || x < 0 || x > 0x7FFFFFFF) return false;
    v = int(x);
    return true;
}

// The text from the first double quote to the last.
bool Quoted(const std::string& s, std::string& text)
{
    // Taking the outermost quotes lets the text hold quotes itself: "a "b" c" gives a "b" c. A
    // single quote is found by both searches at the same place and is refused, while "" is a valid
    // empty text.
    size_t b = s.find('"'), e = s.rfind('"');
    if (b == std::string::npos || e == b) return false;
    text = s.substr(b + 1, e - b - 1);
    return true;
}

// Ties the first word of a line to the kind ParseStep starts from.
struct Syntax {
    const char* word;
    StepKind kind;
};
// font, picture and cursor have one entry each, though they stand for several kinds; ParseStep
// sets the final kind from the word that follows.
constexpr Syntax Words_[] = {
    {"machine", StepKind::Machine}, {"run", StepKind::Run},       {"exit", StepKind::Exit},
    {"hotkey", StepKind::Hotkey},   {"key", StepKind::Key},       {"type", StepKind::Type},
    {"ticks", StepKind::Ticks},     {"screen", StepKind::Screen}, {"attr", StepKind::Attr},
    {"cursor", StepKind::Cursor},   {"tone", StepKind::Tone},     {"notone", StepKind::NoTone},
    {"contains", StepKind::Contains}, {"save", StepKind::Save},   {"same", StepKind::Same},
    {"dump", StepKind::Dump},       {"mouse", StepKind::Mouse},
    {"eject", StepKind::Eject},     {"font", StepKind::FontSave}, {"glyphs", StepKind::Glyphs},
    {"picture", StepKind::PictureSave},
};

// "80" or "80-AF": codes in hex, FROM not above TO.
bool CodeRange(const std::string& s, int& first, int& last)
{
    // Without a dash the first substr takes the whole string and the range is one code: "80" gives
    // 80h to 80h, "80-AF" gives 128 to 175.
    size_t dash = s.find('-');
    if (!ToInt(s.substr(0, dash), first, 16)) return false;
    last = first;
    if (dash != std::string::npos && !ToInt(s.substr(dash + 1), last, 16)) return false;
    // Testing the upper end against FFh is enough, as the lower one is not above it.
    return first <= last && last <= 0xFF;
}

// Fills `st` from the rest of the line after its first word; a message on a fault.
std::string ParseStep(const std::string& word, const std::string& rest, Step& st)
{
    bool found = false;
    for (const Syntax& s : Words_)
        if (word == s.word) {
            st.kind = s.kind;
            found = true;
        }
    if (!found) return "unknown step \"" + word + "\"";
    // `w` has the words for steps with fixed arguments; `rest` keeps the text as it was passed in.
    std::vector<std::string> w = Words(rest);
    auto count = [&](size_t n) { return w.size() == n; };
    switch (st.kind) {
    case StepKind::Machine:
        for (const std::string& kv : w) {
            size_t eq = kv.find('=');
            if (eq == std::string::npos || eq == 0) return "machine settings are key=value, not \"" + kv + "\"";
            // Split at the first equals sign, so a value may contain more of them. A key given
            // twice keeps its last value; whether the target knows the key is not tested here.
            st.machine.values[kv.substr(0, eq)] = kv.substr(eq + 1);
        }
        return "";
    case StepKind::Run:
        st.text = rest;
        return rest.empty() ? "run needs a command line" : "";
    case StepKind::Exit:
        return count(1) && ToInt(w[0], st.a) ? "" : "exit needs one exit code";
    case StepKind::Hotkey:
    case StepKind::NoTone:
    case StepKind::Dump:
        return w.empty() ? "" : word + " takes nothing after it";
    case StepKind::Key:
        if (!count(1)) return "key needs one key name";
        return ParseKeyName(w[0], st.key) ? "" : "unknown key \"" + w[0] + "\"";
    case StepKind::Type:
        st.text = rest;
        // The same KeyForChar that Target::Type uses, so a character it could not type is a fault
        // of the file before any machine starts.
        for (char c : rest) {
            KeyChord k;
            if (!KeyForChar(c, k)) return "type cannot type a character outside printable ASCII";
        }
        return rest.empty() ? "type needs text" : "";
    case StepKind::Ticks:
        return count(1) && ToInt(w[0], st.a) ? "" : "ticks needs a count";
    case StepKind::Screen:
        // At least three words, not exactly three, because the quoted text may hold blanks.
        if (w.size() < 3 || !ToInt(w[0], st.a) || !ToInt(w[1], st.b) || !Quoted(rest, st.text))
            return "screen needs row, column and a quoted text";
        return "";
    case StepKind::Attr:
        // Row and column are decimal, the attribute hex: "attr 1 1 1F" wants 31.
        if (!count(3) || !ToInt(w[0], st.a) || !ToInt(w[1], st.b) || !ToInt(w[2], st.value, 16) || st.value > 0xFF)
            return "attr needs row, column and a hex byte";
        return "";
    case StepKind::Cursor:
        // "hidden" is tested first; it would otherwise fail as a missing row and column.
        if (count(1) && w[0] == "hidden") {
            st.kind = StepKind::CursorHidden;
            return "";
        }
        return count(2) && ToInt(w[0], st.a) && ToInt(w[1], st.b) ? "" : "cursor needs row and column, or hidden";
    case StepKind::Mouse:
        // ToInt lets 0 through, so the lower limit of 1 is tested here.
        return count(2) && ToInt(w[0], st.a) && ToInt(w[1], st.b) && st.a >= 1 && st.b >= 1
                   ? ""
                   : "mouse needs row and column";
    case StepKind::Tone:
        return count(2) && ToInt(w[0], st.a) && ToInt(w[1], st.b) ? "" : "tone needs frequency (Hz) and length (ms)";
    case StepKind::Contains:
        return Quoted(rest, st.text) ? "" : "contains needs a quoted text";
    case StepKind::Eject:
        st.text = rest;
        return count(1) && rest == "A" ? "" : "eject needs the drive: A";
    case StepKind::Save:
    case StepKind::Same:
        st.text = count(1) ? w[0] : "";
        return count(1) ? "" : word + " needs a name";
    case StepKind::PictureSave:
        if (count(1) && w[0] == "glyphs") {
            st.kind = StepKind::PictureGlyphs;
            return "";
        }
        // After this test the first word is either save or same, so only same needs a change of
        // kind below.
        if (!count(2) || (w[0] != "save" && w[0] != "same")) return "picture needs save or same and a name, or glyphs";
        if (w[0] == "same") st.kind = StepKind::PictureSame;
        st.text = w[1];
        return "";
    case StepKind::FontSave:   // font save NAME, font same NAME, font closed
        if (count(1) && w[0] == "closed") {
            st.kind = StepKind::FontClosed;
            return "";
        }
        if (!count(2) || (w[0] != "save" && w[0] != "same")) return "font needs save or same and a name, or closed";
        st.kind = w[0] == "save" ? StepKind::FontSave : StepKind::FontSame;
        st.text = w[1];
        return "";
    case StepKind::Glyphs:     // glyphs CODES TABLE [map N]
        // -1 tells the runner to look in the maps the screen uses. It is set before the map is
        // read, so "glyphs 80-AF cp866" keeps it and "map 0" replaces it with 0.
        st.value = -1;
        if ((!count(2) && !count(4)) || !CodeRange(w[0], st.a, st.b))
            return "glyphs needs codes (hex, FROM-TO), a table and perhaps map N";
        st.text = w[1];
        // The table name becomes part of a file name in the runner, so only these two are let
        // through.
        if (st.text != "cp866" && st.text != "cp437") return "glyphs knows the tables cp866 and cp437";
        if (count(4) && (w[2] != "map" || !ToInt(w[3], st.value) || st.value > 7)) return "glyphs: map needs 0 to 7";
        return "";
    default:
        return "";
    }
}
// A leading cp437 or cp866 taken off the line into `codePage`; a message on a fault.
std::string TakeCodePage(std::string& t, uint16_t& codePage)
{
    // Only "cp" followed by a digit is taken as a prefix. Any other line is left as it is, for
    // ParseStep to judge.
    if (t.compare(0, 2, "cp") != 0 || t.size() < 3 || !isdigit(uint8_t(t[2]))) return "";
    size_t sp = t.find_first_of(" \t");
    std::string word = t.substr(0, sp);
    if (word != "cp437" && word != "cp866") return "\"" + word + "\": the code page prefixes are cp437 and cp866";
    codePage = word == "cp437" ? 437 : 866;
    size_t next = sp == std::string::npos ? std::string::npos : t.find_first_not_of(" \t", sp);
    // The prefix and the blanks after it go, so the caller finds the step's word at the start of
    // the line. A prefix alone leaves nothing and is a fault.
    t = next == std::string::npos ? "" : t.substr(next);
    return t.empty() ? word + " needs a check after it" : "";
}

// The machines line's names; a message on a fault.
std::string ParseMachines(const std::vector<std::string>& names, std::vector<std::string>& out)
{
    if (names.empty()) return "machines needs at least one machine";
    for (const std::string& n : names) {
        bool known = false;
        // `n` is a std::string, so this compares the text and not the pointers.
        for (const char* k : KnownMachines) known |= n == k;
        if (!known) {
            std::string list;
            for (const char* k : KnownMachines) list += std::string(list.empty() ? "" : ", ") + k;
            return "unknown machine \"" + n + "\" (" + list + ")";
        }
        // `out` holds the names accepted so far, which is enough to find a repeated one.
        for (const std::string& seen : out)
            if (seen == n) return "machine \"" + n + "\" named twice";
        out.push_back(n);
    }
    return "";
}
} // namespace

// The same names as ORBIS_MACHINES in cmake/scenarios.cmake.
const char* const KnownMachines[20] = {
    "emu",          "emu:ems",          "emu:ems_umb",  "emu:umb",  "emu:pit2",       "emu:hma",
    "emu:xms_high", "emu:xms_umb",      "dosbox",       "dosbox:no_umb", "dosbox:no_ems_umb", "dosbox:cp437",
    "dosbox-x",     "dosbox-x:cp437",   "freedos",      "freedos:hma_xms", "freedos:xms", "freedos:ems_umb",
    "freedos:umb",  "freedos:ems",
};

bool RunsUnderCodePage(const Step& step, uint16_t machineCodePage)
{
    // A cp866 step also runs where the machine reports 808 or 0, a cp437 step only at 437. A step
    // without a prefix runs everywhere.
    switch (step.codePage) {
    case 437: return machineCodePage == 437;
    case 866: return machineCodePage == 866 || machineCodePage == 808 || machineCodePage == 0;
    default: return true;
    }
}

// No machines line means all machines. A bare name also matches its listed variants: "emu" runs a
// file that lists "emu:ems". The colon in the comparison keeps "dosbox" from matching "dosbox-x".
// It does not work the other way: "emu:ems" is not covered by a listed "emu".
bool Scenario::RunsOn(const std::string& machine) const
{
    if (machines.empty()) return true;
    for (const std::string& m : machines)
        if (m == machine || m.compare(0, machine.size() + 1, machine + ":") == 0) return true;
    return false;
}

// Empty when the scenario may run there, otherwise a line for the user that lists the machines it
// names.
std::string Scenario::NotFor(const std::string& machine) const
{
    if (RunsOn(machine)) return "";
    std::string list;
    for (const std::string& m : machines) list += " " + m;
    return name + ": not for " + machine + ": the file runs on" + list;
}

bool ParseScenario(const std::string& text, const std::string& name, Scenario& out, std::string& error)
{
    // Cleared first, so nothing of an earlier scenario remains. After a fault it holds the steps
    // before the faulty line, so it is to be used only when true comes back.
    out = Scenario{};
    out.name = name;
    std::istringstream in(text);
    int lineNo = 0;
    bool anyStep = false;   // a step or the machines line so far
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        // Files with CR LF line ends leave the CR on the line. It must go here, because a type
        // step takes its text from `line` and not from the trimmed copy.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string t = Trim(line);
        if (t.empty() || t[0] == '#') continue;
        Step st;
        st.line = lineNo;
        // Kept before the prefix is taken off, so reports show the step as it was written, apart
        // from the outer blanks.
        st.source = t;
        std::string cpFault = TakeCodePage(t, st.codePage);
        size_t sp = t.find_first_of(" \t");
        std::string word = t.substr(0, sp);
        // The rest of the line as written: "type" keeps its inner spaces.
        std::string rest = sp == std::string::npos ? "" : t.substr(t.find_first_not_of(" \t", sp));
        // Exactly one separator is dropped, so "type  dir " types a blank, dir and a blank. Both
        // the inner spaces and those at the end of the line count.
        if (word == "type" && sp != std::string::npos) rest = line.substr(line.find("type") + 5);
        std::string fault;
        if (word == "machines") {
            fault = anyStep ? "machines must be the first line" : ParseMachines(Words(rest), out.machines);
            if (fault.empty()) {
                anyStep = true;
                // The machines line adds no step, so a machine step may still follow it as the
                // first.
                continue;
            }
        } else {
            fault = ParseStep(word, rest, st);
        }
        anyStep = true;
        if (fault.empty() && st.kind == StepKind::Machine && !out.steps.empty())
            fault = "machine must be the first step";
        // The prefix fault goes before what ParseStep said: "cp437" alone leaves an empty word,
        // and "unknown step" would hide the real cause.
        if (!cpFault.empty()) fault = cpFault;
        if (fault.empty() && st.codePage && st.kind != StepKind::Screen && st.kind != StepKind::Contains)
            fault = "only screen and contains take cp437 or cp866";
        if (!fault.empty()) {
            error = name + ":" + std::to_string(lineNo) + ": " + fault;
            return false;
        }
        out.steps.push_back(st);
    }
    return true;
}

// The path also serves as the scenario's name, so messages begin with it. An unreadable file is
// reported without a line number.
bool LoadScenario(const std::string& path, Scenario& out, std::string& error)
{
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = path + ": cannot read";
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return ParseScenario(ss.str(), path, out, error);
}

} // namespace scenario
