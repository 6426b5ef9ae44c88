// Formula evaluation: the character scan, the groups and temporaries, and
// the three operator passes.
#include "engine/evaluate.h"
#include "base/variable_table.h"
#include "engine/constants.h"
#include "engine/errors.h"
#include "engine/functions.h"
#include "engine/literals.h"

Real64 TempValues[MaxTemps];
uint8_t TempCount;
uint8_t NestingCount;

// Kept out of line where inlining would put its locals into every frame
// of the recursion.
#define NOINLINE __attribute__((noinline))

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

// The groups of a level, from the left: each evaluated as a level of its own
// (its inner groups first), given to the function named before it, stored as
// the next temporary and replaced in the text by its reference.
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

// The operator rules. X and Y are the stored left and right values; the
// result is rounded to a double as it is stored, or the code of the failing
// rule comes back. Each rule is a frame of its own, so only the one applied
// sits on the stack.

// A positive base is always raised through its logarithm.
NOINLINE bool PowerOfPositive(const Extended& x, const Extended& y, Real64& out, uint8_t& code)
{
    Extended t = Mul(Ln(x), y);
    if (Greater(t, LnMagnitudeLimit())) return Fail(code, ErrResultTooLarge);
    out = Greater(t, Int(UnderflowExponent)) ? ToReal64(Exp(t)) : Real64{0};
    return true;
}

// Zero and negative bases need a whole exponent.
NOINLINE bool Power(const Real64& left, const Real64& right, Real64& out, uint8_t& code)
{
    Extended x = FromReal64(left), y = FromReal64(right);
    if (Greater(x, Int(0))) return PowerOfPositive(x, y, out, code);
    if (IsZero(x) && Less(y, Int(0))) return Fail(code, ErrInvalidOperation);
    if (Less(x, Int(0)) && Greater(Mul(Ln(Abs(x)), y), LnMagnitudeLimit())) return Fail(code, ErrResultTooLarge);
    if (Greater(Abs(y), Int(LargestWhole))) return Fail(code, ErrInvalidOperation);
    bool ok;
    int32_t n = ToInt32Trunc(y, ok);
    if (!Equal(Int(n), y)) return Fail(code, ErrInvalidOperation);
    out = IntegerPower(left, n);
    return true;
}

NOINLINE bool Product(const Real64& left, const Real64& right, Real64& out, uint8_t& code)
{
    Extended x = FromReal64(left), y = FromReal64(right);
    if (IsZero(x) || IsZero(y)) {
        out = Real64{0};
        return true;
    }
    if (LogarithmsAbove(x, y, false)) return Fail(code, ErrResultTooLarge);
    out = ToReal64(Mul(x, y));
    return true;
}

NOINLINE bool Quotient(const Real64& left, const Real64& right, Real64& out, uint8_t& code)
{
    Extended x = FromReal64(left), y = FromReal64(right);
    if (IsZero(y)) return Fail(code, ErrDivisionByZero);
    if (IsZero(x)) {
        out = Real64{0};
        return true;
    }
    if (LogarithmsAbove(x, y, true)) return Fail(code, ErrResultTooLarge);
    out = ToReal64(Div(x, y));
    return true;
}

// Sums and differences are bounded directly by 1E38.
NOINLINE bool Sum(const Real64& left, const Real64& right, bool subtract, Real64& out, uint8_t& code)
{
    Extended x = FromReal64(left), y = FromReal64(right);
    Extended sum = subtract ? Sub(x, y) : Add(x, y);
    if (Greater(Abs(sum), MagnitudeLimit)) return Fail(code, ErrResultTooLarge);
    out = ToReal64(sum);
    return true;
}

bool ApplyOperator(char op, const Real64& x, const Real64& y, Real64& out, uint8_t& code)
{
    switch (op) {
    case '^': return Power(x, y, out, code);
    case '*': return Product(x, y, out, code);
    case '/': return Quotient(x, y, out, code);
    default: return Sum(x, y, op == '-', out, code);
    }
}

// A level without groups split at its operators: the operands into
// OperandValues, the operators between them into Operators.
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

