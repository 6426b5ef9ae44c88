// The job records of the arithmetic's cross-build tests (host and 16-bit).
#include "tests/unit/arith/arith_jobs.h"
#include "arith/extended.h"

namespace {

// Goes byte by byte because record fields sit at offsets such as 2, 12 and 19 that need not suit
// the alignment of an 8- or 4-byte integer.
void Copy(void* dst, const void* src, unsigned n)
{
    auto* d = static_cast<uint8_t*>(dst);
    auto* s = static_cast<const uint8_t*>(src);
    for (unsigned i = 0; i < n; ++i) d[i] = s[i];
}

// Reads the 10 packed bytes field by field, since the struct in memory may carry padding that the
// record lacks.
Extended Get(const uint8_t* p)
{
    Extended x;
    Copy(&x.significand, p, 8);
    Copy(&x.signExponent, p + 8, 2);
    return x;
}

void Put(uint8_t* p, Extended x)
{
    Copy(p, &x.significand, 8);
    Copy(p + 8, &x.signExponent, 2);
}

}  // namespace

void RunJob(uint8_t* rec)
{
    // Bytes 12-15 are read twice, as the start of b and as the integer n; the operation decides
    // which one counts.
    Extended a = Get(rec + 2), b = Get(rec + 12), x{0, 0};
    int32_t n;
    Copy(&n, rec + 12, 4);
    uint8_t* out = rec + JobResultOffset;
    // Short results leave the rest zero, so whole records compare equal: Compare fills one byte
    // and 25 stay 0.
    for (unsigned i = 0; i < JobResultSize; ++i) out[i] = 0;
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
    // The raw 64 bits come from a's significand here, but from b's for FromUInt64.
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
    case ArithOp::DecimalDigits: {
        int32_t e = 0;
        // Digits take bytes 0-18 of the result, the exponent 19-22 and the ok byte 23.
        out[23] = DecimalDigits(a, n, reinterpret_cast<char*>(out), e);
        Copy(out + 19, &e, 4);
        return;
    }
    case ArithOp::End:
    case ArithOp::Count: return;
    }
    Put(out, x);
}

// A xorshift step. State zero would yield zero forever, which the constructor prevents by setting
// the lowest bit.
uint64_t JobSource::Bits()
{
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
}

void JobSource::Next(uint8_t* rec)
{
    for (unsigned i = 0; i < JobRecordSize; ++i) rec[i] = 0;
    // Cycles through operations 1 to 23, skipping End and Count.
    ArithOp op = ArithOp(1 + count_ % (unsigned(ArithOp::Count) - 1));
    // Changes once per full cycle: jobs 0-22 take unrestricted operands, the next 69 typical ones.
    bool typical = (count_ / (unsigned(ArithOp::Count) - 1)) % 4 != 0;
    ++count_;
    // Exponents: zero/denormal, infinity/NaN, anywhere, or near 1.
    auto operand = [&](uint32_t nearOne, uint32_t span) {
        uint64_t r = Bits();
        uint16_t e;
        switch (r % 8) {
        case 0: e = 0; break;
        case 1: e = 0x7FFF; break;
        case 2: case 3: e = uint16_t(1 + (r >> 8) % 0x7FFE); break;
        // With nearOne 64 and span 128 the exponent runs from 16319 to 16446, that is 2^-64 to
        // 2^63.
        default: e = uint16_t(16383 - nearOne + (r >> 8) % span); break;
        }
        uint64_t s = Bits() >> ((r >> 40) % 4 == 0 ? (r >> 42) % 64 : 0);
        // The integer bit is explicit in this format: set for every nonzero exponent, clear for
        // zero and denormals.
        if (e) s |= uint64_t(1) << 63;
        else s &= ~(uint64_t(1) << 63);
        return Extended{s, uint16_t(e | ((r >> 50) & 1 ? 0x8000 : 0))};
    };
    Extended a = operand(64, 128), b = operand(64, 128);
    if (typical) {
        switch (op) {
        case ArithOp::ToInt32Trunc: case ArithOp::ToInt32Round: case ArithOp::WholePart:
        case ArithOp::FractionalPart: case ArithOp::NearestWhole:
            // Magnitudes from 2^-4 up to just under 2^36 lie on both sides of the int32 limit;
            // half the draws still take the other exponent cases.
            a = operand(4, 40);
            break;
        case ArithOp::Scale10:
            a = FromUInt64(Bits() >> (Bits() % 64));
            break;
        case ArithOp::Ln: a = Abs(a); break;
        case ArithOp::Exp: a = operand(30, 37); break;
        case ArithOp::Sin: case ArithOp::Cos: a = operand(10, 36); break;
        // The mask clears the sign and keeps the exponent field at or below 0x47F, so the value is
        // finite and below 2^129.
        case ArithOp::DecimalDigits: a = FromReal64(Real64{Bits() & 0x47FFFFFFFFFFFFFFu}); break;
        default: break;
        }
    }
    // Runs in every cycle, typical or not, because these integer operands must replace the random
    // ones.
    switch (op) {
    case ArithOp::FromReal64: a.significand = Bits(); break;
    case ArithOp::FromInt32: b.significand = Bits() >> (Bits() % 64); break;
    // A power from -60 to 59, sign-extended; RunJob reads its low four bytes.
    case ArithOp::Scale10: b.significand = uint64_t(int64_t(int32_t(Bits() % 120) - 60)); break;
    // Alternate jobs of this kind ask for 18 digits, the others for 1 to 19, the most the result
    // has room for.
    case ArithOp::DecimalDigits: b.significand = count_ % 2 ? 18 : 1 + Bits() % 19; break;
    default: break;
    }
    rec[0] = uint8_t(op);
    Put(rec + 2, a);
    Put(rec + 12, b);
}
