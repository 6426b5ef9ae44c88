// Formula evaluation: the character scan, the groups and temporaries, and
// the three operator passes.
#include "engine/evaluate.h"
#include "calcwin/variable_table.h"
#include "engine/constants.h"
#include "engine/errors.h"
#include "engine/functions.h"
#include "engine/literals.h"

Real64 TempValues[MaxTemps];
uint8_t TempCount;
uint8_t NestingCount;

namespace {

// The operands and operators of the flat level being evaluated. A level
// reaches its flat passes only after all its groups are done, so one table
// serves every level of the recursion.
Real64 OperandValues[MaxOperands];
char Operators[MaxOperands - 1];

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsSmallLetter(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsOperatorChar(char c)
{
    return c == '+' || c == '-' || c == '*' || c == '/' || c == '^';
}

constexpr char At(TextView t, unsigned pos) { return t.chars[pos - 1]; }
TextView View(LevelText t) { return TextView{t.chars, static_cast<uint8_t>(t.length)}; }

bool Fail(uint8_t& code, uint8_t why)
{
    code = why;
    return false;
}

// An operator of a flat level at `i`: every * / ^, and a + or - that is not
// the sign of a literal's exponent.
bool IsOperatorAt(TextView t, unsigned i)
{
    char c = At(t, i);
    if (c == '*' || c == '/' || c == '^') return true;
    return (c == '+' || c == '-') && !IsExponentSign(t, i);
}

// The character scan of the formula as typed: the normalised text into
// `out` (blanks dropped, capitals lowered), the parentheses counted.
bool ScanCharacters(TextView f, char* out, unsigned& outLength, unsigned& depth, uint8_t& code)
{
    bool fresh = true;
    depth = 0;
    NestingCount = 0;
    outLength = 0;
    for (unsigned i = 1; i <= f.length; ++i) {
        char c = At(f, i);
        if (c == ' ') continue;
        if (IsCapital(c)) {
            c = static_cast<char>(c - 'A' + 'a');
        } else if (c == '(') {
            ++depth;
            if (fresh) ++NestingCount;
            fresh = true;
        } else if (c == ')') {
            if (depth == 0) return Fail(code, ErrBracketBalance);
            --depth;
            fresh = false;
        } else if (!IsDigit(c) && !IsSmallLetter(c) && !IsOperatorChar(c) && c != '.') {
            return Fail(code, ErrInvalidVariable);
        }
        out[outLength++] = c;
    }
    return true;
}

// Neighbouring characters of the formula as typed.
bool CheckAdjacency(TextView f, uint8_t& code)
{
    for (unsigned i = 1; i < f.length; ++i) {
        char c = At(f, i), next = At(f, i + 1);
        if (IsOperatorChar(c) && (IsOperatorChar(next) || next == ')')) return Fail(code, ErrInputError);
        if (c == '.' && !IsDigit(next)) return Fail(code, ErrInputError);
        if (i >= 2 && c == '(' && IsDigit(At(f, i - 1))) return Fail(code, ErrInputError);
        if (c == ')' && (IsDigit(next) || IsSmallLetter(next))) return Fail(code, ErrInputError);
    }
    char last = At(f, f.length), first = At(f, 1);
    if (last == '(' || IsOperatorChar(last)) return Fail(code, ErrInputError);
    if (first == ')' || first == '*' || first == '/' || first == '^') return Fail(code, ErrInputError);
    return true;
}

// The ")" that closes the "(" at q; 0 when there is none.
unsigned MatchingParen(TextView t, unsigned q)
{
    unsigned depth = 0;
    for (unsigned i = q; i <= t.length; ++i) {
        if (At(t, i) == '(') ++depth;
        else if (At(t, i) == ')' && --depth == 0) return i;
    }
    return 0;
}

unsigned FirstOpenParen(TextView t)
{
    for (unsigned i = 1; i <= t.length; ++i)
        if (At(t, i) == '(') return i;
    return 0;
}

// Characters from..to of the level (to >= from + 2) become the TempRef of
// temporary n; the rest of the level moves up behind it.
void ReplaceByTempRef(LevelText& t, unsigned from, unsigned to, unsigned n)
{
    TempRefText ref = TempRef(n);
    char* dst = t.chars + from - 1;
    for (char c : ref.chars) *dst++ = c;
    for (unsigned i = to + 1; i <= t.length; ++i) *dst++ = t.chars[i - 1];
    t.length -= (to - from + 1) - 3;
}

// Step 3 of a level: each group in turn, inner groups first, to a temporary.
bool EvaluateGroups(LevelText& t, bool& functionApplied, uint8_t& code)
{
    while (unsigned q = FirstOpenParen(View(t))) {
        unsigned p = MatchingParen(View(t), q);
        if (p == 0) return Fail(code, ErrBracketBalance);
        if (p == q + 1) return Fail(code, ErrInputError);
        Real64 group;
        if (!EvaluateLevel(LevelText{t.chars + q, p - q - 1}, group, code)) return false;
        unsigned from = q;
        while (from > 1 && IsSmallLetter(t.chars[from - 2])) --from;
        if (from < q) {
            TextView name{t.chars + from - 1, static_cast<uint8_t>(q - from)};
            if (!ApplyFunction(name, group, code, group)) return false;
            functionApplied = true;
        }
        if (TempCount >= MaxTemps) return Fail(code, ErrFormulaTooComplex);
        TempValues[TempCount++] = group;
        ReplaceByTempRef(t, from, p, TempCount);
    }
    return true;
}

// The operator rules. X and Y are the stored left and right values; false
// with the code of the failing rule.
bool Power(Extended x, Extended y, Extended lnLimit, Extended& r, uint8_t& code)
{
    Extended zero = Int(0);
    if (Greater(x, zero)) {
        Extended t = Mul(Ln(x), y);
        if (Greater(t, lnLimit)) return Fail(code, ErrResultTooLarge);
        r = Greater(t, Int(UnderflowExponent)) ? Exp(t) : zero;
        return true;
    }
    if (IsZero(x) && Less(y, zero)) return Fail(code, ErrInvalidOperation);
    if (Less(x, zero) && Greater(Mul(Ln(Abs(x)), y), lnLimit)) return Fail(code, ErrResultTooLarge);
    if (Greater(Abs(y), Int(LargestWhole))) return Fail(code, ErrInvalidOperation);
    bool ok;
    int32_t n = ToInt32Trunc(y, ok);
    if (!Equal(Int(n), y)) return Fail(code, ErrInvalidOperation);
    r = FromReal64(IntegerPower(ToReal64(x), n));
    return true;
}

bool Product(Extended x, Extended y, Extended lnLimit, Extended& r, uint8_t& code)
{
    if (IsZero(x) || IsZero(y)) {
        r = Int(0);
        return true;
    }
    if (Greater(Add(Ln(Abs(x)), Ln(Abs(y))), lnLimit)) return Fail(code, ErrResultTooLarge);
    r = Mul(x, y);
    return true;
}

bool Quotient(Extended x, Extended y, Extended lnLimit, Extended& r, uint8_t& code)
{
    if (IsZero(y)) return Fail(code, ErrDivisionByZero);
    if (IsZero(x)) {
        r = Int(0);
        return true;
    }
    if (Greater(Sub(Ln(Abs(x)), Ln(Abs(y))), lnLimit)) return Fail(code, ErrResultTooLarge);
    r = Div(x, y);
    return true;
}

// Sums and differences are bounded directly by 1E38.
bool Bounded(Extended sum, Extended& r, uint8_t& code)
{
    if (Greater(Abs(sum), MagnitudeLimit)) return Fail(code, ErrResultTooLarge);
    r = sum;
    return true;
}

bool ApplyOperator(char op, Real64 left, Real64 right, Extended lnLimit, Real64& out, uint8_t& code)
{
    Extended x = FromReal64(left), y = FromReal64(right), r;
    bool ok;
    switch (op) {
    case '^': ok = Power(x, y, lnLimit, r, code); break;
    case '*': ok = Product(x, y, lnLimit, r, code); break;
    case '/': ok = Quotient(x, y, lnLimit, r, code); break;
    case '+': ok = Bounded(Add(x, y), r, code); break;
    default: ok = Bounded(Sub(x, y), r, code); break;
    }
    if (ok) out = ToReal64(r);
    return ok;
}

// Step 5: the operands into OperandValues and the operators between them.
bool SplitLevel(TextView t, unsigned& operators, uint8_t& code)
{
    unsigned start = 1, operands = 0;
    for (unsigned i = 1; i <= t.length + 1u; ++i) {
        bool end = i > t.length;
        if (!end && !IsOperatorAt(t, i)) continue;
        if (!ReadOperand(SubView(t, start, i - 1), OperandValues[operands], code)) return false;
        ++operands;
        if (!end) {
            // An operator after the last operand the table holds.
            if (operands == MaxOperands) return Fail(code, ErrTooManyOperations);
            Operators[operands - 1] = At(t, i);
        }
        start = i + 1;
    }
    operators = operands - 1;
    return true;
}

// Step 6: one pass applies the operators `a` and `b` (the same for ^) from
// the left; each result takes the place of its two operands.
bool OperatorPass(char a, char b, unsigned& operators, Extended lnLimit, uint8_t& code)
{
    unsigned i = 0;
    while (i < operators) {
        char op = Operators[i];
        if (op != a && op != b) {
            ++i;
            continue;
        }
        if (!ApplyOperator(op, OperandValues[i], OperandValues[i + 1], lnLimit, OperandValues[i], code))
            return false;
        for (unsigned j = i + 1; j < operators; ++j) {
            Operators[j - 1] = Operators[j];
            OperandValues[j] = OperandValues[j + 1];
        }
        --operators;
    }
    return true;
}

}  // namespace

TempRefText TempRef(unsigned n)
{
    return TempRefText{{'#', static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)}};
}