// One pass applies the operators `a` and `b` (the same for ^) from
// the left; each result takes the place of its two operands.
bool OperatorPass(char a, char b, unsigned& operators, uint8_t& code)
{
    unsigned i = 0;
    while (i < operators) {
        char op = Operators[i];
        if (op != a && op != b) {
            ++i;
            continue;
        }
        if (!ApplyOperator(op, OperandValues[i], OperandValues[i + 1], OperandValues[i], code))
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
// smallest double (the logarithm test of ^ bounds it), and a loop of up to
// 2^31 products would take minutes: the power is then e^(N ln|X|) in 80-bit
// precision with the sign of X^N, within a unit in the last place of the
// exact power (a long chain of rounded products, or of squarings, drifts
// further from it).
constexpr uint32_t MultipliedFactors = 1100;

static Extended PowerByLogarithm(const Extended& base, uint32_t m)
{
    Extended t = Mul(FromUInt64(m), Ln(Abs(base)));
    Extended p = Greater(t, Int(UnderflowExponent)) ? Exp(t) : Int(0);
    if (SignBit(base) && (m & 1)) p = Neg(p);
    return Stored(p);
}

Real64 IntegerPower(const Real64& x, int32_t n)
{
    if (n == 0) return ToReal64(Int(1));
    Extended base = FromReal64(x);
    uint32_t m = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    if (n < 0 && Greater(Mul(FromUInt64(m), Ln(Abs(base))), LnMagnitudeLimit())) return ToReal64(Int(0));
    Extended p = Int(1);
    if (m <= MultipliedFactors) {
        for (uint32_t i = 0; i < m; ++i) p = Stored(Mul(p, base));
    } else {
        p = PowerByLogarithm(base, m);
    }
    if (n < 0) p = Div(Int(1), p);
    return ToReal64(p);
}

bool ReadOperand(TextView t, Real64& value, uint8_t& code)
{
    if (t.length == 2 && At(t, 1) == 'p' && At(t, 2) == 'i') {
        value = ToReal64(ExtendedPi);
        return true;
    }
    if (t.length == 1 && IsVariableLetter(At(t, 1))) {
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

// The work of a level that does not recurse stays out of line, so that the
// frames of the nested levels hold only what the recursion needs.

// A literal (within parentheses or not) whose exponent is negative and
// below -38.
NOINLINE static bool ExponentBelowMinimum(TextView t)
{
    uint8_t ePos, eCount, code;
    bool valid;
    TextView bare = StripEnclosingParens(t);
    return IsNumberSyntax(bare, ePos, eCount, code) && ePos != 0 && At(bare, ePos + 1u) == '-'
           && ExponentOf(bare, ePos, valid) < -38;
}

// A level without groups: its operands checked, then read, then the three
// passes over its operators: ^, then * and /, then + and -.
NOINLINE static bool EvaluateFlat(TextView t, Real64& value, uint8_t& code)
{
    unsigned operators;
    if (!CheckOperands(t, code) || !SplitLevel(t, operators, code)) return false;
    if (!OperatorPass('^', '^', operators, code) || !OperatorPass('*', '/', operators, code)
        || !OperatorPass('+', '-', operators, code))
        return false;
    value = OperandValues[0];
    return true;
}

NOINLINE static bool AboveMagnitudeLimit(const Real64& v)
{
    return Greater(Abs(FromReal64(v)), MagnitudeLimit);
}

bool EvaluateLevel(LevelText t, Real64& value, uint8_t& code)
{
    // The level's text as received is only looked at again when the value
    // ends above 1E38; the buffer is rewritten before then, so it is judged now.
    uint8_t asReceivedCode;
    bool asReceivedIsNumber = CheckNumberText(View(t), asReceivedCode);
    bool FunctionApplied = false;

    if (ExponentBelowMinimum(View(t))) return Fail(code, ErrNumberBelowMinimum);

    if (t.length == 0) return Fail(code, ErrInputError);
    char first = t.chars[0];
    if (first == '+' || first == '-' || first == '.') {
        // The character before the level is its own: "-x" becomes "0-x".
        if (t.length == 255) return Fail(code, ErrFormulaTooComplex);
        *--t.chars = '0';
        ++t.length;
    }

    if (!EvaluateGroups(t, FunctionApplied, code)) return false;
    if (!EvaluateFlat(View(t), value, code)) return false;

    code = ErrNone;
    if (AboveMagnitudeLimit(value)) {
        if (FunctionApplied) return Fail(code, ErrArgumentTooLarge);
        if (asReceivedIsNumber) return Fail(code, ErrNumberTooLarge);
        // Not a literal: the level stands, with the code of the literal test
        // (the callers judge by the code; an enclosing level sets it again).
        code = asReceivedCode;
    }
    return true;
}

bool EvaluateFormula(TextView formula, Real64& value, uint8_t& code)
{
    value = Real64{0};
    code = ErrNone;
    if (formula.length == 0) return Fail(code, ErrInputError);
    if (formula.length > FormulaFieldLength) return Fail(code, ErrExpressionTooLong);
    TempCount = 0;

    if (CheckNumberText(formula, code)) {
        int16_t pos = 0;
        ReadNumber(formula, value, pos, code);
        code = ErrNone;
        return true;
    }

    // The normalised formula, behind one spare byte for a leading "0". It
    // is never longer than the formula (blanks go, a reference "#nn"
    // replaces at least three characters), so the buffer takes no more of
    // the pop-up's stack than the formula needs.
    char buffer[1 + formula.length];
    unsigned length, depth;
    if (!ScanCharacters(formula, buffer + 1, length, depth, code)) return false;
    if (!CheckAdjacency(formula, code)) return false;
    if (depth != 0) return Fail(code, ErrBracketBalance);
    if (NestingCount > NestingLimit) return Fail(code, ErrNestingTooDeep);
    return EvaluateLevel(LevelText{buffer + 1, length}, value, code);
}
