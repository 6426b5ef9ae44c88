// The emulated PC's expanded memory: a LIM EMS driver behind interrupt 67h
// with a page frame of four 16 KiB pages at E000h, as DOSBox and the EMS
// managers of real machines give it.
//
// The frame is real memory of the machine: mapping a logical page into a
// physical page puts that page's contents where the CPU reads and writes
// E000h-EFFFh, and what the CPU wrote there belongs to the page mapped at
// the time. The pages not mapped are kept here; the frame's four are kept
// in the machine's memory and written back before any mapping changes. A
// physical page unmapped (logical page FFFFh) shows FFh, as no memory
// behind the frame does, and what is written there is lost; a page freed
// while mapped goes on showing what it held.
//
// The driver is entered through the ROM (emu/rom/rom.S) from a device
// header named "EMMXXXX0", so programs find it the usual way: the name at
// offset 0Ah of interrupt 67h's segment. A call can be made to take its
// time (SetBusyTicks), with interrupts enabled, so a hot key can arrive
// while a program is inside the driver; a call that arrives while another
// is still in progress (a resident program that did not wait) fails with
// 80h and is counted.
#pragma once
#include <cstdint>
#include <map>
#include <vector>
#include "platform/regs.h"

namespace emu {

class Machine;

enum class EmsKind : uint8_t {
    None,    // no driver: vector 67h is 0000:0000
    Lim40,   // LIM 4.0: 40h-4Eh, 4Fh, 50h, 58h
    Lim32,   // LIM 3.2: 40h-4Eh only
};

constexpr uint16_t EmsFrameSegment = 0xE000;
constexpr int EmsPhysicalPages = 4;
constexpr uint32_t EmsPageSize = 0x4000;
constexpr uint16_t EmsTotalPages = 512;      // 8 MiB
constexpr uint16_t EmsHandles = 64;          // handle 0, the system's, included
constexpr uint16_t EmsUnmapped = 0xFFFF;
// The map that 4Eh saves and 4Fh 00h writes per page: handle, logical page.
constexpr uint8_t EmsMapSize = EmsPhysicalPages * 4;

// What physical page p shows: a handle and its logical page, or EmsUnmapped.
// A page whose handle was freed while it was mapped stays in the frame, as
// on a real driver, but no handle names it any more (`freed`): a saved map
// that names it cannot be put back.
struct EmsMapping {
    uint16_t handle = EmsUnmapped;
    uint16_t logical = EmsUnmapped;
    bool freed = false;
    bool operator==(const EmsMapping& o) const
    {
        return handle == o.handle && logical == o.logical && freed == o.freed;
    }
};

class Ems {
public:
    explicit Ems(Machine& m) : m_(m) {}
    // At power-on: every page free, handle 0 open with none, nothing mapped.
    void Reset(EmsKind kind);
    EmsKind Kind() const { return kind_; }
    bool Present() const { return kind_ != EmsKind::None; }

    // Interrupt 67h: function in AH, status back in AH (0 = done).
    void Int67(Regs& r);

    // The ROM's part of a call: its start (false: the call may go on at
    // once), and whether it must still wait.
    bool CallBegins();
    bool StillBusy() const;
    void SetBusyTicks(uint32_t ticks) { busyTicks_ = ticks; }
    // Every later call of `function` fails with `status` (0: none fails),
    // as a driver that has run out of its resources does.
    void FailFunction(uint8_t function, uint8_t status) { failFunction_ = function, failStatus_ = status; }
    bool InCall() const { return depth_ > 0; }
    uint32_t Reentries() const { return reentries_; }

    // --- reading back (tests) ---------------------------------------------------
    uint16_t FreePages() const;
    uint16_t OpenHandles() const;
    EmsMapping Mapping(int physical) const { return map_[physical]; }
    uint32_t Calls(uint8_t function) const { return calls_[function]; }

private:
    struct Handle {
        bool open = false;
        std::vector<uint16_t> pages;      // the global page of each logical page
        bool saved = false;               // 47h's save of the map
        EmsMapping savedMap[EmsPhysicalPages];
    };

    void Dispatch(Regs& r);
    uint8_t Allocate(uint16_t count, uint16_t& handle);
    uint8_t Deallocate(uint16_t handle);
    uint8_t MapOne(uint8_t physical, uint16_t logical, uint16_t handle);
    uint8_t MapMultiple(const Regs& r);
    uint8_t PageMap(Regs& r);
    uint8_t PartialPageMap(Regs& r);
    uint8_t PhysicalAddresses(Regs& r);
    bool ValidMapping(const EmsMapping& e) const;
    int PhysicalOfSegment(uint16_t segment) const;

    // The page frame, as the CPU sees it: the only place that knows where
    // the frame's bytes live and tells the CPU its code there changed.
    uint8_t* FrameBytes(int physical);
    void FrameChanged(int physical);
    // Writes the frame back into its pages, then shows `next`.
    void Remap(const EmsMapping (&next)[EmsPhysicalPages]);
    std::vector<uint8_t>& Store(uint16_t globalPage);

    Machine& m_;
    EmsKind kind_ = EmsKind::None;
    std::vector<Handle> handles_;
    std::vector<bool> pageUsed_;
    std::map<uint16_t, std::vector<uint8_t>> store_;   // contents of pages written so far
    EmsMapping map_[EmsPhysicalPages];
    uint32_t busyTicks_ = 0;
    uint8_t failFunction_ = 0, failStatus_ = 0;
    uint64_t busyUntil_ = 0;
    int depth_ = 0;
    uint32_t reentries_ = 0;
    uint32_t calls_[256] = {};
};

} // namespace emu