bool IsVariableLetter(char c)
{
    // Never beyond the table, whatever the window's geometry gave.
    unsigned count = VisibleVariableCount < MaxVariables ? VisibleVariableCount : MaxVariables;
    return c >= 'a' && static_cast<unsigned>(c - 'a') < count;
}

bool IsExponentSign(TextView t, unsigned i)
{
    return i >= 3 && i < t.length && At(t, i - 1) == 'e' && IsDigit(At(t, i - 2)) && IsDigit(At(t, i + 1));
}

// Up to this many factors the power is multiplied out, each product rounded
// to a double. Beyond it |X| is within 9% of 1 or the power is far below the
// smallest double (the logarithm test of ^ bounds it), and it is raised by
// squaring in 80-bit precision instead: at most 62 steps, and closer to the
// exact power than a long run of rounded products.
constexpr uint32_t MultipliedFactors = 1100;

static Extended PowerBySquaring(Extended base, uint32_t m)
{
    Extended p = Int(1);
    for (; m != 0; m >>= 1) {
        if (m & 1) p = Mul(p, base);
        if (m > 1) base = Mul(base, base);
    }
    return Stored(p);
}

Real64 IntegerPower(Real64 x, int32_t n)
{
    if (n == 0) return ToReal64(Int(1));
    Extended base = FromReal64(x);
    uint32_t m = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    if (n < 0 && Greater(Mul(FromUInt64(m), Ln(Abs(base))), LnMagnitudeLimit())) return ToReal64(Int(0));
    Extended p = Int(1);
    if (m <= MultipliedFactors) {
        for (uint32_t i = 0; i < m; ++i) p = Stored(Mul(p, base));
    } else {
        p = PowerBySquaring(base, m);
    }
    if (n < 0) p = Div(Int(1), p);
    return ToReal64(p);
}

