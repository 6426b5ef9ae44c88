// The emulated PC's CPU: a 386 in real mode (libunicorn, 16-bit mode) on
// the machine's memory. It does what unicorn leaves out of real mode:
// software interrupts go through the vector table (unicorn only reports
// them), hardware interrupts come from the machine's interrupt controller
// while IF is set, and the ROM's traps enter the machine's C++ services.
// Time follows the instruction count: a configurable number of
// instructions makes one timer period of 65536 clocks (18.2 per second);
// while the CPU halts waiting for an interrupt, time jumps to the next one.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>
#include "emu/dos.h"
#include "platform/regs.h"

struct uc_struct;

namespace emu {

class Machine;

struct InterruptStats {
    uint64_t calls = 0;
    uint64_t instructions = 0;      // from the entry to the return, nested calls included
    uint64_t maxInstructions = 0;
    uint64_t lastInstructions = 0;
};

class Cpu {
public:
    Cpu(Machine& m, uint32_t instructionsPerTick);
    ~Cpu();
    Cpu(const Cpu&) = delete;
    Cpu& operator=(const Cpu&) = delete;

    // The general registers, DS ES FS GS and EFLAGS, in the services' block;
    // and the code and stack pointers.
    Regs GetRegs() const;
    void SetRegs(const Regs& r);
    CpuFrame GetFrame() const;
    void SetFrame(const CpuFrame& f);

    // The registers of the program a hardware interrupt last found running
    // outside the ROM (the foreground program, when it is interrupted), as
    // they were at that moment; its CS:IP and SS:SP after the push are in the frame.
    struct Snapshot {
        bool valid = false;
        Regs regs{};
        CpuFrame frame{};
        uint8_t vector = 0;
    };
    const Snapshot& LastInterrupted() const { return lastInterrupted_; }

    // Runs until `done` answers true (asked between stretches of execution
    // and after each trap), the clock reaches `clockLimit`, or a fault.
    enum class Stop { Done, TimeUp, Fault };
    Stop RunUntil(uint64_t clockLimit, const std::function<bool()>& done);
    bool Faulted() const { return !fault_.empty(); }
    const std::string& FaultMessage() const { return fault_; }
    bool Halted() const { return halted_; }

    uint64_t Instructions() const { return count_; }
    uint32_t InstructionsPerTick() const { return ipt_; }
    // Code put into memory from outside the CPU: its translations are dropped.
    void CodeWritten(uint32_t linear, uint32_t size);
    // Blocks translated, and how often the whole translation cache was
    // dropped to make room (see cpu_translations.cpp).
    uint64_t Translations() const { return translations_; }
    uint64_t TranslationFlushes() const { return flushes_; }
    // Stores that took libunicorn's slow path (see cpu_store_path.cpp).
    uint64_t SlowStores() const;

    // Calls and instructions per interrupt vector, and in code ranges
    // [begin, end] of linear addresses. A service is counted however it is
    // entered: by INT, by a hardware interrupt, or by a far call through
    // its vector with the flags pushed (as a program calls the handler
    // whose address it read from the vector table).
    const InterruptStats& Stats(uint8_t vector) const { return stats_[vector]; }
    void ClearStats();
    int AddCountRange(uint32_t begin, uint32_t end);
    uint64_t RangeCount(int id) const { return ranges_[size_t(id)]->count; }
    void ClearRangeCount(int id) { ranges_[size_t(id)]->count = 0; }

    // Writes the next n blocks' addresses and a few registers to stderr.
    void Trace(uint64_t n) { trace_ = n; }

    // The last interrupts, traps and faults, oldest first, one a line.
    std::string RecentEvents() const;

