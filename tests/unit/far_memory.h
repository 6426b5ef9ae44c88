// Far pointers in the tests: how gtest prints one (SSSS:OOOO), and one kept
// in the emulated machine's memory, offset word first as the program keeps it.
#pragma once
#include <cstdint>
#include <iomanip>
#include <ostream>
#include "emu/machine.h"
#include "platform/far_pointer.h"

inline void PrintTo(FarPtr p, std::ostream* os)
{
    *os << std::hex << std::uppercase << std::setfill('0') << std::setw(4) << p.segment << ':' << std::setw(4)
        << p.offset << std::dec << std::setfill(' ');
}

inline FarPtr ReadFarAt(emu::Machine& m, uint32_t linear)
{
    return FarPtr(m.Read16(linear + 2), m.Read16(linear));
}

inline void WriteFarAt(emu::Machine& m, uint32_t linear, FarPtr p)
{
    m.Write16(linear, p.offset);
    m.Write16(linear + 2, p.segment);
}
