// A fixed series of formulas that both builds evaluate: ENGINDOS.COM in
// DOSBox and the host test, which compare one hash of all the answers.
// The variables a to s hold 1 to 19; the field is 74 characters.
#pragma once
#include <cstdint>
#include "arith/extended.h"
#include "base/counted_string.h"
#include "base/variable_table.h"
#include "engine/engine.h"

// Each answer feeds one running hash, so adding, dropping or moving a formula changes the result.
// Both programs must be built from the same list.
constexpr const char* DosFormulas[] = {
    "2+3*4", "2^3^2", "-2^2", "8/2/2", ".5+1", "2^-3", "2^(-3)", "(-2)^3", "(-8)^(1/3)", "0^0",
    "0^0.5", "0^(-1)", "1/0", "0/5", "1e38*10", "exp(88)", "((((1+1))))", "(((((1+1)))))",
    ")1+(2", "(1+2", "()", "2. 5", "2 .5", "2 5", "2.", "1+2.", "SIN(30)", "sin30", "a(2)", "k", "l",
    "PI", "$", "2* *3", "1e-39", "1e39", "1e100", "1e-100", "9.9e38", "+e5", ".e5", "1E5",
    "sin(30)", "cos(60)", "tg(45)", "ctg(45)", "arcsin(0.5)", "arccos(0.5)", "arctg(1)", "arcctg(-1)",
    "lg(100)", "ln(2)", "exp(1)", "sqrt(2)", "sqr(1e19)", "sqr(2e19)", "trunc(-2.7)", "round(2.5)",
    "round(-3.5)", "abs(-3)", "rad(540)", "grad(-7)", "tg(90)", "ctg(180)", "arcsin(2)", "ln(0)",
    "sin(3e9)", "grad(4e7)", "foo(1)", "1e38*1.000000000000003", "abs(1)*1e38*1.000000000000003",
    "(9.9e38)*1", "1+(2*(3^(4/arcsin(0.3))))", "1+(1+((-1.5)^(-100)))", "(-1.01)^1100",
    "(-1.0001)^20001", "(-1.00000001)^(-2000000001)", "a^b^c^d^e^f^g^h^i^j^k", "k*k-j+e/f*g^0.5",
    "1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1",
    "123456789012345678901234567890123456789", "1234567890123456789012345678901234567890",
    "12345678901234567890.123456789e-20", "sqrt(abs(ln(exp(2^0.5))))", "((a))+((b))+((c))+((d))",
    "(1+(2))*(3)", "tg(2147483610)", "rad(-401.5)*grad(pi/7)", "2e-3+2e+3-a-e-3",
};
// Printed in a field of three digits, so the list must stay below 1000 entries.
constexpr unsigned DosFormulaCount = sizeof(DosFormulas) / sizeof(DosFormulas[0]);
constexpr uint8_t DosFieldLength = 74;

// Fills the globals that EvaluateFormula reads, so it must run before HashDosFormulas in both
// programs.
inline void SetDosVariables()
{
    for (int i = 0; i < MaxVariables; ++i) {
        VariableTable[i].Name = static_cast<char>('a' + i);
        VariableTable[i].Value = ToReal64(FromInt32(i + 1));
    }
    // Only a to k can be used: "k" gives 11, while "l" is refused although its cell holds 12.
    VisibleVariableCount = 11;
    FormulaFieldLength = DosFieldLength;
}

// FNV-1a over each answer: the Boolean, the code, the value's eight bytes.
inline uint64_t HashDosFormulas()
{
    uint64_t h = 0xCBF29CE484222325u;
    for (const char* f : DosFormulas) {
        // The length starts at 0 and serves as the read index too, moving on with each Append.
        CountedString text{};
        while (f[text.length] != '\0') text.Append(f[text.length]);
        // Both results are reset for each formula, so nothing carries over from the one before.
        Real64 value{0};
        uint8_t code = 0;
        uint8_t answer[10];
        answer[0] = EvaluateFormula(text, value, code);
        answer[1] = code;
        // Shifting puts the low byte first whatever the memory order. "2+3*4" gives 14, bits
        // 402C000000000000h, so the ten bytes are 1, 0, six zeros, 2Ch, 40h.
        for (unsigned i = 0; i < 8; ++i) answer[2 + i] = static_cast<uint8_t>(value.bits >> (8 * i));
        for (uint8_t b : answer) h = (h ^ b) * 0x100000001B3u;
    }
    return h;
}
