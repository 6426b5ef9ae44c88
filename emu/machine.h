// The emulated PC's machine part: everything but the CPU. 1 MiB of memory
// with the interrupt vector table, the BIOS data area and the text video
// memory; the BIOS (and later DOS) services, entered with a register block;
// the devices behind the I/O ports: the interrupt controller (20h, 21h), the
// timer (40h-43h), the keyboard controller (60h, 64h) and the speaker gate
// (61h). The host build's platform layer runs the program's portable code
// against one of these; the CPU part runs real binaries on it.
//
// Time is a virtual clock counted in the timer's input clocks (1193182 Hz).
// Without a CPU (the host build), nothing else moves it, so each latch of
// timer channel 0 lets a little time pass: polling loops end, and always
// after the same number of polls. With the CPU the clock follows the
// instruction count.
#pragma once
#include <cstdint>
#include <deque>
#include <vector>
#include "emu/dos.h"
#include "emu/ems.h"
#include "platform/regs.h"

namespace emu {

constexpr uint32_t MemorySize = 0x100000;
constexpr uint32_t PitHz = 1193182;           // the timer's input clock
constexpr uint32_t HostLatchClocks = 12;      // about 10 microseconds

constexpr uint32_t Linear(uint16_t seg, uint16_t off) { return (uint32_t(seg) << 4) + off; }

// One tone of the speaker: frequency rounded to whole hertz, length in
// milliseconds of virtual time, rounded.
struct Tone {
    uint32_t hz;
    uint32_t ms;
    bool operator==(const Tone& o) const { return hz == o.hz && ms == o.ms; }
};

// The 8259 interrupt controller, master only (IRQ 0 to 7, vectors 08h-0Fh).
struct Pic {
    uint8_t irr = 0;    // requested, not yet taken by the CPU
    uint8_t isr = 0;    // in service: taken, no end-of-interrupt yet
    uint8_t imr = 0;    // masked lines
    uint8_t readIsr = 0;      // OCW3: port 20h reads the ISR instead of the IRR
    uint8_t icwLeft = 0;      // initialization words still expected on 21h
};

// One channel of the 8253/8254 timer.
struct PitChannel {
    uint8_t mode = 3;
    uint8_t access = 3;       // 1 low byte, 2 high byte, 3 low then high
    uint32_t reload = 65536;  // divisor; 0 written means 65536
    uint64_t start = 0;       // clock when the count was loaded
    bool writeHigh = false;   // next write of a two-byte load is the high byte
    uint16_t pendingLow = 0;
    bool latched = false;
    uint16_t latch = 0;
    bool readHigh = false;    // next read of a two-byte access is the high byte
    bool statusLatched = false;
    uint8_t status = 0;
};

enum class MouseKind : uint8_t {
    Present,   // a driver that answers the reset with FFFFh
    Absent,    // no driver: vector 33h is 0000:0000
    Silent,    // vector 33h points to an IRET: the reset gets no answer
};

enum class Adapter : uint8_t {
    Vga,       // knows interrupt 10h functions 11h, 12h and 1Ah, keeps the row count; its registers read back
    Ega,       // knows 11h (fonts of 14 and 8 lines) and 12h, not 1Ah; 350 scan lines; its registers are write-only
    Cga,       // colour, none of that
    Mda,       // monochrome, none of that
};

// Upper memory and the XMS driver that offers it.
enum class UpperMemory : uint8_t {
    None,      // no XMS driver, no upper memory
    Dos,       // an XMS driver; on DOS 5 and later the upper memory is in DOS's chain
               // (DOS=UMB) and XMS function 10h takes its blocks from there
    Xms,       // an XMS driver that hands out the upper memory itself, on any DOS
};
constexpr uint16_t UpperMemorySegment = 0xD000;

// The VGA's sequencer (3C4h/3C5h) and graphics controller (3CEh/3CFh):
// the registers that decide where the CPU's stores into video memory go
// and which of plane 2's font maps the text is drawn with. Both index
// registers read back as written.
struct VgaRegisters {
    uint8_t seqIndex = 0x01;
    uint8_t seq[5] = {};    // 00h reset, 01h clocking, 02h map mask, 03h character map select, 04h memory mode
    uint8_t gcIndex = 0x08;
    uint8_t gc[9] = {};     // 04h read map select, 05h mode, 06h miscellaneous (memory map, odd/even) ...
};
constexpr uint32_t VgaPlaneSize = 0x10000;     // 64 KiB a plane
constexpr uint32_t FontWindowBase = 0xA0000;   // where plane 2 shows with the font-access values
constexpr uint32_t FontSlot = 32;              // bytes of one character in plane 2
// The text-mode memory-mode register as this BIOS leaves it: 03h (odd/even
// on, extended memory, alphanumeric), not the 02h of IBM's tables; VGA
// BIOSes differ here, and a program must put back what it found.
constexpr uint8_t TextMemoryMode = 0x03;

// How plane 2 has been behind A000h since power-on: the times the window
// opened, the timer clocks it stayed open (with the CPU the clock follows
// the instructions, and each port access brings it up to date), the
// longest stretch, and the hardware interrupts the CPU took meanwhile (a
// handler that writes the screen then writes nowhere, or into the font).
struct FontWindowStats {
    uint32_t opens = 0;
    uint64_t clocksOpen = 0, longestClocks = 0;
    uint32_t interrupts = 0;
};

struct MachineConfig {
    // An EGA or VGA: a character generator with a loadable font.
    bool HasFont() const { return adapter == Adapter::Vga || adapter == Adapter::Ega; }
    uint8_t dosMajor = 5, dosMinor = 0;
    uint8_t videoMode = 3;
    Adapter adapter = Adapter::Vga;
    MouseKind mouse = MouseKind::Present;
    bool enhancedKeyboard = true;
    UpperMemory upper = UpperMemory::None;
    uint16_t upperParagraphs = 0x1000;   // at D000h; 0: the XMS driver has no upper memory
    EmsKind ems = EmsKind::None;   // an expanded-memory driver, interrupt 67h
    // The mode the BIOS leaves timer channel 0 in: 3 (square wave, as the
    // IBM BIOS and most others) or 2 (rate generator, as SeaBIOS). Both
    // tick every 65536 clocks; only the count read back differs.
    uint8_t timerMode = 3;
    // DOS's active (and system) code page, as function 6601h reports it
    // from DOS 3.30 on: 866 by default, a Russian DOS's screen.
    uint16_t codePage = 866;
};

struct MouseCall {
    uint16_t ax, bx, cx, dx;
};

// The mouse driver's pointer, in virtual-screen pixels (a text cell is 8
// by 8). Shown while the visibility counter is 0: function 2 lowers it, 1
// raises it up to 0, the reset sets it to -1. A text pointer is the cell
// under it with its attribute inverted; the driver keeps the cell as it
// found it and writes it back when the pointer leaves or is hidden.
struct MousePointer {
    int counter = -1;
    uint16_t x = 0, y = 0;
    uint16_t minX = 0, maxX = 639, minY = 0, maxY = 199;
    bool drawn = false;
    int drawnRow = 0, drawnCol = 0;   // 1-based
    uint8_t savedChar = 0, savedAttr = 0;
};

class Machine {
public:
    Machine();
    // Power on: memory cleared, the ROM and the vector table, the BIOS data
    // area, the video mode, DOS's data and memory chain, the clock at 0 and
    // every device at its BIOS defaults.
    void Reset(const MachineConfig& config = MachineConfig{});
    const MachineConfig& Config() const { return config_; }
    Dos& DosServices() { return dos_; }
    const Dos& DosServices() const { return dos_; }
    Ems& ExpandedMemory() { return ems_; }
    const Ems& ExpandedMemory() const { return ems_; }

