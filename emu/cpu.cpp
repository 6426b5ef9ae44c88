#include "emu/cpu.h"
#include <unicorn/unicorn.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include "emu/cpu_store_path.h"
#include "emu/cpu_translations.h"
#include "emu/machine.h"
#include "emu/rom/traps.h"

#if defined(__SANITIZE_ADDRESS__)
// libunicorn keeps a few translation-cache bitmaps past uc_close.
extern "C" const char* __lsan_default_suppressions() { return "leak:libunicorn.so\n"; }
#endif

namespace emu {

namespace {
constexpr uint32_t IF = 0x0200, TF = 0x0100;
constexpr uint32_t StatusFlags = 0x08D5;   // OF SF ZF AF PF CF
constexpr size_t EventsKept = 24;
constexpr uint64_t MaxSlice = 1u << 20;
// Translated code kept before the cache is dropped: well below libunicorn's
// buffer of 1 GiB, with room for the longest stretch of execution to add
// to it (a million instructions, a few hundred MB at the worst). Dropping
// costs the translation of the blocks in use again, and libunicorn clears
// the whole buffer: 0.1 s, and 1 GiB of memory from then on.
constexpr uint64_t TranslationBytesKept = 384u << 20;

std::string Hex(uint32_t v, int digits)
{
    char b[16];
    std::snprintf(b, sizeof b, "%0*X", digits, v);
    return b;
}
} // namespace

Cpu::Cpu(Machine& m, uint32_t instructionsPerTick) : m_(m), ipt_(instructionsPerTick ? instructionsPerTick : 1)
{
    uc_open(UC_ARCH_X86, UC_MODE_16, &uc_);
    store_path::Attach(uc_);
    uc_mem_map_ptr(uc_, 0, MemorySize, UC_PROT_ALL, m_.Memory());
    a20Mapped_ = m_.A20();
    uc_mem_map_ptr(uc_, MemorySize, HmaSize, UC_PROT_ALL, a20Mapped_ ? m_.Hma() : m_.Memory());
    m_.a20Changed = [](void* self) {
        Cpu& c = *static_cast<Cpu*>(self);
        c.a20Changed_ = true;
        if (c.running_) c.limit_ = c.count_;   // the rest of this block runs as mapped; the next one sees the change
    };
    m_.a20ChangedCtx = this;
    uc_hook h;
    uc_hook_add(uc_, &h, UC_HOOK_BLOCK, reinterpret_cast<void*>(&Cpu::OnBlock), this, 1, 0);
    uc_hook_add(uc_, &h, UC_HOOK_INTR, reinterpret_cast<void*>(&Cpu::OnInterrupt), this, 1, 0);
    uc_hook_add(uc_, &h, UC_HOOK_INSN, reinterpret_cast<void*>(&Cpu::OnIn), this, 1, 0, UC_X86_INS_IN);
    uc_hook_add(uc_, &h, UC_HOOK_INSN, reinterpret_cast<void*>(&Cpu::OnOut), this, 1, 0, UC_X86_INS_OUT);
    m_.AttachCpu(true);
    m_.DosServices().codeWritten = [](void* self, uint32_t linear, uint32_t size) {
        static_cast<Cpu*>(self)->CodeWritten(linear, size);
    };
    m_.DosServices().codeWrittenCtx = this;
    events_.resize(EventsKept);
}

Cpu::~Cpu()
{
    m_.AttachCpu(false);
    m_.DosServices().codeWritten = nullptr;
    m_.a20Changed = nullptr;
    uc_close(uc_);
    store_path::Detach(uc_);
    for (Range* r : ranges_) delete r;
}

uint32_t Cpu::Reg(int id) const
{
    uint32_t v = 0;
    uc_reg_read(uc_, id, &v);
    return v;
}

void Cpu::SetReg(int id, uint32_t v) { uc_reg_write(uc_, id, &v); }

Regs Cpu::GetRegs() const
{
    Regs r{};
    r.eax = Reg(UC_X86_REG_EAX);
    r.ebx = Reg(UC_X86_REG_EBX);
    r.ecx = Reg(UC_X86_REG_ECX);
    r.edx = Reg(UC_X86_REG_EDX);
    r.esi = Reg(UC_X86_REG_ESI);
    r.edi = Reg(UC_X86_REG_EDI);
    r.ebp = Reg(UC_X86_REG_EBP);
    r._esp = Reg(UC_X86_REG_ESP);
    r.ds = uint16_t(Reg(UC_X86_REG_DS));
    r.es = uint16_t(Reg(UC_X86_REG_ES));
    r.fs = uint16_t(Reg(UC_X86_REG_FS));
    r.gs = uint16_t(Reg(UC_X86_REG_GS));
    r.eflags = Reg(UC_X86_REG_EFLAGS);
    return r;
}

void Cpu::SetRegs(const Regs& r)
{
    SetReg(UC_X86_REG_EAX, r.eax);
    SetReg(UC_X86_REG_EBX, r.ebx);
    SetReg(UC_X86_REG_ECX, r.ecx);
    SetReg(UC_X86_REG_EDX, r.edx);
    SetReg(UC_X86_REG_ESI, r.esi);
    SetReg(UC_X86_REG_EDI, r.edi);
    SetReg(UC_X86_REG_EBP, r.ebp);
    SetReg(UC_X86_REG_DS, r.ds);
    SetReg(UC_X86_REG_ES, r.es);
    SetReg(UC_X86_REG_FS, r.fs);
    SetReg(UC_X86_REG_GS, r.gs);
    SetReg(UC_X86_REG_EFLAGS, r.eflags | 0x0002);
}

CpuFrame Cpu::GetFrame() const
{
    return CpuFrame{uint16_t(Reg(UC_X86_REG_CS)), uint16_t(Reg(UC_X86_REG_EIP)), uint16_t(Reg(UC_X86_REG_SS)),
                    uint16_t(Reg(UC_X86_REG_ESP))};
}

void Cpu::SetFrame(const CpuFrame& f)
{
    SetReg(UC_X86_REG_CS, f.cs);
    SetReg(UC_X86_REG_EIP, f.ip);
    SetReg(UC_X86_REG_SS, f.ss);
    SetReg(UC_X86_REG_ESP, f.sp);   // the upper half clear, as on entry to a program
}

// Between runs, the translation cache is dropped before libunicorn's code
// buffer fills (see cpu_translations.cpp).
uint64_t Cpu::SlowStores() const { return store_path::SlowStores(uc_); }

void Cpu::KeepTranslationsInBounds()
{
    if (translationBytes_ < TranslationBytesKept) return;
    uc_ctl_flush_tlb(uc_);   // unicorn's name; it flushes the translated blocks
    store_path::CodeDropped(uc_);
    translationBytes_ = 0;
    ++flushes_;
}

void Cpu::CodeWritten(uint32_t linear, uint32_t size) { uc_ctl_remove_cache(uc_, linear, uint64_t(linear) + size); }

void Cpu::ClearStats()
{
    for (auto& s : stats_) s = InterruptStats{};
    watch_.clear();
}

int Cpu::AddCountRange(uint32_t begin, uint32_t end)
{
    ranges_.push_back(new Range);
    uc_hook h;
    uc_hook_add(uc_, &h, UC_HOOK_CODE, reinterpret_cast<void*>(&Cpu::OnRange), ranges_.back(), begin, end);
    uc_ctl_remove_cache(uc_, begin, uint64_t(end) + 1);   // translated code must pick up the new hook
    return int(ranges_.size() - 1);
}

void Cpu::Note(Event kind, uint8_t vector, uint16_t ax, uint16_t cs, uint16_t ip)
{
    events_[nextEvent_ % EventsKept] = EventRecord{kind, vector, ax, cs, ip};
    ++nextEvent_;
}

// The events kept, oldest first; a run of repeats of one or two events
// (a polling loop) is written once with its count.
std::string Cpu::RecentEvents() const
{
    std::vector<EventRecord> list;
    size_t first = nextEvent_ > EventsKept ? nextEvent_ - EventsKept : 0;
    for (size_t i = first; i < nextEvent_; ++i) list.push_back(events_[i % EventsKept]);
    auto text = [this](const EventRecord& e) {
        switch (e.kind) {
        case Event::Software:
        case Event::Hardware:
        case Event::Call:
            return (e.kind == Event::Hardware ? "IRQ " + std::to_string(e.vector - 8) + " int "
                    : e.kind == Event::Call   ? std::string("call through vector ")
                                              : std::string("int "))
                   + Hex(e.vector, 2) + "h AX=" + Hex(e.ax, 4) + " from " + Hex(e.cs, 4) + ":" + Hex(e.ip, 4);
        case Event::Ended: return "program ended, exit code " + std::to_string(e.vector);
        case Event::DivideOverflow: return std::string("divide overflow");
        case Event::Fault: return "fault: " + fault_;
        }
        return std::string();
    };
    std::string out;
    for (size_t i = 0; i < list.size();) {
        size_t period = 1, reps = 1;
        for (size_t p = 2; p >= 1 && reps == 1; --p) {
            size_t n = 1;
            while (i + (n + 1) * p <= list.size()
                   && std::equal(list.begin() + long(i), list.begin() + long(i + p), list.begin() + long(i + n * p)))
                ++n;
            if (n >= 3) {
                period = p;
                reps = n;
            }
        }
        for (size_t k = 0; k < period; ++k) out += "  " + text(list[i + k]) + "\n";
        if (reps > 1)
            out += "  (the " + std::string(period == 1 ? "line" : "two lines") + " above " + std::to_string(reps) + " times)\n";
        i += reps * period;
    }
    return out;
}

void Cpu::SetFault(const std::string& why)
{
    if (fault_.empty()) fault_ = why;
    Note(Event::Fault, 0);
    uc_emu_stop(uc_);
    stopRequested_ = true;
}

// The A20 gate: with A20 on, the 64 KiB above 1 MiB are the HMA; off, the
// address line 20 is held low and they are the first 64 KiB once more.
// libunicorn cannot change a mapping while it runs, so a change waits for
// the end of the stretch of execution, which a switch ends (through the BIOS
// or the XMS driver at its trap, through a port at the end of the block
// with the OUT). Translations made through the old mapping are dropped.
void Cpu::MapAboveOneMiB()
{
    a20Changed_ = false;
    if (m_.A20() == a20Mapped_) return;
    a20Mapped_ = m_.A20();
    uc_ctl_remove_cache(uc_, MemorySize, uint64_t(MemorySize) + HmaSize);
    uc_mem_unmap(uc_, MemorySize, HmaSize);
    uc_mem_map_ptr(uc_, MemorySize, HmaSize, UC_PROT_ALL, a20Mapped_ ? m_.Hma() : m_.Memory());
}

// Time: the instructions executed, plus the time spent halted.
void Cpu::SyncClock()
{
    uint64_t now = idleClocks_ + count_ * 65536 / ipt_;
    if (now > m_.Clock()) m_.AdvanceClock(now - m_.Clock());
}

// Called as each translated block starts. Time, stops and interrupt
// returns are kept at block boundaries: a block ends at every jump, call,
// return, interrupt, IRET, STI and POPF, so an interrupt that waits for IF
// is taken right after the instruction that set it, and the return address
// of an IRET always starts a block.
void Cpu::OnBlock(uc_struct* uc, uint64_t address, uint32_t size, void* p)
{
    Cpu& c = *static_cast<Cpu*>(p);
    // A return is seen even when the block waits for the next stretch: an
    // interrupt taken before it runs would return here too, and its own
    // watch would cover this one.
    if (!c.watch_.empty() && address == c.watch_.back().returnLinear) {
        Watch& w = c.watch_.back();
        if (uint16_t(c.Reg(UC_X86_REG_ESP)) == w.sp && uint16_t(c.Reg(UC_X86_REG_SS)) == w.ss) {
            InterruptStats& s = c.stats_[w.vector];
            uint64_t n = c.count_ - w.start;
            s.instructions += n;
            s.lastInstructions = n;
            s.maxInstructions = std::max(s.maxInstructions, n);
            c.watch_.pop_back();
        }
    }
    if (c.count_ >= c.limit_) {   // this block runs in the next stretch
        uc_emu_stop(uc);
        c.stoppedAt_ = address;
        c.stoppedInCode_ = true;
        return;
    }
    uint64_t before = c.count_;
    c.count_ += c.BlockInstructions(address, size);
    if (c.irqWaiting_) c.limit_ = c.count_;   // look again after this block
    if (c.trace_) {
        std::fprintf(stderr, "%08lX +%u EAX=%08X ESP=%08X\n", (unsigned long)address, size, c.Reg(UC_X86_REG_EAX),
                     c.Reg(UC_X86_REG_ESP));
        if (--c.trace_ == 0) std::fprintf(stderr, "trace ends\n");
    }
    uint32_t h = EntryHash(address);
    if (c.entryFilter_[h >> 6] >> (h & 63) & 1) c.EnterThroughVector(address, before);
}

// The instructions of the block at `address`, from unicorn's own record
// of the translation, kept by address and size.
uint32_t Cpu::BlockInstructions(uint64_t address, uint32_t size)
{
    uint64_t key = address << 16 | size;
    BlockCount& slot = recentBlocks_[(address ^ size) & (RecentBlocks - 1)];
    if (slot.key == key) return slot.count;
    auto it = blockCounts_.find(key);
    uint32_t n;
    if (it != blockCounts_.end()) {
        n = it->second;
    } else {
        uc_tb tb{};
        n = uc_ctl_request_cache(uc_, address, &tb) == UC_ERR_OK && tb.icount ? tb.icount : 1;
        blockCounts_.emplace(key, n);
    }
    slot = BlockCount{key, n};
    return n;
}

void Cpu::OnRange(uc_struct*, uint64_t, uint32_t, void* range) { ++static_cast<Range*>(range)->count; }

uint32_t Cpu::OnIn(uc_struct*, uint32_t port, int size, void* p)
{
    Cpu& c = *static_cast<Cpu*>(p);
    c.SyncClock();
    uint32_t v = 0;
    for (int i = 0; i < size; ++i) v |= uint32_t(c.m_.PortIn(uint16_t(port + i))) << (8 * i);
    return v;
}

void Cpu::OnOut(uc_struct*, uint32_t port, int size, uint32_t value, void* p)
{
    Cpu& c = *static_cast<Cpu*>(p);
    c.SyncClock();
    for (int i = 0; i < size; ++i) c.m_.PortOut(uint16_t(port + i), uint8_t(value >> (8 * i)));
    // An end-of-interrupt or a new mask may let an interrupt through: the
    // stretch ends before the next instruction, to look.
    if ((port == 0x20 || port == 0x21) && c.m_.PendingIrqVector() >= 0) c.limit_ = c.count_;
}

// Real-mode interrupt entry: FLAGS, CS and IP pushed, IF and TF cleared,
// CS:IP from the vector table.
void Cpu::Dispatch(uint8_t vector, uint16_t returnIp, bool hardware)
{
    uint16_t cs = uint16_t(Reg(UC_X86_REG_CS)), ss = uint16_t(Reg(UC_X86_REG_SS));
    if (hardware && cs != ROM_SEGMENT)
        lastInterrupted_ = Snapshot{true, GetRegs(), CpuFrame{cs, returnIp, ss, uint16_t(Reg(UC_X86_REG_ESP))}, vector};
    uint16_t sp = uint16_t(Reg(UC_X86_REG_ESP));
    uint32_t flags = Reg(UC_X86_REG_EFLAGS);
    sp = uint16_t(sp - 2);
    m_.Write16(Linear(ss, sp), uint16_t(flags));
    sp = uint16_t(sp - 2);
    m_.Write16(Linear(ss, sp), cs);
    sp = uint16_t(sp - 2);
    m_.Write16(Linear(ss, sp), returnIp);
    SetReg(UC_X86_REG_ESP, (Reg(UC_X86_REG_ESP) & 0xFFFF0000u) | sp);
    SetReg(UC_X86_REG_EFLAGS, flags & ~(IF | TF));
    uint16_t ip = m_.Read16(uint32_t(vector) * 4), seg = m_.Read16(uint32_t(vector) * 4 + 2);
    SetReg(UC_X86_REG_CS, seg);
    SetReg(UC_X86_REG_EIP, ip);
    dispatchedTo_ = Linear(seg, ip);
    dispatchedAt_ = count_;
    ++stats_[vector].calls;
    if (watch_.size() < 256) watch_.push_back(Watch{vector, Linear(cs, returnIp), ss, uint16_t(sp + 6), count_});
    Note(hardware ? Event::Hardware : Event::Software, vector, uint16_t(Reg(UC_X86_REG_EAX)), cs, returnIp);
}

// The handlers' addresses, read again when the vector table has changed.
void Cpu::ReadVectorTable()
{
    if (!std::memcmp(vectorTable_, m_.Memory(), sizeof vectorTable_)) return;
    std::memcpy(vectorTable_, m_.Memory(), sizeof vectorTable_);
    std::fill(std::begin(entryFilter_), std::end(entryFilter_), 0);
    entries_.clear();
    for (int n = 255; n >= 0; --n) {
        uint32_t v = vectorTable_[n];
        if (!v) continue;   // no handler: a table's vector, or none set
        uint32_t linear = Linear(uint16_t(v >> 16), uint16_t(v));
        entries_[linear] = uint8_t(n);
        uint32_t h = EntryHash(linear);
        entryFilter_[h >> 6] |= uint64_t(1) << (h & 63);
    }
}

// Whether the instruction that ends at cs:ip is a far call: CALL ptr16:16
// (9Ah), or CALL m16:16 (FFh /3) with its memory operand's length, in
// 16-bit addressing or, behind a 67h prefix, 32-bit addressing.
bool Cpu::FarCallBefore(uint16_t cs, uint16_t ip) const
{
    auto at = [&](int back) { return m_.Read8(Linear(cs, uint16_t(ip - back))); };
    if (at(5) == 0x9A) return true;
    for (int length = 2; length <= 7; ++length) {   // FFh, ModRM, SIB, displacement
        uint8_t modrm = at(length - 1);
        int mod = modrm >> 6, rm = modrm & 7;
        if (at(length) != 0xFF || (modrm >> 3 & 7) != 3 || mod == 3) continue;
        int length16 = 2 + (mod == 1 ? 1 : mod == 2 || (mod == 0 && rm == 6) ? 2 : 0);
        int sib = rm == 4 ? 1 : 0;
        bool disp32 = mod == 2 || (mod == 0 && (rm == 5 || (sib && (at(length - 2) & 7) == 5)));
        int length32 = 2 + sib + (mod == 1 ? 1 : disp32 ? 4 : 0);
        bool prefix32 = at(length + 1) == 0x67 || at(length + 2) == 0x67 || at(length + 3) == 0x67;
        if (length == length16 || (prefix32 && length == length32)) return true;
    }
    return false;
}

// A block starts where a vector's handler begins. Entered by INT or an
// interrupt, Dispatch has counted it; entered by a far call through the
// vector (flags, CS and IP on the stack, as INT leaves them) it is counted
// here, from the return address on the stack. A handler that jumps back to
// its own start, with the stack as at its entry, is not entered again.
// Vectors that share a handler: the lowest of them is counted.
void Cpu::EnterThroughVector(uint64_t address, uint64_t before)
{
    if (address == dispatchedTo_ && before == dispatchedAt_) return;
    uint8_t vector;
    for (;;) {
        auto it = entries_.find(uint32_t(address));
        if (it == entries_.end()) return;
        vector = it->second;
        if (m_.Read32(uint32_t(vector) * 4) == vectorTable_[vector]) break;
        ReadVectorTable();   // the program has set vectors itself since they were read
    }
    uint16_t ss = uint16_t(Reg(UC_X86_REG_SS)), sp = uint16_t(Reg(UC_X86_REG_ESP));
    if (!watch_.empty()) {
        const Watch& w = watch_.back();
        if (w.vector == vector && w.ss == ss && w.sp == uint16_t(sp + 6)) return;
    }
    uint16_t ip = m_.Read16(Linear(ss, sp)), cs = m_.Read16(Linear(ss, uint16_t(sp + 2)));
    uint16_t flags = m_.Read16(Linear(ss, uint16_t(sp + 4)));
    // Reached by a jump (DOS going on at the terminate address of 22h, a
    // handler passed on to): no far call before the return address.
    if (!(flags & 0x0002) || !FarCallBefore(cs, ip)) return;
    ++stats_[vector].calls;
    if (watch_.size() < 256) watch_.push_back(Watch{vector, Linear(cs, ip), ss, uint16_t(sp + 6), before});
    Note(Event::Call, vector, uint16_t(Reg(UC_X86_REG_EAX)), cs, ip);
}

void Cpu::OnInterrupt(uc_struct*, uint32_t intno, void* p)
{
    Cpu& c = *static_cast<Cpu*>(p);
    uint16_t cs = uint16_t(c.Reg(UC_X86_REG_CS));
    uint16_t ip = uint16_t(c.Reg(UC_X86_REG_EIP));
    if (intno == 0xFF && cs == ROM_SEGMENT) {
        uint8_t kind = c.m_.Read8(Linear(cs, ip)), arg = c.m_.Read8(Linear(cs, uint16_t(ip + 1)));
        c.SetReg(UC_X86_REG_EIP, uint16_t(ip + 2));
        c.SyncClock();
        c.Trap(kind, arg);
        c.ReadVectorTable();   // the service may have set a vector
        if (c.stopAfterTrap_ || c.halted_) {
            uc_emu_stop(c.uc_);
            c.stopRequested_ = true;
        }
        c.stopAfterTrap_ = false;
        return;
    }
    if (intno == 6 || intno == 13 || intno > 0xFF) {   // in real mode: an undefined opcode or a wrap fault
        c.SetFault("exception " + std::to_string(intno) + " at " + Hex(cs, 4) + ":" + Hex(ip, 4));
        return;
    }
    c.Dispatch(uint8_t(intno), ip, false);
}

void Cpu::DeliverIrq()
{
    if (!(Reg(UC_X86_REG_EFLAGS) & IF)) return;
    int vector = m_.PendingIrqVector();
    if (vector < 0) return;
    m_.AcknowledgeIrq(vector);
    halted_ = false;
    // The CPU takes an interrupt only after the instruction behind STI:
    // at STI, HLT that is the HLT, which the interrupt then ends at once.
    CpuFrame f = GetFrame();
    if (m_.Read8(Linear(f.cs, f.ip)) == 0xF4 && m_.Read8(Linear(f.cs, uint16_t(f.ip - 1))) == 0xFB) ++f.ip;
    Dispatch(uint8_t(vector), f.ip, true);
}

Cpu::Stop Cpu::RunUntil(uint64_t clockLimit, const std::function<bool()>& done)
{
    for (;;) {
        if (a20Changed_) MapAboveOneMiB();
        SyncClock();
        ReadVectorTable();
        if (Faulted()) return Stop::Fault;
        if (done && done()) return Stop::Done;
        if (m_.Clock() >= clockLimit) return Stop::TimeUp;
        DeliverIrq();
        bool ifSet = Reg(UC_X86_REG_EFLAGS) & IF;
        if (halted_) {
            // Nothing runs until an interrupt: the time to the next tick passes at once.
            bool pending = m_.PendingIrqVector() >= 0;
            if (pending && ifSet) continue;
            if (!ifSet) {   // only an NMI would wake a real CPU
                SetFault("halted with interrupts disabled");
                return Stop::Fault;
            }
            uint64_t toTick = m_.ClocksToNextTick();
            if (toTick == ~uint64_t(0)) {
                SetFault("halted with no timer interrupt to come");
                return Stop::Fault;
            }
            idleClocks_ += std::min(toTick, clockLimit - m_.Clock());
            continue;
        }
        uint64_t clocks = std::min({m_.ClocksToNextTick(), clockLimit - m_.Clock(), uint64_t(1) << 32});
        uint64_t n = (clocks * ipt_ + 65535) / 65536;
        irqWaiting_ = m_.PendingIrqVector() >= 0 && !ifSet;
        n = std::clamp<uint64_t>(n, 1, MaxSlice);
        limit_ = count_ + n;
        CpuFrame f = GetFrame();
        stoppedInCode_ = stopRequested_ = false;
        uc_err err;
        uint64_t translated = translations::Count(), bytes = translations::Bytes();
        {
            store_path::Running running(uc_);
            running_ = true;
            err = uc_emu_start(uc_, Linear(f.cs, f.ip), 0xFFFFFFFFull, 0, 0);
            running_ = false;
        }
        translated = translations::Count() - translated;
        translations_ += translated;
        translationBytes_ += translations::Bytes() - bytes;
        // Stopped from the code hook, unicorn (2.0 in 16-bit mode) leaves the
        // linear address in EIP: back to an offset in CS.
        if (stoppedInCode_) SetReg(UC_X86_REG_EIP, uint32_t(stoppedAt_ - (Reg(UC_X86_REG_CS) << 4)) & 0xFFFF);
        if (err != UC_ERR_OK) {
            CpuFrame at = GetFrame();
            SetFault(std::string(uc_strerror(err)) + " at " + Hex(at.cs, 4) + ":" + Hex(at.ip, 4));
            return Stop::Fault;
        }
        // Unicorn ends a run at a HLT on its own: the CPU waits for an interrupt.
        if (!stoppedInCode_ && !stopRequested_) {
            CpuFrame at = GetFrame();
            if (m_.Read8(Linear(at.cs, uint16_t(at.ip - 1))) == 0xF4) halted_ = true;
        }
        KeepTranslationsInBounds();
    }
}

} // namespace emu