bool ReadOperand(TextView t, Real64& value, uint8_t& code)
{
    if (t.length == 2 && At(t, 1) == 'p' && At(t, 2) == 'i') {
        value = ToReal64(Pi);
        return true;
    }
    if (t.length == 1 && IsVariableLetter(At(t, 1))) {
        // The cells are packed: the value is read by its bits, not by reference.
        value.bits = VariableTable[At(t, 1) - 'a'].Value.bits;
        return true;
    }
    if (t.length == 1 && IsSmallLetter(At(t, 1))) return Fail(code, ErrInvalidVariable);
    if (t.length >= 1 && At(t, 1) == '#') {
        TextView index = SubView(t, 2, t.length);
        Real64 n{0};
        int16_t pos = 0;
        if (index.length != 2) return Fail(code, ErrInputError);
        ReadNumber(index, n, pos, code);
        if (code != ErrNone) return Fail(code, ErrInputError);
        bool ok;
        int32_t k = ToInt32Trunc(FromReal64(n), ok);
        // Only the engine writes "#"; an index it never wrote is no operand.
        if (k < 1 || k > TempCount) return Fail(code, ErrInputError);
        value = TempValues[k - 1];
        return true;
    }
    int16_t pos = 0;
    ReadNumber(t, value, pos, code);
    return code == ErrNone;
}