    // Entries of the ROM that the CPU part starts at.
    uint16_t RomShellStart() const;
    uint16_t RomShellReturn() const;

    uint8_t* Memory() { return memory_.data(); }
    uint8_t Read8(uint32_t linear) const { return memory_[linear & (MemorySize - 1)]; }
    uint16_t Read16(uint32_t linear) const { return uint16_t(Read8(linear) | Read8(linear + 1) << 8); }
    uint32_t Read32(uint32_t linear) const { return Read16(linear) | uint32_t(Read16(linear + 2)) << 16; }
    void Write8(uint32_t linear, uint8_t v) { memory_[linear & (MemorySize - 1)] = v; }
    void Write16(uint32_t linear, uint16_t v) { Write8(linear, uint8_t(v)); Write8(linear + 1, uint8_t(v >> 8)); }
    void Write32(uint32_t linear, uint32_t v) { Write16(linear, uint16_t(v)); Write16(linear + 2, uint16_t(v >> 16)); }

    uint8_t Bda8(uint16_t off) const { return Read8(Linear(0x40, off)); }
    uint16_t Bda16(uint16_t off) const { return Read16(Linear(0x40, off)); }
    uint32_t Bda32(uint16_t off) const { return Read32(Linear(0x40, off)); }
    void SetBda8(uint16_t off, uint8_t v) { Write8(Linear(0x40, off), v); }
    void SetBda16(uint16_t off, uint16_t v) { Write16(Linear(0x40, off), v); }
    void SetBda32(uint16_t off, uint32_t v) { Write32(Linear(0x40, off), v); }

