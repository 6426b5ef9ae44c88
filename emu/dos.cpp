// Interrupt 21h, one handler per function, in the manner of a BIOS's
// handle_21xx table; and interrupt 20h.
#include "emu/dos.h"
#include "emu/bda.h"
#include "emu/machine.h"

namespace emu {

namespace {
constexpr uint16_t InDosOffsetUsual = 0x0321;
constexpr uint16_t InDosOffsetDos300 = 0x019C;
constexpr uint16_t ListOfListsOffset = 0x0030;   // "list of lists": first MCB at ES:[BX-2]

void SetCarry(Regs& r, bool on) { r.flags = on ? uint16_t(r.flags | FlagCarry) : uint16_t(r.flags & ~FlagCarry); }
void Fail(Regs& r, uint16_t error)
{
    r.ax = error;
    SetCarry(r, true);
}
} // namespace

void Dos::Reset(uint8_t major, uint8_t minor)
{
    lastError_ = 0;
    major_ = major;
    minor_ = minor;
    for (uint32_t a = Linear(DosDataSegment, 0); a < Linear(FirstMcbSegment, 0); ++a) m_.Write8(a, 0);
    SetVersionLayout();
    m_.Write16(Linear(DosDataSegment, ListOfListsOffset - 2), FirstMcbSegment);
    WriteMcb(FirstMcbSegment, 'Z', McbOwnerFree, uint16_t(MemoryTopSegment - FirstMcbSegment - 1));
    psp_ = 0;
    upperStart_ = upperParagraphs_ = 0;
    upperLinked_ = false;
    strategy_ = 0;
    dtaSeg_ = dtaOff_ = 0;
    breakFlag_ = 0;
    lastExit_ = ExitRecord{};
    inputs_.clear();
    pendingScan_ = -1;
    files_.clear();
    openFiles_.clear();
    disketteIn_ = true;
    criticalAllowed_ = 0;
    failAnswered_ = false;
}

// Where InDOS and the critical-error flag lie, by the version.
void Dos::SetVersionLayout()
{
    uint16_t v = uint16_t(major_ << 8 | minor_);
    inDosOffset_ = v == 0x0300 ? InDosOffsetDos300 : InDosOffsetUsual;
    if (major_ == 2)
        critOffset_ = uint16_t(inDosOffset_ + 1);
    else if (v == 0x0300 || v >= 0x030A)   // 3.10 on: ErrorMode, the byte before InDOS
        critOffset_ = uint16_t(inDosOffset_ - 1);
    else
        critOffset_ = inDosOffset_;
}

uint8_t Dos::InDos() const { return m_.Read8(Linear(DosDataSegment, inDosOffset_)); }
void Dos::SetInDos(uint8_t v) { m_.Write8(Linear(DosDataSegment, inDosOffset_), v); }
void Dos::EnterDos() { SetInDos(uint8_t(InDos() + 1)); }
void Dos::LeaveDos()
{
    if (InDos()) SetInDos(uint8_t(InDos() - 1));
}
void Dos::SetCriticalError(uint8_t v) { m_.Write8(Linear(DosDataSegment, critOffset_), v); }

void Dos::Int20(Regs&, CpuFrame* frame) { Terminate(0, 0, 0, frame); }

void Dos::Int21(Regs& r, CpuFrame* frame)
{
    SetCarry(r, false);
    switch (r.ah) {
    case 0x00:   // terminate
        Terminate(0, 0, 0, frame);
        break;
    case 0x01: case 0x07: case 0x08: case 0x0A: {   // console input; without a CPU only what is typed ahead
        if (!InputBegin(r)) {
            bool done = false;
            while (!done && m_.KeyAvailable(false)) done = InputKey(m_.TakeKey(false));
            if (!done) m_.NoteEmptyKeyRead();
        }
        InputEnd(r);
        break;
    }
    case 0x02:   // write the character in DL
        WriteChar(r.dl);
        r.al = r.dl;
        break;
    case 0x06:   // direct console: DL FFh reads without waiting (ZF=1: none), else writes DL
        if (r.dl == 0xFF) {
            if (pendingScan_ >= 0) {
                r.al = uint8_t(pendingScan_);
                pendingScan_ = -1;
                r.flags &= uint16_t(~FlagZero);
            } else if (m_.KeyAvailable(false)) {
                uint16_t k = m_.TakeKey(false);
                r.al = uint8_t(k);
                if (r.al == 0) pendingScan_ = k >> 8;
                r.flags &= uint16_t(~FlagZero);
            } else {
                r.al = 0;
                r.flags |= FlagZero;
                m_.NoteEmptyKeyRead();
            }
        } else {
            WriteChar(r.dl);
            r.al = r.dl;
        }
        break;
    case 0x09: {   // write the text at DS:DX up to '$'
        for (uint16_t off = r.dx, n = 0; n < 0xFFFF; ++off, ++n) {
            uint8_t c = m_.Read8(Linear(r.ds, off));
            if (c == '$') break;
            WriteChar(c);
        }
        r.al = '$';
        break;
    }
    case 0x0B:   // input status
        r.al = pendingScan_ >= 0 || m_.KeyAvailable(false) ? 0xFF : 0x00;
        if (!r.al) m_.NoteEmptyKeyRead();
        break;
    case 0x0C:   // flush the key buffer
        while (m_.KeyAvailable(true)) m_.TakeKey(true);
        pendingScan_ = -1;
        r.al = 0;
        break;
    case 0x0D:   // disk reset
        break;
    case 0x0E:   // select disk: the number of drives
        r.al = 3;
        break;
    case 0x19:   // current disk: C:
        r.al = 2;
        break;
    case 0x1A:   // set the disk transfer area
        dtaSeg_ = r.ds;
        dtaOff_ = r.dx;
        break;
    case 0x25:   // set vector AL to DS:DX
        m_.Write16(uint32_t(r.al) * 4, r.dx);
        m_.Write16(uint32_t(r.al) * 4 + 2, r.ds);
        break;
    case 0x2A:   // date: 1 January 2000, a Saturday
        r.cx = 2000;
        r.dh = 1;
        r.dl = 1;
        r.al = 6;
        break;
    case 0x2C: { // time, from the BIOS tick count
        uint64_t cs = uint64_t(m_.Bda32(bda::TickCount)) * 65536 * 100 / PitHz;
        r.ch = uint8_t(cs / 360000);
        r.cl = uint8_t(cs / 6000 % 60);
        r.dh = uint8_t(cs / 100 % 60);
        r.dl = uint8_t(cs % 100);
        break;
    }
    case 0x2F:   // get the disk transfer area
        r.es = dtaSeg_;
        r.bx = dtaOff_;
        break;
    case 0x30:   // version: AL major, AH minor; BH OEM (00h IBM), BL:CX serial
        r.al = major_;
        r.ah = minor_;
        r.bx = 0;
        r.cx = 0;
        break;
    case 0x31:   // keep the program resident: AL exit code, DX paragraphs
        Terminate(r.al, 3, r.dx, frame);
        break;
    case 0x33:   // Ctrl-Break checking and friends
        switch (r.al) {
        case 0x00: r.dl = breakFlag_; break;
        case 0x01: breakFlag_ = r.dl & 1; break;
        case 0x02: { uint8_t old = breakFlag_; breakFlag_ = r.dl & 1; r.dl = old; break; }
        case 0x05: r.dl = 3; break;   // booted from C:
        case 0x06:                    // the true version (DOS 5 and later)
            if (major_ >= 5) {
                r.bl = major_;
                r.bh = minor_;
                r.dx = 0;
            } else {
                r.al = 0xFF;
            }
            break;
        default: r.al = 0xFF; break;
        }
        break;
    case 0x34:   // the InDOS flag's address
        r.es = DosDataSegment;
        r.bx = inDosOffset_;
        break;
    case 0x35:   // get vector AL into ES:BX
        r.bx = m_.Read16(uint32_t(r.al) * 4);
        r.es = m_.Read16(uint32_t(r.al) * 4 + 2);
        break;
    case 0x3C: case 0x3D:   // no files on this machine's disks
        CreateOrOpen(r);
        break;
    case 0x3E: {            // close a handle of the current process
        uint32_t jft = Linear(psp_, 0x18);
        if (r.bx >= 20 || m_.Read8(jft + r.bx) == 0xFF) {
            Fail(r, 6);
            break;
        }
        m_.Write8(jft + r.bx, 0xFF);
        break;
    }
    case 0x3F:              // read: the console gives nothing without a wait; files do not exist
        if (r.bx < 20 && m_.Read8(Linear(psp_, 0x18) + r.bx) != 0xFF) r.ax = 0;
        else Fail(r, 6);
        break;
    case 0x40:              // write to a handle: the console, a device, a file
        WriteHandle(r);
        break;
    case 0x44:              // IOCTL: device information of the standard handles
        if (r.al == 0x00 && r.bx < 5 && IsOpenFile(m_.Read8(Linear(psp_, 0x18) + r.bx)))
            r.dx = 0x0002;   // a file on drive C:, nothing written yet counted
        else if (r.al == 0x00 && r.bx < 5 && m_.Read8(Linear(psp_, 0x18) + r.bx) != 0xFF)
            r.dx = r.bx < 3 ? 0x80D3 : 0x80C0;
        else
            Fail(r, r.al == 0x00 ? 6 : 1);
        break;
    case 0x48: {            // allocate BX paragraphs
        uint16_t seg, largest;
        uint16_t err = Allocate(r.bx, psp_, seg, largest);
        if (err) {
            Fail(r, err);
            r.bx = largest;
        } else {
            r.ax = seg;
        }
        break;
    }
    case 0x49: {            // free the block at ES
        uint16_t err = Free(r.es);
        if (err) Fail(r, err);
        break;
    }
    case 0x4A: {            // resize the block at ES to BX paragraphs
        uint16_t largest;
        uint16_t err = Resize(r.es, r.bx, largest);
        if (err) {
            Fail(r, err);
            r.bx = largest;
        }
        break;
    }
    case 0x4C:              // terminate with exit code AL
        Terminate(r.al, 0, 0, frame);
        break;
    case 0x4D:              // exit code of the last child: AH type, AL code
        r.ax = uint16_t(lastExit_.type << 8 | lastExit_.code);
        break;
    case 0x50:              // set the current PSP
        psp_ = r.bx;
        break;
    case 0x51:              // get the current PSP
        r.bx = psp_;
        break;
    case 0x52:              // the list of lists
        r.es = DosDataSegment;
        r.bx = ListOfListsOffset;
        break;
    case 0x58:              // allocation strategy and the upper-memory link
        Int58(r);
        break;
    case 0x59:              // extended error: the code of the last call that failed, class and place unknown
        r.ax = lastError_;
        r.bx = 0;
        r.cx = 0;
        break;
    case 0x66:              // the global code page, DOS 3.30 and later: 01h get, 02h set
        CodePage(r);
        break;
    case 0x62:              // get the current PSP, DOS 3 and later
        if (major_ >= 3) r.bx = psp_;
        else r.al = 0;
        break;
    default:                // a function this DOS does not have
        r.al = 0;
        break;
    }
    if (r.flags & FlagCarry) lastError_ = r.ax;
}

// Without NLSFUNC there is one code page, the system's: asking for it
// answers BX active, DX system; setting it to that one succeeds, to another
// fails (file not found, NLSFUNC's answer when it has no such table).
// Older DOS does not know the function.
void Dos::CodePage(Regs& r)
{
    if (major_ < 3 || (major_ == 3 && minor_ < 30)) {
        r.al = 0;
        return;
    }
    uint16_t page = m_.Config().codePage;
    if (r.al == 0x01) {
        r.bx = page;
        r.dx = page;
    } else if (r.al == 0x02) {
        if (r.bx != page) Fail(r, 2);
    } else {
        Fail(r, 1);
    }
}

} // namespace emu