    // The command prompt's traps (prompt, run the line, a program ended).
    std::function<void(uint8_t kind, Regs& r, CpuFrame& frame)> shellTrap;

private:
    static void OnBlock(uc_struct* uc, uint64_t address, uint32_t size, void* self);
    uint32_t BlockInstructions(uint64_t address, uint32_t size);
    static void OnRange(uc_struct* uc, uint64_t address, uint32_t size, void* range);
    static void OnInterrupt(uc_struct* uc, uint32_t intno, void* self);
    static uint32_t OnIn(uc_struct* uc, uint32_t port, int size, void* self);
    static void OnOut(uc_struct* uc, uint32_t port, int size, uint32_t value, void* self);

    void SyncClock();
    void MapAboveOneMiB();
    void KeepTranslationsInBounds();
    void Dispatch(uint8_t vector, uint16_t returnIp, bool hardware);
    void ReadVectorTable();
    void EnterThroughVector(uint64_t address, uint64_t before);
    bool FarCallBefore(uint16_t cs, uint16_t ip) const;
    static uint32_t EntryHash(uint64_t address) { return uint32_t(address ^ address >> 16) & 0xFFFF; }
    void Trap(uint8_t kind, uint8_t arg);
    void DeliverIrq();
    enum class Event : uint8_t { Software, Hardware, Call, Ended, DivideOverflow, Fault };
    void Note(Event kind, uint8_t vector, uint16_t ax = 0, uint16_t cs = 0, uint16_t ip = 0);
    void SetFault(const std::string& why);
    uint32_t Reg(int id) const;
    void SetReg(int id, uint32_t v);

    struct Range {
        uint64_t count = 0;
    };
    struct Watch {
        uint8_t vector;
        uint32_t returnLinear;
        uint16_t ss, sp;   // the stack as it will be after the return
        uint64_t start;
    };

    Machine& m_;
    uc_struct* uc_ = nullptr;
    uint32_t ipt_;
    uint64_t count_ = 0, limit_ = 0;
    uint64_t idleClocks_ = 0;     // time that passed while halted
    bool halted_ = false;
    bool irqWaiting_ = false;     // an interrupt is pending while IF is clear
    uint64_t trace_ = 0;
    uint64_t translations_ = 0, translationBytes_ = 0, flushes_ = 0;   // bytes since the last flush
    bool stoppedInCode_ = false;
    bool stopRequested_ = false;  // by one of our hooks, not by unicorn itself
    uint64_t stoppedAt_ = 0;
    bool stopAfterTrap_ = false;
    std::string fault_;
    bool a20Mapped_ = false;      // what the 64 KiB above 1 MiB are mapped to: the HMA, or the first 64 KiB
    bool a20Changed_ = false;     // the gate moved: map again before the next stretch
    bool running_ = false;
    InterruptStats stats_[256];
    std::vector<Watch> watch_;
    // The vector table as last read (between stretches, after each trap),
    // and a filter of the handlers' linear addresses by EntryHash: a block
    // that starts where a vector points is a service entered.
    uint32_t vectorTable_[256] = {};
    uint64_t entryFilter_[0x10000 / 64] = {};
    std::unordered_map<uint32_t, uint8_t> entries_;   // a handler's linear address -> its lowest vector
    uint32_t dispatchedTo_ = ~0u;   // where Dispatch last entered, and when
    uint64_t dispatchedAt_ = 0;
    std::vector<Range*> ranges_;
    std::unordered_map<uint64_t, uint32_t> blockCounts_;   // (address << 16 | size) -> instructions
    struct BlockCount {
        uint64_t key = ~uint64_t(0);
        uint32_t count = 0;
    };
    static constexpr size_t RecentBlocks = 4096;
    std::vector<BlockCount> recentBlocks_ = std::vector<BlockCount>(RecentBlocks);
    struct EventRecord {
        Event kind;
        uint8_t vector;
        uint16_t ax, cs, ip;
        bool operator==(const EventRecord& o) const
        {
            return kind == o.kind && vector == o.vector && ax == o.ax && cs == o.cs && ip == o.ip;
        }
    };
    Snapshot lastInterrupted_;
    std::vector<EventRecord> events_;
    size_t nextEvent_ = 0;
};

} // namespace emu