    // A software interrupt served by this machine's BIOS or DOS; the
    // registers come in and go out through `r`. Without a CPU nothing may
    // wait: a service that would wait returns at once (see EmptyKeyReads).
    void Interrupt(uint8_t vector, Regs& r);

    uint8_t PortIn(uint16_t port);
    void PortOut(uint16_t port, uint8_t v);

    // --- time ---------------------------------------------------------------
    uint64_t Clock() const { return clock_; }
    // Lets `clocks` timer clocks pass. Each period of channel 0 raises IRQ 0;
    // without a CPU the BIOS tick is counted at once instead.
    void AdvanceClock(uint64_t clocks);
    // A CPU attached takes IRQs from the interrupt controller; the machine
    // then no longer serves ticks and keys by itself, nor lets time pass on
    // a latch.
    void AttachCpu(bool attached) { cpuAttached_ = attached; }
    bool CpuAttached() const { return cpuAttached_; }
    // Clocks from now to the next IRQ 0, and the periods of channel 0 so far.
    uint64_t ClocksToNextTick() const;
    uint64_t TimerPeriods() const { return timerPeriods_; }

    // --- interrupt controller ----------------------------------------------
    void RaiseIrq(int irq);
    // The vector (08h-0Fh) of the IRQ the controller would hand the CPU now,
    // or -1. Acknowledge moves it from requested to in service.
    int PendingIrqVector() const;
    void AcknowledgeIrq(int vector);
    const Pic& InterruptController() const { return pic_; }
    const Pic& SecondInterruptController() const { return slavePic_; }
    // A line marked in service as while its handler runs before its end of
    // interrupt (tests): IRQ 8 to 15 on the second controller, with IRQ 2,
    // its cascade, on the first.
    void SetInService(int irq, bool on);

