#include "emu/machine.h"
#include <algorithm>
#include "emu/bda.h"
#include "emu/rom/traps.h"

extern "C" const uint8_t emu_rom_image[], emu_rom_image_end[];

namespace emu {

namespace {
// Words at the ROM's start: the handler of each vector, then the entries
// of the mouse driver, the shell and the shell's return point.
constexpr uint16_t RomMouseEntry = 0x200, RomShellEntry = 0x202, RomShellReturnEntry = 0x204,
                   RomEmsDriver = 0x206, RomMultiplexEntry = 0x208;
// The EMS driver's device header: its entry follows the 18 bytes.
constexpr uint16_t DeviceHeaderSize = 0x12;
} // namespace

Machine::Machine() : memory_(MemorySize) { Reset(); }

void Machine::LoadRom()
{
    size_t size = size_t(emu_rom_image_end - emu_rom_image);
    std::copy(emu_rom_image, emu_rom_image + size, memory_.begin() + Linear(ROM_SEGMENT, 0));
    if (config_.HasFont()) CopyVideoRom();
    for (uint32_t v = 0; v < 256; ++v) {
        Write16(v * 4, Read16(Linear(ROM_SEGMENT, uint16_t(v * 2))));
        Write16(v * 4 + 2, ROM_SEGMENT);
    }
    switch (config_.mouse) {
    case MouseKind::Present: Write16(0x33 * 4, Read16(Linear(ROM_SEGMENT, RomMouseEntry))); break;
    case MouseKind::Absent: Write32(0x33 * 4, 0); break;
    case MouseKind::Silent: break;   // its own plain IRET, from the table
    }
    if (config_.upper != UpperMemory::None) Write16(0x2F * 4, Read16(Linear(ROM_SEGMENT, RomMultiplexEntry)));
    // Vectors that point to tables or user code, not to handlers: zero, as
    // DOS leaves them (1Dh-1Fh video and disk parameters, 60h-67h for user
    // programs, 41h/46h fixed disk parameters, 43h the EGA font).
    for (uint32_t v : {0x1Du, 0x1Eu, 0x1Fu, 0x41u, 0x43u, 0x46u}) Write32(v * 4, 0);
    for (uint32_t v = 0x60; v <= 0x67; ++v) Write32(v * 4, 0);
    // The EMS driver: vector 67h in the segment of its device header, as a
    // driver loaded by CONFIG.SYS leaves it.
    if (config_.ems != EmsKind::None) {
        uint16_t header = Read16(Linear(ROM_SEGMENT, RomEmsDriver));
        Write16(0x67 * 4, DeviceHeaderSize);
        Write16(0x67 * 4 + 2, uint16_t(ROM_SEGMENT + header / 16));
    }
}

uint16_t Machine::RomShellStart() const { return Read16(Linear(ROM_SEGMENT, RomShellEntry)); }
uint16_t Machine::RomShellReturn() const { return Read16(Linear(ROM_SEGMENT, RomShellReturnEntry)); }

void Machine::Reset(const MachineConfig& config)
{
    config_ = config;
    std::fill(memory_.begin(), memory_.end(), 0);
    clock_ = 0;
    timerPeriods_ = 0;
    pic_ = Pic{};
    slavePic_ = Pic{};
    for (auto& c : pit_) c = PitChannel{};
    pit_[0].mode = config.timerMode;
    nextTick_ = pit_[0].reload;
    port61_ = 0;
    toneOn_ = false;
    tones_.clear();
    kbcQueue_.clear();
    kbcFull_ = false;
    emptyKeyReads_ = 0;
    lastEmptyKeyRead_ = lastKeyByte_ = 0;
    mouseCalls_.clear();
    pointer_ = MousePointer{};
    diskBusyTicks_ = diskCalls_ = 0;
    diskDone_ = 0;
    vga_ = VgaRegisters{};
    fontWindowOpen_ = false;
    fontStats_ = FontWindowStats{};
    std::fill(plane2_.begin(), plane2_.end(), 0);
    LoadRom();
    // Equipment: bits 4-5 the display at power-on (10b colour 80 x 25,
    // 01b colour 40 x 25, 11b monochrome), bit 0 a diskette, bit 1 an FPU
    // (none: the program brings its own arithmetic).
    uint8_t display = config.videoMode == 7 ? 3 : config.videoMode <= 1 ? 1 : 2;
    SetBda16(bda::Equipment, uint16_t(0x0001 | display << 4));
    SetBda16(bda::MemorySizeKb, 640);
    SetBda16(bda::KeyBufferStart, bda::KeyBuffer);
    SetBda16(bda::KeyBufferEnd, bda::KeyBuffer + 32);
    SetBda16(bda::KeyBufferHead, bda::KeyBuffer);
    SetBda16(bda::KeyBufferTail, bda::KeyBuffer);
    SetBda8(bda::KeyboardFlags3, config.enhancedKeyboard ? 0x10 : 0x00);
    SetVideoMode(config.videoMode);
    dos_.Reset(config.dosMajor, config.dosMinor);
    xmsUpperBlocks_.clear();
    // With an EMS driver, upper memory ends where its page frame begins.
    if (config_.ems != EmsKind::None && config_.upperParagraphs > EmsFrameSegment - UpperMemorySegment)
        config_.upperParagraphs = uint16_t(EmsFrameSegment - UpperMemorySegment);
    if (config_.upper == UpperMemory::Dos && config_.dosMajor >= 5 && config_.upperParagraphs)
        dos_.AddUpperMemory(UpperMemorySegment, config_.upperParagraphs);
    ems_.Reset(config.ems);
}

void Machine::Interrupt(uint8_t vector, Regs& r)
{
    switch (vector) {
    case 0x05: Int05(r); break;
    case 0x08: Int08(r); break;
    case 0x09: Int09(r); break;
    case 0x10: Int10(r); break;
    case 0x11: Int11(r); break;
    case 0x12: Int12(r); break;
    case 0x13: Int13(r); break;
    case 0x14: Int14(r); break;
    case 0x15: Int15(r); break;
    case 0x16: Int16(r); break;
    case 0x17: Int17(r); break;
    case 0x1A: Int1A(r); break;
    case 0x20: dos_.Int20(r, nullptr); break;
    case 0x21: dos_.Int21(r, nullptr); break;
    case 0x25: case 0x26: Int25(r); break;
    case 0x2F: Int2F(r); break;
    case 0x33: if (config_.mouse == MouseKind::Present) Int33(r); break;
    case 0x67: if (ems_.Present()) ems_.Int67(r); break;
    default: break;   // a service this machine does not have: nothing happens
    }
}

void Machine::NoteEmptyKeyRead()
{
    ++emptyKeyReads_;
    lastEmptyKeyRead_ = clock_;
}

// The I/O ports, by device.
uint8_t Machine::PortIn(uint16_t port)
{
    switch (port) {
    case 0x20: case 0x21: case 0xA0: case 0xA1: return PicIn(port);
    case 0x40: case 0x41: case 0x42: case 0x43: return PitIn(port);
    case 0x60:   // keyboard controller data
        return kbcData_;
    case 0x61: { // bit 4 flips with each memory refresh (every 15 us), bit 5 is timer 2's output
        uint8_t refresh = uint8_t((clock_ / 18) & 1) << 4;
        uint8_t out2 = PitOutput(pit_[2]) && (port61_ & 1) ? 0x20 : 0;
        return uint8_t((port61_ & 0x0F) | refresh | out2);
    }
    case 0x64:   // keyboard controller status: bit 0 output buffer full
        return kbcFull_ ? 0x1D : 0x1C;
    case 0x3C4: case 0x3C5: case 0x3CE: case 0x3CF:   // the VGA's sequencer and graphics controller
        return config_.adapter == Adapter::Vga ? VgaIn(port) : 0xFF;   // the EGA's cannot be read
    default: return 0xFF;   // an open bus
    }
}

void Machine::PortOut(uint16_t port, uint8_t v)
{
    switch (port) {
    case 0x20: case 0x21: case 0xA0: case 0xA1: PicOut(port, v); break;
    case 0x40: case 0x41: case 0x42: case 0x43: PitOut(port, v); break;
    case 0x61:   // bit 0 gates timer 2, bit 1 connects it to the speaker
        port61_ = v;
        SpeakerUpdate();
        break;
    case 0x3C4: case 0x3C5: case 0x3CE: case 0x3CF:
        if (config_.HasFont()) VgaOut(port, v);
        break;
    default: break;
    }
}

} // namespace emu
