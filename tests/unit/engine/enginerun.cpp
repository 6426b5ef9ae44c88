// ENGINERUN.COM: the expression engine compiled for 16-bit real mode, fed
// formulas that a test placed in memory; it writes each answer and the
// stack the evaluation took beside the formula. The host test compares the
// answers with the host build's, bit for bit.
//
// Memory: records of 272 bytes from (our segment + 1000h):0000, up to a
// record whose field length byte is 0.
//   byte 0       FormulaFieldLength for this formula (0 ends the list)
//   byte 1       VisibleVariableCount
//   byte 2       result: the Boolean
//   byte 3       result: the code
//   bytes 4-11   result: the value's bits
//   bytes 12-13  result: bytes of stack below the caller's stack pointer
//                that the call touched
//   bytes 16-271 the formula, a counted string
// The variables a to s hold 1 to 19.
#include <cstdint>
#include "arith/extended.h"
#include "base/variable_table.h"
#include "engine/engine.h"
#include "platform/platform.h"

extern "C" uint8_t ProgramStack[];

namespace {

constexpr uint16_t RecordSize = 272;
constexpr uint8_t Paint = 0xA5;

struct Record {
    uint8_t fieldLength;
    uint8_t visible;
    uint8_t ok;
    uint8_t code;
    uint8_t value[8];
    uint16_t stackUsed;
    uint8_t pad[2];
    CountedString formula;
};
static_assert(sizeof(Record) == RecordSize, "record layout");

Record record;

uint32_t StackPointer()
{
    uint32_t sp;
    asm volatile("movl %%esp, %0" : "=r"(sp));
    return sp;
}

// The evaluation, behind the paint of the free stack: the lowest byte that
// lost its paint is as deep as the call went.
__attribute__((noinline)) void Evaluate()
{
    uint8_t* top = reinterpret_cast<uint8_t*>(StackPointer() - 64);
    for (uint8_t* p = ProgramStack; p < top; ++p) *p = Paint;
    Real64 value{0};
    uint8_t code = 0xFF;
    record.ok = EvaluateFormula(record.formula, value, code);
    record.code = code;
    for (unsigned i = 0; i < 8; ++i) record.value[i] = static_cast<uint8_t>(value.bits >> (8 * i));
    uint8_t* low = ProgramStack;
    while (low < top && *low == Paint) ++low;
    record.stackUsed = static_cast<uint16_t>(top + 64 - low);
}

}  // namespace

extern "C" int ProgramEntry()
{
    for (int i = 0; i < MaxVariables; ++i) {
        VariableTable[i].Name = static_cast<char>('a' + i);
        VariableTable[i].Value = ToReal64(FromInt32(i + 1));
    }
    uint16_t seg = static_cast<uint16_t>(OwnSegment() + 0x1000);
    for (uint16_t off = 0; off <= 0x10000 - RecordSize; off = static_cast<uint16_t>(off + RecordSize)) {
        FarRead(&record, seg, off, RecordSize);
        if (record.fieldLength == 0) break;
        FormulaFieldLength = record.fieldLength;
        VisibleVariableCount = record.visible;
        Evaluate();
        FarWrite(seg, off, &record, RecordSize);
    }
    return 0;
}