    // --- keyboard -------------------------------------------------------------
    // A key word (scan code high, character low) straight into the BIOS key
    // buffer, as interrupt 16h function 05h stores it. False when full.
    bool PushKey(uint16_t keyword);
    // A make or break code of scan code set 1 arriving from the keyboard;
    // `extended` sends the E0h prefix first (the grey keys of a 101-key
    // keyboard). With a CPU the codes go through port 60h and IRQ 1; without
    // one the BIOS keyboard interrupt's translation runs at once.
    void KeyEvent(uint8_t scan, bool release, bool extended = false);
    bool KeyboardQueueEmpty() const { return kbcQueue_.empty() && !kbcFull_; }
    // How often a read of interrupt 16h found the buffer empty where a PC
    // would have waited (host build only; tests push their keys first).
    uint32_t EmptyKeyReads() const { return emptyKeyReads_; }
    // A read or check of the keys that found none; the clock of the last.
    void NoteEmptyKeyRead();
    uint64_t LastEmptyKeyRead() const { return lastEmptyKeyRead_; }
    // The clock when the keyboard controller last handed over a byte.
    uint64_t LastKeyByte() const { return lastKeyByte_; }
    // The BIOS keyboard interrupt's work on one byte read from port 60h.
    void KeyboardScanCode(uint8_t code);

    // --- speaker --------------------------------------------------------------
    // The tones sounded, oldest first; a tone still sounding is not in it.
    const std::vector<Tone>& Tones() const { return tones_; }
    void ClearTones() { tones_.clear(); }
    bool SpeakerSounding() const { return toneOn_; }

    // --- mouse driver and disk ------------------------------------------------
    const std::vector<MouseCall>& MouseCalls() const { return mouseCalls_; }
    void ClearMouseCalls() { mouseCalls_.clear(); }
    const MousePointer& Pointer() const { return pointer_; }
    // The mouse moved to this text cell (1-based), kept inside the range
    // the driver was given: the driver moves its pointer as its interrupt
    // handler would.
    void MoveMouse(int row, int col);
    // Each later call of interrupt 13h takes this many timer ticks.
    void SetDiskBusyTicks(uint32_t ticks) { diskBusyTicks_ = ticks; }
    uint32_t DiskCalls() const { return diskCalls_; }
    void DiskCallBegins();
    bool DiskStillBusy() const { return timerPeriods_ < diskDone_; }

    // --- text screen, as the video memory holds it ---------------------------
    uint16_t VideoSegment() const;
    uint8_t CharAt(int row, int col) const;   // 1-based
    uint8_t AttrAt(int row, int col) const;
    void SetCell(int row, int col, uint8_t ch, uint8_t attr);

    // --- the VGA's character generator (vga.cpp) ------------------------------
    const VgaRegisters& Vga() const { return vga_; }
    // Plane 2 at `offset` (0-FFFFh), wherever it is held at the moment.
    uint8_t Plane2(uint32_t offset) const;
    void SetPlane2(uint32_t offset, uint8_t v);
    std::vector<uint8_t> Plane2Copy() const;
    // Plane 2 is behind A000h: the graphics controller maps video memory
    // there in alphanumeric mode with odd/even off (the font-access values).
    bool FontWindowOpen() const { return fontWindowOpen_; }
    const FontWindowStats& FontWindowUse() const { return fontStats_; }
    // The offset in plane 2 of font map 0-7 (8 KiB each, 256 slots of 32 bytes).
    static uint32_t FontMapOffset(int map) { return uint32_t(map & 3) * 0x4000 + uint32_t(map >> 2) * 0x2000; }
    // The maps the character map select register names: A for cells whose
    // attribute has bit 3 set, B for the others.
    int CharMapA() const { return (vga_.seq[3] >> 2 & 3) | (vga_.seq[3] >> 3 & 4); }
    int CharMapB() const { return (vga_.seq[3] & 3) | (vga_.seq[3] >> 2 & 4); }

