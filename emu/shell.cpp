/*
 * Acts as the DOS command prompt of the emulated PC, with host folders standing in for the disk
 * that programs come from. Prompt prepares the line buffer at seg_:0100h, and Execute later reads
 * the typed line there, takes out a redirection, and then handles TYPE and CLS itself or loads a
 * program. A loaded program leaves state behind in output_, loadHigh_ and the kept allocation
 * settings, which Returned must undo when it ends. The paths in Execute that start no program
 * release the same state themselves.
 */
#include "emu/shell.h"
#include <cctype>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include "emu/bda.h"
#include "emu/machine.h"
#include "emu/rom/traps.h"

namespace emu {

namespace {
std::string Upper(std::string s)
{
    // The cast matters for bytes from 80h up: toupper is undefined for a negative char.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}
} // namespace

std::string DosName(const std::string& name)
{
    std::string n = name;
    size_t cut = n.find_last_of("\\/:");
    if (cut != std::string::npos) n = n.substr(cut + 1);
    n = Upper(n);
    size_t dot = n.find('.');
    // With no dot the extension becomes COM; with several, the base ends at the first and the
    // extension follows the last, so "dir\longfilename.a.text" gives LONGFILE.TEX.
    std::string base = n.substr(0, dot), ext = dot == std::string::npos ? "COM" : n.substr(n.rfind('.') + 1);
    return base.substr(0, 8) + "." + ext.substr(0, 3);
}

std::string DosFileName(const std::string& name)
{
    std::string n = DosName(name);
    // Without a separator find_last_of gives npos, and adding 1 wraps to 0, so the search covers
    // the whole name.
    bool hasExtension = name.find('.', name.find_last_of("\\/:") + 1) != std::string::npos;
    return hasExtension ? n : n.substr(0, n.find('.'));
}

std::string Shell::Find(const std::string& typed) const
{
    std::string want = DosName(typed);
    for (const std::string& folder : folders) {
        DIR* d = opendir(folder.c_str());
        if (!d) continue;
        std::string found;
        while (dirent* e = readdir(d)) {
            std::string file = e->d_name;
            // Both sides pass through DosName, so "foo" matches foo.com but not foo.exe. Earlier
            // folders win.
            if (file[0] != '.' && DosName(file) == want) found = folder + "/" + file;
        }
        closedir(d);
        if (!found.empty()) return found;
    }
    return "";
}

void Shell::Prompt()
{
    m_.Write8(Linear(seg_, 0x100), 0x7F);   // the line buffer's room: 127 characters and the CR
    m_.DosServices().WriteText("C:\\>");
}

void Shell::Execute(Regs& r, CpuFrame& frame)
{
    Dos& dos = m_.DosServices();
    uint32_t buf = Linear(seg_, 0x100);
    std::string line;
    // Byte 1 of the buffer holds the count of characters typed; the text starts at byte 2.
    for (uint8_t i = 0, n = m_.Read8(buf + 1); i < n; ++i) line += char(m_.Read8(buf + 2 + i));
    dos.WriteText("\n");   // the input's echo ended with CR
    lastError_.clear();
    if (!TakeRedirection(line)) {
        lastError_ = "File creation error";
        dos.WriteText(lastError_ + "\r\n");
        return;
    }
    line = Trim(line);
    if (line.empty()) {
        // A line holding just "> FILE" has opened the file by now, so it is closed here.
        EndRedirection();
        return;
    }
    ++commands_;
    size_t sp = line.find(' ');
    // The tail keeps its leading space: "FOO A" gives "FOO" and " A".
    std::string command = line.substr(0, sp), tail = sp == std::string::npos ? "" : line.substr(sp);
    if (Upper(command) == "TYPE") {
        Type(Trim(tail));
        return;
    }
    if (Upper(command) == "CLS") {
        EndRedirection();
        Regs v{};
        v.ax = 0x0600;
        v.bh = 0x07;
        // AH=06h with AL=0 clears the window from CX (0, the top left) to DX. For 25 rows of 80
        // columns DX is 184Fh; a zero row byte counts as 24.
        v.dx = uint16_t((m_.Bda8(bda::RowsMinusOne) ? m_.Bda8(bda::RowsMinusOne) : 24) << 8 | (m_.Bda16(bda::ScreenColumns) - 1));
        m_.Int10(v);
        m_.SetBda16(uint16_t(bda::CursorPos + 2 * m_.Bda8(bda::ActivePage)), 0);
        return;
    }
    // LH (LOADHIGH) runs the program with DOS's upper memory linked and
    // searched first (strategy 80h), as COMMAND.COM of DOS 5 does; a .COM
    // still gets the largest block there is, wherever it lies.
    std::string upperCommand = Upper(command);
    // Without an argument LH is looked up like an ordinary program name.
    if ((upperCommand == "LH" || upperCommand == "LOADHIGH") && !Trim(tail).empty()) {
        std::string rest = Trim(tail);
        size_t sp2 = rest.find(' ');
        command = rest.substr(0, sp2);
        tail = sp2 == std::string::npos ? "" : rest.substr(sp2);
        if (dos.HasUpperMemory()) {
            loadHigh_ = true;
            // Both settings are read before they are changed, so that EndLoadHigh can put them
            // back.
            keptLink_ = dos.UpperLinked();
            keptStrategy_ = dos.AllocationStrategy();
            dos.LinkUpper(true);
            dos.SetAllocationStrategy(0x80);
        }
    }
    std::string path = Find(command);
    if (path.empty()) {
        EndLoadHigh();
        EndRedirection();
        lastError_ = "Bad command or file name";
        dos.WriteText(lastError_ + "\r\n");
        return;
    }
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    bool executable = image.size() >= 2 && image[0] == 'M' && image[1] == 'Z';
    // A .COM image loads at offset 100h of one segment, so the limit of FE00h bytes ends it at
    // FF00h at the latest. An MZ file may be larger.
    if (!executable && image.size() > 0xFF00 - 0x100) {
        EndLoadHigh();
        EndRedirection();
        lastError_ = "Program too big to fit in memory";
        dos.WriteText(lastError_ + "\r\n");
        return;
    }
    if (!dos.ExecCom(image, "C:\\" + DosName(command), tail, ROM_SEGMENT, m_.RomShellReturn(), frame, r)) {
        EndLoadHigh();
        EndRedirection();
        lastError_ = "Program too big to fit in memory";
        dos.WriteText(lastError_ + "\r\n");
        return;
    }
    // Output is switched after the load has succeeded; the file then stays open until Returned.
    if (output_ != 0xFF) dos.RedirectOutput(output_);
    running_ = true;
}

// COMMAND.COM takes "> FILE" out of the line wherever it stands, opens the
// file before it runs the program, and leaves the program's tail without it.
bool Shell::TakeRedirection(std::string& line)
{
    size_t at = line.find('>');
    if (at == std::string::npos) return true;
    bool append = at + 1 < line.size() && line[at + 1] == '>';
    size_t nameStart = line.find_first_not_of(' ', at + (append ? 2 : 1));
    size_t nameEnd = nameStart == std::string::npos ? line.size() : line.find(' ', nameStart);
    if (nameEnd == std::string::npos) nameEnd = line.size();
    std::string name = nameStart == std::string::npos ? "" : line.substr(nameStart, nameEnd - nameStart);
    // "DIR >> A.TXT /W" has at = 4 and nameEnd = 12, which leaves "DIR  /W".
    line.erase(at, nameEnd - at);
    if (name.empty()) return false;
    output_ = m_.DosServices().OpenForOutput(DosFileName(name), append);
    // FFh means no file is open, so a failed open leaves nothing to close.
    return output_ != 0xFF;
}

void Shell::EndRedirection()
{
    if (output_ == 0xFF) return;
    m_.DosServices().CloseFile(output_);
    output_ = 0xFF;
}

// TYPE writes the file up to its end-of-file mark (Ctrl+Z) to the
// console; with "> FILE" it would copy it, which no one here asks for.
void Shell::Type(const std::string& name)
{
    Dos& dos = m_.DosServices();
    EndRedirection();
    // DosFileName adds no extension, so TYPE README looks for README and not README.COM.
    const std::string* file = name.empty() ? nullptr : dos.FileContents(DosFileName(name));
    if (!file) {
        lastError_ = name.empty() ? "Required parameter missing" : "File not found - " + Upper(name);
        dos.WriteText(lastError_ + "\r\n");
        return;
    }
    for (char c : *file) {
        if (c == 0x1A) break;
        dos.WriteChar(uint8_t(c));
    }
}

void Shell::EndLoadHigh()
{
    // The flag is set just when LH changed the settings, so callers need not know how the program
    // was started.
    if (!loadHigh_) return;
    Dos& dos = m_.DosServices();
    dos.SetAllocationStrategy(keptStrategy_);
    dos.LinkUpper(keptLink_);
    loadHigh_ = false;
}

void Shell::Returned(Regs& r, CpuFrame&)
{
    running_ = false;
    EndLoadHigh();
    EndRedirection();
    // DS and ES may hold anything the program left; they go back to the segment of the line
    // buffer.
    r.ds = r.es = seg_;
}

} // namespace emu
