// ARITHRUN.COM: runs the program's own arithmetic, compiled for 16-bit real
// mode, on operands that a test placed in memory, and writes the results
// beside them. The host test compares them with the host build's results,
// bit for bit, and counts the instructions each operation costs.
//
// Memory: job records of 32 bytes from (our segment + 1000h):0000, up to an
// operation code of 0.
//   byte 0       operation (enum ArithOp in arithrun_ops.h)
//   bytes 2-11   operand a (significand, then sign and exponent)
//   bytes 12-21  operand b; an integer operand is its first 4 or 8 bytes
//   bytes 22-31  result: an Extended, a Real64 (8 bytes), an int32 and the
//                ok byte, or an Ordering
#include <cstdint>
#include "arith/extended.h"
#include "platform/platform.h"
#include "tests/unit/arith/arithrun_ops.h"

namespace {

constexpr uint16_t RecordSize = 32;

void Copy(void* dst, const void* src, unsigned n)
{
    auto* d = static_cast<uint8_t*>(dst);
    auto* s = static_cast<const uint8_t*>(src);
    for (unsigned i = 0; i < n; ++i) d[i] = s[i];
}

void Run(uint8_t* rec)
{
    Extended a, b, x{0, 0};
    Copy(&a.significand, rec + 2, 8);
    Copy(&a.signExponent, rec + 10, 2);
    Copy(&b.significand, rec + 12, 8);
    Copy(&b.signExponent, rec + 20, 2);
    int32_t n;
    Copy(&n, rec + 12, 4);
    uint8_t* out = rec + 22;
    for (unsigned i = 0; i < 10; ++i) out[i] = 0;
    bool ok = false;
    switch (ArithOp(rec[0])) {
    case ArithOp::Copy: x = a; break;
    case ArithOp::Add: x = Add(a, b); break;
    case ArithOp::Sub: x = Sub(a, b); break;
    case ArithOp::Mul: x = Mul(a, b); break;
    case ArithOp::Div: x = Div(a, b); break;
    case ArithOp::Sqrt: x = Sqrt(a); break;
    case ArithOp::Compare: out[0] = uint8_t(Compare(a, b)); return;
    case ArithOp::ToReal64: { Real64 r = ToReal64(a); Copy(out, &r.bits, 8); return; }
    case ArithOp::FromReal64: x = FromReal64(Real64{a.significand}); break;
    case ArithOp::FromInt32: x = FromInt32(n); break;
    case ArithOp::FromUInt64: x = FromUInt64(b.significand); break;
    case ArithOp::ToInt32Trunc: n = ToInt32Trunc(a, ok); Copy(out, &n, 4); out[4] = ok; return;
    case ArithOp::ToInt32Round: n = ToInt32Round(a, ok); Copy(out, &n, 4); out[4] = ok; return;
    case ArithOp::Scale10: x = ScaleByPowerOfTen(a, n); break;
    case ArithOp::WholePart: x = WholePart(a); break;
    case ArithOp::FractionalPart: x = FractionalPart(a); break;
    case ArithOp::NearestWhole: x = NearestWhole(a); break;
    case ArithOp::Ln: x = Ln(a); break;
    case ArithOp::Exp: x = Exp(a); break;
    case ArithOp::Sin: x = Sin(a); break;
    case ArithOp::Cos: x = Cos(a); break;
    case ArithOp::Atan: x = Atan(a); break;
    case ArithOp::End: return;
    }
    Copy(out, &x.significand, 8);
    Copy(out + 8, &x.signExponent, 2);
}

uint8_t record[RecordSize];

}  // namespace

extern "C" int ProgramEntry()
{
    uint16_t seg = uint16_t(OwnSegment() + 0x1000);
    for (uint16_t off = 0; off <= 0x10000 - RecordSize; off = uint16_t(off + RecordSize)) {
        FarRead(record, seg, off, RecordSize);
        if (record[0] == uint8_t(ArithOp::End)) break;
        Run(record);
        FarWrite(seg, off, record, RecordSize);
        if (off == 0x10000 - RecordSize) break;
    }
    return 0;
}
