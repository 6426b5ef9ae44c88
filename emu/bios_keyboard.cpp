// The BIOS keyboard: interrupt 09h's translation of scan codes into key
// words and shift state, the key buffer in the BIOS data area, and the key
// service of interrupt 16h.
//
// Shift state at 0040:0017: 01h Right Shift, 02h Left Shift, 04h Ctrl,
// 08h Alt, 10h/20h/40h/80h Scroll/Num/Caps/Insert active. At 0040:0018 the
// keys held: 01h left Ctrl, 02h left Alt, 10h-80h the lock keys. At
// 0040:0096: 01h/02h last code was E1h/E0h, 04h/08h right Ctrl/Alt held,
// 10h a 101-key keyboard.
#include "emu/bda.h"
#include "emu/keyboard_table.h"
#include "emu/machine.h"

namespace emu {

namespace {
constexpr uint8_t RightShift = 0x01, LeftShift = 0x02, CtrlActive = 0x04, AltActive = 0x08;
constexpr uint8_t ScrollActive = 0x10, NumActive = 0x20, CapsActive = 0x40, InsertActive = 0x80;
constexpr uint8_t LeftCtrlHeld = 0x01, LeftAltHeld = 0x02;
constexpr uint8_t LastE1 = 0x01, LastE0 = 0x02, RightCtrlHeld = 0x04, RightAltHeld = 0x08;

bool IsLetter(uint8_t scan)
{
    return (scan >= 0x10 && scan <= 0x19) || (scan >= 0x1E && scan <= 0x26) || (scan >= 0x2C && scan <= 0x32);
}
bool IsKeypad(uint8_t scan) { return scan >= 0x47 && scan <= 0x53 && scan != 0x4A && scan != 0x4E; }
} // namespace

uint16_t Machine::TranslateKey(uint8_t scan, bool extended)
{
    uint8_t shift = Bda8(bda::ShiftState);
    bool alt = shift & AltActive, ctrl = shift & CtrlActive;
    bool shifted = shift & (LeftShift | RightShift);
    if (extended) {
        if (scan == 0x1C) return alt ? 0xA600 : ctrl ? 0xE00A : 0xE00D;   // grey Enter
        if (scan == 0x35) return alt ? 0xA400 : ctrl ? 0x9500 : 0xE02F;   // grey /
        if (!IsKeypad(scan)) return 0;
        if (alt) return GreyAltKey(scan);
        if (ctrl) return uint16_t((KeyTable[scan].ctrl & 0xFF00) | 0xE0);
        return uint16_t(scan << 8 | 0xE0);
    }
    if (scan > LastTranslatedScan) return 0;
    const KeyTranslation& t = KeyTable[scan];
    if (alt) return t.alt;
    if (ctrl) return t.ctrl;
    if (IsLetter(scan) && (shift & CapsActive)) shifted = !shifted;
    if (IsKeypad(scan) && (shift & NumActive)) shifted = !shifted;
    return shifted ? t.shift : t.normal;
}

void Machine::KeyboardScanCode(uint8_t code)
{
    uint8_t flags3 = Bda8(bda::KeyboardFlags3);
    if (code == 0xE0 || code == 0xE1) {
        SetBda8(bda::KeyboardFlags3, uint8_t((flags3 & ~(LastE0 | LastE1)) | (code == 0xE0 ? LastE0 : LastE1)));
        return;
    }
    bool extended = flags3 & LastE0;
    flags3 = uint8_t(flags3 & ~(LastE0 | LastE1));
    bool release = code & 0x80;
    uint8_t scan = code & 0x7F;
    uint8_t shift = Bda8(bda::ShiftState), held = Bda8(bda::ShiftState2);

    auto setBit = [release](uint8_t& byte, uint8_t bit) { byte = release ? uint8_t(byte & ~bit) : uint8_t(byte | bit); };
    auto toggleLock = [&](uint8_t active, uint8_t heldBit) {
        if (release) {
            held = uint8_t(held & ~heldBit);
        } else if (!(held & heldBit)) {
            held = uint8_t(held | heldBit);
            shift ^= active;
        }
    };
    bool modifier = true;
    switch (scan) {
    case 0x2A: if (!extended) setBit(shift, LeftShift); break;   // E0 2A: a 101-key keyboard's fake shift
    case 0x36: if (!extended) setBit(shift, RightShift); break;
    case 0x1D: setBit(extended ? flags3 : held, extended ? RightCtrlHeld : LeftCtrlHeld); break;
    case 0x38: setBit(extended ? flags3 : held, extended ? RightAltHeld : LeftAltHeld); break;
    case 0x3A: toggleLock(CapsActive, 0x40); break;
    case 0x45: toggleLock(NumActive, 0x20); break;
    case 0x46: toggleLock(ScrollActive, 0x10); break;
    default: modifier = false; break;
    }
    // Ctrl and Alt are active while either the left or the right one is held.
    shift = uint8_t(shift & ~(CtrlActive | AltActive));
    if ((held & LeftCtrlHeld) || (flags3 & RightCtrlHeld)) shift |= CtrlActive;
    if ((held & LeftAltHeld) || (flags3 & RightAltHeld)) shift |= AltActive;

    if (!modifier && scan == 0x52) {   // Ins toggles the insert state, once per press
        bool digit = !extended && (shift & NumActive) != 0 && !(shift & (LeftShift | RightShift));
        if (release)
            held = uint8_t(held & ~0x80);
        else if (!(held & 0x80) && !digit && !(shift & (CtrlActive | AltActive))) {
            held = uint8_t(held | 0x80);
            shift ^= InsertActive;
        }
    }
    SetBda8(bda::ShiftState, shift);
    SetBda8(bda::ShiftState2, held);
    SetBda8(bda::KeyboardFlags3, flags3);
    if (modifier || release) return;
    uint16_t word = TranslateKey(scan, extended);
    if (word) PushKey(word);
}

bool Machine::PushKey(uint16_t keyword)
{
    uint16_t tail = Bda16(bda::KeyBufferTail);
    uint16_t next = uint16_t(tail + 2);
    if (next >= Bda16(bda::KeyBufferEnd)) next = Bda16(bda::KeyBufferStart);
    if (next == Bda16(bda::KeyBufferHead)) return false;   // full: a PC beeps and drops it
    SetBda16(tail, keyword);
    SetBda16(bda::KeyBufferTail, next);
    return true;
}

// The old functions (00h, 01h) know only 83/84-key codes: the grey keys
// lose their E0h marks, and keys only a 101-key keyboard has are dropped.
bool Machine::ConvertForOldFunctions(uint16_t& word)
{
    uint8_t scan = uint8_t(word >> 8), ch = uint8_t(word);
    if (scan == 0xE0) {   // grey Enter and grey /
        word = uint16_t((ch == 0x2F ? 0x35 : 0x1C) << 8 | ch);
        return true;
    }
    if (scan > 0x84) return false;
    if (ch == 0xE0 && scan) word = uint16_t(scan << 8);
    return true;
}

// The key at the head of the buffer, left there.
bool Machine::PeekKey(uint16_t& word, uint16_t& at)
{
    at = Bda16(bda::KeyBufferHead);
    if (at == Bda16(bda::KeyBufferTail)) return false;
    word = Bda16(at);
    return true;
}

bool Machine::KeyAvailable(bool extended)
{
    uint16_t word, at;
    while (PeekKey(word, at)) {
        if (extended || ConvertForOldFunctions(word)) return true;
        TakeKey(true);   // a key the old functions cannot report
    }
    return false;
}

uint16_t Machine::TakeKey(bool extended)
{
    uint16_t word, at;
    if (!PeekKey(word, at)) return 0;
    uint16_t next = uint16_t(at + 2);
    if (next >= Bda16(bda::KeyBufferEnd)) next = Bda16(bda::KeyBufferStart);
    SetBda16(bda::KeyBufferHead, next);
    if (!extended) ConvertForOldFunctions(word);
    return word;
}

void Machine::Int09(Regs&)
{
    KeyboardScanCode(PortIn(0x60));
    PortOut(0x20, 0x20);
}

void Machine::Int16(Regs& r)
{
    bool extended = r.ah & 0x10;
    switch (r.ah) {
    case 0x00:   // wait for a key and take it
    case 0x10:
        if (!KeyAvailable(extended)) {   // no CPU to wait with: report an empty read
            NoteEmptyKeyRead();
            r.ax = 0;
            break;
        }
        r.ax = TakeKey(extended);
        break;
    case 0x01:   // is a key there? ZF clear and AX the key, which stays
    case 0x11:
        if (KeyAvailable(extended)) {
            uint16_t word, at;
            PeekKey(word, at);
            if (!extended) ConvertForOldFunctions(word);
            r.ax = word;
            r.flags &= uint16_t(~FlagZero);
        } else {
            r.flags |= FlagZero;
            NoteEmptyKeyRead();
        }
        break;
    case 0x02:   // shift state
        r.al = Bda8(bda::ShiftState);
        break;
    case 0x12:   // extended shift state: AH from 0040:0018 and the right keys
        r.al = Bda8(bda::ShiftState);
        // AH: 01h/02h left Ctrl/Alt, 04h/08h right Ctrl/Alt, 10h-40h lock keys held, 80h SysReq
        r.ah = uint8_t((Bda8(bda::ShiftState2) & 0x73) | (Bda8(bda::KeyboardFlags3) & 0x0C)
                       | (Bda8(bda::ShiftState2) & 0x04) << 5);
        break;
    case 0x05:   // store a key word: AL 0 stored, 1 buffer full
        r.al = PushKey(r.cx) ? 0 : 1;
        break;
    default:
        break;
    }
}

} // namespace emu
