// Files on drive C:, as far as the prompt's output redirection needs them:
// COMMAND.COM opens the file, hands the program a standard output that
// names it, and closes it when the program ends. A program writes with
// function 40h; the prompt's TYPE shows the file again.
#include "emu/dos.h"
#include "emu/machine.h"

namespace emu {

namespace {
constexpr uint8_t DeviceEntries = 3;   // 0 AUX, 1 CON, 2 PRN
constexpr uint8_t ConEntry = 1;
constexpr uint8_t Closed = 0xFF;
constexpr uint16_t JftOffset = 0x18;   // the PSP's 20 handles
constexpr uint8_t JftSize = 20;

void SetCarry(Regs& r, bool on) { r.flags = on ? uint16_t(r.flags | FlagCarry) : uint16_t(r.flags & ~FlagCarry); }
} // namespace

uint8_t Dos::OpenForOutput(const std::string& name, bool append)
{
    if (openFiles_.size() + DeviceEntries >= Closed) return Closed;
    if (!append || !files_.count(name)) files_[name].clear();
    openFiles_.push_back(name);
    return uint8_t(openFiles_.size() - 1 + DeviceEntries);
}

void Dos::CloseFile(uint8_t sft)
{
    if (IsOpenFile(sft)) openFiles_[sft - DeviceEntries].clear();
}

bool Dos::IsOpenFile(uint8_t sft) const
{
    return sft >= DeviceEntries && sft != Closed && size_t(sft - DeviceEntries) < openFiles_.size() &&
           !openFiles_[sft - DeviceEntries].empty();
}

void Dos::RedirectOutput(uint8_t sft) { m_.Write8(Linear(psp_, JftOffset + 1), sft); }

const std::string* Dos::FileContents(const std::string& name) const
{
    auto it = files_.find(name);
    return it == files_.end() ? nullptr : &it->second;
}

void Dos::WriteHandle(Regs& r)
{
    uint8_t sft = r.bx < JftSize ? m_.Read8(Linear(psp_, uint16_t(JftOffset + r.bx))) : Closed;
    if (sft == ConEntry) {
        for (uint16_t i = 0; i < r.cx; ++i) WriteChar(m_.Read8(Linear(r.ds, uint16_t(r.dx + i))));
    } else if (IsOpenFile(sft)) {
        std::string& file = files_[openFiles_[sft - DeviceEntries]];
        for (uint16_t i = 0; i < r.cx; ++i) file += char(m_.Read8(Linear(r.ds, uint16_t(r.dx + i))));
    } else if (sft < DeviceEntries) {
        // AUX, PRN: taken and dropped
    } else {
        r.ax = 6;   // invalid handle
        SetCarry(r, true);
        return;
    }
    r.ax = r.cx;
}

} // namespace emu
