// DOS processes: the program segment prefix (PSP) in front of each program,
// its environment block, loading a .COM or an executable, and the ends of a program (exit,
// or staying resident with part of its memory).
//
// PSP fields used here: 00h INT 20h; 02h the segment behind the program's
// memory; 0Ah/0Eh/12h the vectors 22h (return address), 23h, 24h at the
// start; 16h the parent's PSP; 18h the 20 handles; 2Ch the environment;
// 2Eh the stack of the process while it runs a child; 32h/34h handle count
// and table; 50h INT 21h RETF; 5Ch/6Ch the FCBs; 80h the command tail.
#include "emu/dos.h"
#include "emu/machine.h"

namespace emu {

namespace {
constexpr uint16_t ShellParagraphs = 0x0080;     // PSP, line buffer, stack: 2 KiB
constexpr uint16_t EnvParagraphs = 0x0010;
constexpr uint16_t ComMinimumParagraphs = 0x0020;

// What DOS loads of a program file: a .COM whole, behind the PSP at 100h;
// a file that begins with "MZ" (whatever its name) is an executable, whose
// header gives the load module's size, the segment fixups and the entry and
// stack, CS and SS relative to the module, which DOS puts at PSP+10h.
struct LoadModule {
    std::vector<uint8_t> bytes;
    bool executable = false;
    uint16_t cs = 0, ip = 0x100, ss = 0, sp = 0xFFFE;
    std::vector<std::pair<uint16_t, uint16_t>> relocations;   // segment, offset in the module
};

uint16_t Word(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

bool ReadLoadModule(const std::vector<uint8_t>& image, LoadModule& module)
{
    if (image.size() < 0x1C || image[0] != 'M' || image[1] != 'Z') {
        module.bytes = image;
        return true;
    }
    uint32_t fileBytes = uint32_t(Word(image, 4)) * 512 - (Word(image, 2) ? 512 - Word(image, 2) : 0);
    uint32_t headerBytes = uint32_t(Word(image, 8)) * 16;
    uint16_t count = Word(image, 6), table = Word(image, 0x18);
    if (fileBytes > image.size() || headerBytes > fileBytes || table + count * 4u > headerBytes) return false;
    module.executable = true;
    module.bytes.assign(image.begin() + headerBytes, image.begin() + fileBytes);
    module.ss = Word(image, 0x0E);
    module.sp = Word(image, 0x10);
    module.ip = Word(image, 0x14);
    module.cs = Word(image, 0x16);
    for (uint16_t i = 0; i < count; ++i)
        module.relocations.push_back({Word(image, table + i * 4u + 2), Word(image, table + i * 4u)});
    return true;
}

void WriteBytes(Machine& m, uint32_t a, const std::string& s)
{
    for (size_t i = 0; i < s.size(); ++i) m.Write8(a + uint32_t(i), uint8_t(s[i]));
}

// A fresh PSP at `psp` for memory up to `top`, child of `parent`.
void BuildPsp(Machine& m, uint16_t psp, uint16_t top, uint16_t parent, uint16_t env)
{
    uint32_t a = Linear(psp, 0);
    for (uint32_t i = 0; i < 0x100; ++i) m.Write8(a + i, 0);
    m.Write8(a + 0x00, 0xCD);   // INT 20h
    m.Write8(a + 0x01, 0x20);
    m.Write16(a + 0x02, top);
    for (int v = 0; v < 3; ++v) m.Write32(a + 0x0A + uint32_t(v) * 4, m.Read32(uint32_t(0x22 + v) * 4));
    m.Write16(a + 0x16, parent);
    static const uint8_t jft[5] = {0x01, 0x01, 0x01, 0x00, 0x02};   // CON CON CON AUX PRN
    for (uint32_t i = 0; i < 20; ++i) m.Write8(a + 0x18 + i, i < 5 ? jft[i] : 0xFF);
    m.Write16(a + 0x2C, env);
    m.Write16(a + 0x32, 20);
    m.Write16(a + 0x34, 0x18);
    m.Write16(a + 0x36, psp);
    m.Write32(a + 0x38, 0xFFFFFFFF);
    m.Write8(a + 0x50, 0xCD);   // INT 21h, RETF
    m.Write8(a + 0x51, 0x21);
    m.Write8(a + 0x52, 0xCB);
    for (uint32_t f = 0x5C; f <= 0x6C; f += 0x10)
        for (uint32_t i = 1; i < 12; ++i) m.Write8(a + f + i, ' ');
    m.Write8(a + 0x80, 0);
    m.Write8(a + 0x81, 0x0D);
}

// The environment's strings, up to and with the closing empty string.
std::string EnvironmentStrings(const Machine& m, uint16_t env)
{
    std::string s;
    if (!env) return std::string("\0", 1);
    for (uint16_t off = 0; off < 0x7FF0; ++off) {
        char c = char(m.Read8(Linear(env, off)));
        s += c;
        if (c == 0 && (s.size() == 1 || s[s.size() - 2] == 0)) break;
    }
    if (s.size() == 1) s += '\0';
    return s;
}
} // namespace

uint16_t Dos::MakeShellProcess()
{
    uint16_t seg, largest;
    Allocate(ShellParagraphs, 0, seg, largest);
    uint16_t env;
    Allocate(EnvParagraphs, seg, env, largest);
    m_.Write16(Linear(uint16_t(seg - 1), 1), seg);   // the shell owns its own block
    std::string strings("COMSPEC=C:\\COMMAND.COM\0PATH=C:\\\0PROMPT=$p$g\0\0", 45);
    WriteBytes(m_, Linear(env, 0), strings);
    if (major_ >= 3) {
        m_.Write16(Linear(env, uint16_t(strings.size())), 1);
        WriteBytes(m_, Linear(env, uint16_t(strings.size() + 2)), std::string("C:\\COMMAND.COM\0", 15));
    }
    BuildPsp(m_, seg, uint16_t(seg + ShellParagraphs), seg, env);
    SetBlockName(seg, "COMMAND");
    psp_ = seg;
    dtaSeg_ = seg;
    dtaOff_ = 0x80;
    return seg;
}

bool Dos::ExecCom(const std::vector<uint8_t>& image, const std::string& path, const std::string& tail,
                  uint16_t returnCs, uint16_t returnIp, CpuFrame& frame, Regs& r)
{
    uint16_t parent = psp_;
    std::string strings = EnvironmentStrings(m_, m_.Read16(Linear(parent, 0x2C)));
    std::string envBlock = strings;
    if (major_ >= 3) {
        envBlock += std::string("\x01\x00", 2);
        envBlock += path;
        envBlock += '\0';
    }
    LoadModule module;
    if (!ReadLoadModule(image, module)) return false;
    uint16_t env, largest;
    if (Allocate(uint16_t((envBlock.size() + 15) / 16), 0, env, largest)) return false;
    // A .COM gets the largest block there is.
    uint16_t seg;
    Allocate(0xFFFF, 0, seg, largest);
    uint32_t need = (uint32_t(module.bytes.size()) + 0x100 + 0x100 + 15) / 16;
    if (largest < need || largest < ComMinimumParagraphs || Allocate(largest, 0, seg, largest)) {
        Free(env);
        return false;
    }
    uint16_t size = m_.Read16(Linear(uint16_t(seg - 1), 3));
    m_.Write16(Linear(uint16_t(env - 1), 1), seg);
    m_.Write16(Linear(uint16_t(seg - 1), 1), seg);
    WriteBytes(m_, Linear(env, 0), envBlock);

    BuildPsp(m_, seg, uint16_t(seg + size), parent, env);
    m_.Write16(Linear(seg, 0x0A), returnIp);
    m_.Write16(Linear(seg, 0x0C), returnCs);
    std::string t = tail.substr(0, 126);
    m_.Write8(Linear(seg, 0x80), uint8_t(t.size()));
    WriteBytes(m_, Linear(seg, 0x81), t);
    m_.Write8(Linear(seg, uint16_t(0x81 + t.size())), 0x0D);
    size_t slash = path.find_last_of('\\');
    std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
    base = base.substr(0, base.find('.'));
    SetBlockName(seg, base.c_str());
    SetBlockName(env, base.c_str());

    const std::vector<uint8_t>& bytes = module.bytes;
    uint32_t moduleStart = Linear(uint16_t(seg + 0x10), 0);
    for (size_t i = 0; i < bytes.size(); ++i) m_.Write8(moduleStart + uint32_t(i), bytes[i]);
    for (const auto& fixup : module.relocations) {   // each word holds a segment relative to the module
        uint32_t at = moduleStart + uint32_t(fixup.first) * 16 + fixup.second;
        m_.Write16(at, uint16_t(m_.Read16(at) + seg + 0x10));
    }
    if (codeWritten) codeWritten(codeWrittenCtx, Linear(seg, 0), uint32_t(bytes.size() + 0x100));

    // The parent's stack, to come back to when the child ends.
    m_.Write16(Linear(parent, 0x2E), frame.sp);
    m_.Write16(Linear(parent, 0x30), frame.ss);

    uint16_t sp = size >= 0x1000 ? 0xFFFE : uint16_t(size * 16 - 2);
    if (module.executable) {   // the header's entry and stack, relative to the module
        sp = module.sp;
        frame = CpuFrame{uint16_t(seg + 0x10 + module.cs), module.ip, uint16_t(seg + 0x10 + module.ss), sp};
        // FreeDOS starts a program through a frame of its registers on the
        // program's own first stack (24 bytes below SS:SP, an IRET's three
        // words last): memory there must be free to take it.
        for (uint16_t i = 2; i <= 24; i = uint16_t(i + 2)) m_.Write16(Linear(frame.ss, uint16_t(sp - i)), 0xDEAD);
    } else {
        m_.Write16(Linear(seg, sp), 0);   // a RET from the program reaches PSP:0000, INT 20h
        frame = CpuFrame{seg, 0x100, seg, sp};
    }
    r = Regs{};
    r.cx = 0x00FF;
    r.dx = seg;
    r.si = 0x100;
    r.di = sp;
    r.bp = 0x091C;
    r.ds = r.es = seg;
    r.fs = r.gs = 0;
    r.eflags = FlagInterrupt | 0x0002;
    psp_ = seg;
    dtaSeg_ = seg;
    dtaOff_ = 0x80;
    return true;
}

void Dos::Terminate(uint8_t code, uint8_t type, uint16_t keepParagraphs, CpuFrame* frame)
{
    uint16_t psp = psp_;
    uint16_t parent = m_.Read16(Linear(psp, 0x16));
    lastExit_ = ExitRecord{true, code, type};
    inputs_.clear();
    SetInDos(0);
    if (!frame || !psp || parent == psp) return;   // no CPU, or the shell itself: nothing to go back to

    for (int v = 0; v < 3; ++v) m_.Write32(uint32_t(0x22 + v) * 4, m_.Read32(Linear(psp, uint16_t(0x0A + v * 4))));
    if (type == 3) {
        uint16_t largest;
        Resize(psp, keepParagraphs < 6 ? 6 : keepParagraphs, largest);
    } else {
        for (const DosMemoryBlock& b : Blocks(true))
            if (b.owner == psp) Free(uint16_t(b.mcb + 1));
    }
    psp_ = parent;
    dtaSeg_ = parent;
    dtaOff_ = 0x80;
    frame->ss = m_.Read16(Linear(parent, 0x30));
    frame->sp = m_.Read16(Linear(parent, 0x2E));
    frame->ip = m_.Read16(Linear(psp, 0x0A));
    frame->cs = m_.Read16(Linear(psp, 0x0C));
}

} // namespace emu