    // --- BIOS services ----------------------------------------------------------
    void SetVideoMode(uint8_t mode);
    void Int08(Regs& r);   // timer tick
    void Int09(Regs& r);   // keyboard hardware interrupt
    void Int10(Regs& r);   // video
    void Int16(Regs& r);   // keyboard service
    void Int05(Regs& r);   // print screen
    void Int11(Regs& r);   // equipment
    void Int12(Regs& r);   // memory size
    void Int13(Regs& r);   // disk
    void Int14(Regs& r);   // serial ports
    void Int15(Regs& r);   // system services
    void Int17(Regs& r);   // printer
    void Int1A(Regs& r);   // clock
    void Int25(Regs& r);   // absolute disk read (and 26h, write)
    void Int33(Regs& r);   // mouse driver
    void Int2F(Regs& r);   // multiplex: the XMS driver's presence and entry
    void XmsCall(Regs& r); // the XMS driver's entry (far call), function in AH
    // Upper memory blocks handed out by the XMS driver itself: segment, paragraphs.
    const std::vector<std::pair<uint16_t, uint16_t>>& XmsUpperBlocks() const { return xmsUpperBlocks_; }
    void Teletype(uint8_t c);   // interrupt 10h function 0Eh
    // The key service's parts, for the CPU part's waiting read.
    bool KeyAvailable(bool extended);
    uint16_t TakeKey(bool extended);
    void TimerTick();      // the count at 0040:006C and the midnight flag

private:
    void LoadRom();
    uint32_t CellAddress(int row, int col) const;
    void ScrollWindow(int lines, bool up, int top, int left, int bottom, int right, uint8_t attr);
    void ResetPointer();
    void VgaModeRegisters(uint8_t mode);
    uint8_t VgaIn(uint16_t port);
    void VgaOut(uint16_t port, uint8_t v);
    void UpdateFontWindow();
    void Int10Font(Regs& r);
    void CopyVideoRom();
    void LoadFont(const uint8_t* glyphs, int first, int count, int height, int map);
    void LoadRomFont(int height, int map);
    void SetCharHeight(int height);
    void ErasePointer();
    void DrawPointer();

    // devices
    uint8_t PicIn(uint16_t port);
    void PicOut(uint16_t port, uint8_t v);
    uint8_t PitIn(uint16_t port);
    void PitOut(uint16_t port, uint8_t v);
    uint16_t PitCount(const PitChannel& c) const;
    bool PitOutput(const PitChannel& c) const;
    void PitLatch(PitChannel& c);
    void SpeakerUpdate();
    void KbcFeed();

    // keyboard translation
    uint16_t TranslateKey(uint8_t scan, bool extended);
    bool PeekKey(uint16_t& word, uint16_t& at);
    static bool ConvertForOldFunctions(uint16_t& word);

    std::vector<uint8_t> memory_;
    MachineConfig config_;
    std::vector<std::pair<uint16_t, uint16_t>> xmsUpperBlocks_;
    Dos dos_{*this};
    Ems ems_{*this};
    bool cpuAttached_ = false;
    uint64_t timerPeriods_ = 0;
    uint64_t lastEmptyKeyRead_ = 0, lastKeyByte_ = 0;
    std::vector<MouseCall> mouseCalls_;
    MousePointer pointer_;
    uint32_t diskBusyTicks_ = 0, diskCalls_ = 0;
    uint64_t diskDone_ = 0;
    uint64_t clock_ = 0;
    uint64_t nextTick_ = 65536;
    Pic pic_;
    Pic slavePic_;   // IRQ 8 to 15: registers only
    PitChannel pit_[3];
    uint8_t port61_ = 0;
    bool toneOn_ = false;
    uint32_t toneHz_ = 0;
    uint64_t toneStart_ = 0;
    std::vector<Tone> tones_;
    std::deque<uint8_t> kbcQueue_;
    uint8_t kbcData_ = 0;
    bool kbcFull_ = false;
    uint32_t emptyKeyReads_ = 0;
    VgaRegisters vga_;
    std::vector<uint8_t> plane2_ = std::vector<uint8_t>(VgaPlaneSize);
    bool fontWindowOpen_ = false;
    uint64_t fontOpenedAt_ = 0;
    FontWindowStats fontStats_;
    std::vector<uint8_t> underWindow_;   // A000h-BFFFh as they were before the window opened
};

} // namespace emu
