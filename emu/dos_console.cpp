// DOS console I/O: output through the BIOS teletype (tabs to every eighth
// column), and the input functions 01h, 07h, 08h and 0Ah in steps: the ROM
// waits for each key through interrupt 16h, calling interrupt 28h meanwhile,
// and hands each key here.
#include "emu/bda.h"
#include "emu/dos.h"
#include "emu/machine.h"

namespace emu {

void Dos::WriteChar(uint8_t c)
{
    if (c == '\t') {
        do m_.Teletype(' ');
        while (m_.Bda8(uint16_t(bda::CursorPos + 2 * m_.Bda8(bda::ActivePage))) % 8);
        return;
    }
    m_.Teletype(c);
}

void Dos::WriteText(const std::string& s)
{
    for (char c : s) WriteChar(uint8_t(c));
}

bool Dos::InputBegin(const Regs& r)
{
    EnterDos();
    inputs_.push_back(Input{r.ah, r.ds, r.dx, 0});
    Input& in = inputs_.back();
    if (in.function != 0x0A) {
        if (pendingScan_ < 0) return false;
        in.result = uint8_t(pendingScan_);   // the second half of an extended key
        pendingScan_ = -1;
        return true;
    }
    uint32_t buf = Linear(in.ds, in.dx);
    m_.Write8(buf + 1, 0);
    return m_.Read8(buf) == 0;   // room for nothing
}

bool Dos::InputKey(uint16_t keyword)
{
    if (inputs_.empty()) return true;
    Input& in = inputs_.back();
    uint8_t ch = uint8_t(keyword);
    if (in.function != 0x0A) {
        in.result = ch;
        if (ch == 0) pendingScan_ = keyword >> 8;
        else if (in.function == 0x01) WriteChar(ch);
        return true;
    }
    uint32_t buf = Linear(in.ds, in.dx);
    uint8_t room = m_.Read8(buf), count = m_.Read8(buf + 1);
    switch (ch) {
    case 0x00:   // an extended key: the editing keys are not kept here
        return false;
    case 0x0D:
        m_.Write8(buf + 2 + count, 0x0D);
        WriteChar(0x0D);
        return true;
    case 0x08:
        if (count) {
            m_.Write8(buf + 1, uint8_t(count - 1));
            WriteChar(0x08);
            WriteChar(' ');
            WriteChar(0x08);
        }
        return false;
    case 0x1B:   // Esc: the line is dropped and typing starts again below
        m_.Write8(buf + 1, 0);
        WriteText("\\\r\n");
        return false;
    default:
        if (count + 1 >= room) return false;   // full: only Enter fits
        m_.Write8(buf + 2 + count, ch);
        m_.Write8(buf + 1, uint8_t(count + 1));
        if (ch < 0x20) {
            WriteChar('^');
            WriteChar(uint8_t(ch + 0x40));
        } else {
            WriteChar(ch);
        }
        return false;
    }
}

void Dos::InputEnd(Regs& r)
{
    if (!inputs_.empty()) {
        if (inputs_.back().function != 0x0A) r.al = inputs_.back().result;
        inputs_.pop_back();
    }
    LeaveDos();
}

} // namespace emu
