// Small stretches of machine code run on a booted emulated PC, for tests
// of the machine's own hardware: written at GuestSegment:0100 (CS, DS, ES
// and SS all that segment, interrupts on) and run until the code reaches
// its end, a jump to itself that Run appends. The prompt does not come
// back after it: a test runs its programs before.
#pragma once
#include <cstdint>
#include <vector>
#include "emu/pc.h"

namespace guest {

constexpr uint16_t Segment = 0x5000;
constexpr uint16_t Start = 0x0100;

inline uint16_t Word(emu::Pc& pc, uint16_t offset) { return pc.GetMachine().Read16(emu::Linear(Segment, offset)); }

inline bool Run(emu::Pc& pc, std::vector<uint8_t> code, int maxTicks = 20)
{
    code.push_back(0xEB);   // jmp $
    code.push_back(0xFE);
    emu::Machine& m = pc.GetMachine();
    emu::Cpu& cpu = pc.GetCpu();
    for (size_t i = 0; i < code.size(); ++i) m.Write8(emu::Linear(Segment, uint16_t(Start + i)), code[i]);
    cpu.CodeWritten(emu::Linear(Segment, Start), uint32_t(code.size()));
    Regs r{};
    r.ds = r.es = r.fs = r.gs = Segment;
    r.eflags = 0x0202;
    cpu.SetRegs(r);
    cpu.SetFrame(emu::CpuFrame{Segment, Start, Segment, 0xFFFE});
    uint16_t end = uint16_t(Start + code.size() - 2);
    auto stop = cpu.RunUntil(m.Clock() + uint64_t(maxTicks) * 65536, [&] {
        emu::CpuFrame f = cpu.GetFrame();
        return f.cs == Segment && f.ip == end;
    });
    return stop == emu::Cpu::Stop::Done;
}

// Pieces of code, assembled by hand.
inline std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// The XMS driver's entry into DS:0210h (INT 2Fh AX=4310h), then a call of function `ah`.
inline std::vector<uint8_t> XmsEntryTo210() { return {0xB8, 0x10, 0x43, 0xCD, 0x2F, 0x89, 0x1E, 0x10, 0x02, 0x8C, 0x06, 0x12, 0x02}; }
inline std::vector<uint8_t> XmsCall(uint8_t ah) { return {0xB4, ah, 0xFF, 0x1E, 0x10, 0x02}; }   // mov ah; call far [0210h]

} // namespace guest
