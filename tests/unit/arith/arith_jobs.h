// One arithmetic job in a 48-byte record, run the same way by the host
// tests and by the 16-bit test programs ARITHRUN.COM and ARITHDOS.COM, so
// that results can be compared byte for byte.
//
//   byte 0       operation (ArithOp)
//   bytes 2-11   operand a (significand, then sign and exponent)
//   bytes 12-21  operand b; an integer operand is its first 4 or 8 bytes
//   bytes 22-47  result: an Extended, a Real64 (8 bytes), an int32 and the
//                ok byte, an Ordering, or 19 digits, an int32 exponent and
//                the ok byte
#pragma once
#include <cstdint>

enum class ArithOp : uint8_t {
    End = 0, Copy, Add, Sub, Mul, Div, Sqrt, Compare, ToReal64, FromReal64, FromInt32,
    FromUInt64, ToInt32Trunc, ToInt32Round, Scale10, WholePart, FractionalPart, NearestWhole,
    Ln, Exp, Sin, Cos, Atan, DecimalDigits,
    Count
};

constexpr unsigned JobRecordSize = 48, JobResultOffset = 22, JobResultSize = 26;

// Runs the job of a record and writes its result into the record.
void RunJob(uint8_t* record);

// Deterministic jobs of every kind, from a xorshift generator: operands of
// random bits over the whole encoding space and, for three jobs in four, in
// the ranges the engine uses.
class JobSource {
public:
    explicit JobSource(uint64_t seed) : state_(seed | 1) {}
    void Next(uint8_t* record);     // fills bytes 0-21 and clears the result

private:
    uint64_t Bits();
    uint64_t state_;
    uint32_t count_ = 0;
};

// FNV-1a over bytes, to sum up many results in one number.
inline uint64_t HashBytes(uint64_t h, const uint8_t* p, unsigned n)
{
    for (unsigned i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001B3u;
    return h;
}
constexpr uint64_t HashStart = 0xCBF29CE484222325u;