bool CheckOperands(TextView t, uint8_t& code)
{
    unsigned start = 1;
    for (unsigned i = 1; i <= t.length + 1u; ++i) {
        if (i <= t.length && !IsOperatorAt(t, i)) continue;
        Real64 v;
        if (!ReadOperand(SubView(t, start, i - 1), v, code)) return false;
        start = i + 1;
    }
    if (t.length == 0) return true;
    char first = At(t, 1), last = At(t, t.length);
    if (first == '*' || first == '/' || first == '^') return Fail(code, ErrInputError);
    if (IsOperatorChar(last) || last == '#' || last == '.') return Fail(code, ErrInputError);
    return true;
}

bool EvaluateLevel(LevelText t, Real64& value, uint8_t& code)
{
    // The level's text as received is only looked at again when the value
    // ends above 1E38; the buffer is rewritten before then, so it is judged now.
    uint8_t asReceivedCode;
    bool asReceivedIsNumber = CheckNumberText(View(t), asReceivedCode);
    bool FunctionApplied = false;

    uint8_t ePos, eCount, syntaxCode;
    bool valid;
    TextView bare = StripEnclosingParens(View(t));
    if (IsNumberSyntax(bare, ePos, eCount, syntaxCode) && ePos != 0 && At(bare, ePos + 1u) == '-'
        && ExponentOf(bare, ePos, valid) < -38)
        return Fail(code, ErrNumberBelowMinimum);

    if (t.length == 0) return Fail(code, ErrInputError);
    char first = t.chars[0];
    if (first == '+' || first == '-' || first == '.') {
        // The character before the level is its own: "-x" becomes "0-x".
        if (t.length == 255) return Fail(code, ErrFormulaTooComplex);
        *--t.chars = '0';
        ++t.length;
    }

    if (!EvaluateGroups(t, FunctionApplied, code)) return false;
    if (!CheckOperands(View(t), code)) return false;

    unsigned operators;
    if (!SplitLevel(View(t), operators, code)) return false;
    if (operators > 0) {
        Extended lnLimit = LnMagnitudeLimit();
        if (!OperatorPass('^', '^', operators, lnLimit, code)) return false;
        if (!OperatorPass('*', '/', operators, lnLimit, code)) return false;
        if (!OperatorPass('+', '-', operators, lnLimit, code)) return false;
    }

    value = OperandValues[0];
    code = ErrNone;
    if (Greater(Abs(FromReal64(value)), MagnitudeLimit)) {
        if (FunctionApplied) return Fail(code, ErrArgumentTooLarge);
        if (asReceivedIsNumber) return Fail(code, ErrNumberTooLarge);
        // Not a literal: the level stands, with the code of the literal test
        // (the callers judge by the code; an enclosing level sets it again).
        code = asReceivedCode;
    }
    return true;
}

bool EvaluateFormula(const CountedString& formula, Real64& value, uint8_t& code)
{
    value = Real64{0};
    code = ErrNone;
    if (formula.length == 0) return Fail(code, ErrInputError);
    if (formula.length > FormulaFieldLength) return Fail(code, ErrExpressionTooLong);
    TempCount = 0;

    if (CheckNumberText(formula, code)) {
        int16_t pos = 0;
        ReadNumber(formula.View(), value, pos, code);
        code = ErrNone;
        return true;
    }

    // The normalised formula, behind one spare byte for a leading "0".
    char buffer[1 + 255];
    unsigned length, depth;
    if (!ScanCharacters(formula.View(), buffer + 1, length, depth, code)) return false;
    if (!CheckAdjacency(formula.View(), code)) return false;
    if (depth != 0) return Fail(code, ErrBracketBalance);
    if (NestingCount > NestingLimit) return Fail(code, ErrNestingTooDeep);
    return EvaluateLevel(LevelText{buffer + 1, length}, value, code);
}
