// Random well-formed formulas against a second evaluator written the
// ordinary way (recursive descent over the text, the host's long double):
// where both give a value, the values agree to the rounding of the
// operations. This catches groups, temporaries and passes that go astray.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>
#include <string>
#include "engine/engine.h"
#include "engine_test_util.h"
#include "formula_generator.h"

namespace {

using Value = long double;
const Value Pi = 3.14159265358979323846264338327950288L;

class Oracle {
public:
    explicit Oracle(const std::string& f)
    {
        for (char c : f)
            if (c != ' ') text_ += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    std::optional<Value> Evaluate()
    {
        std::optional<Value> v = Level();
        if (pos_ != text_.size()) return std::nullopt;
        return v;
    }
    Value Largest() const { return largest_; }

private:
    char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    static bool Letter(char c) { return c >= 'a' && c <= 'z'; }
    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    Value Note(Value v)
    {
        largest_ = std::max(largest_, std::fabs(v));
        return v;
    }

    // Operands and operators up to a ")" or the end; a leading sign or point
    // reads as "0" in front of it.
    std::optional<Value> Level()
    {
        std::vector<Value> values;
        std::string ops;
        if (Peek() == '+' || Peek() == '-') values.push_back(0);
        else {
            auto v = Operand();
            if (!v) return std::nullopt;
            values.push_back(*v);
        }
        while (Peek() == '+' || Peek() == '-' || Peek() == '*' || Peek() == '/' || Peek() == '^') {
            ops += text_[pos_++];
            auto v = Operand();
            if (!v) return std::nullopt;
            values.push_back(*v);
        }
        for (const char* pass : {"^", "*/", "+-"}) {
            for (size_t i = 0; i < ops.size();) {
                if (!std::strchr(pass, ops[i])) {
                    ++i;
                    continue;
                }
                auto r = Apply(ops[i], values[i], values[i + 1]);
                if (!r) return std::nullopt;
                values[i] = Note(*r);
                values.erase(values.begin() + i + 1);
                ops.erase(i, 1);
            }
        }
        return values[0];
    }

    std::optional<Value> Operand()
    {
        if (Peek() == '(') {
            ++pos_;
            auto v = Level();
            if (!v || Peek() != ')') return std::nullopt;
            ++pos_;
            return v;
        }
        if (Letter(Peek())) {
            size_t start = pos_;
            while (Letter(Peek())) ++pos_;
            std::string name = text_.substr(start, pos_ - start);
            if (Peek() == '(') {
                auto arg = Operand();
                if (!arg) return std::nullopt;
                return Function(name, *arg);
            }
            if (name == "pi") return Pi;
            if (name.size() == 1 && name[0] < 'a' + 11) return static_cast<Value>(name[0] - 'a' + 1);
            return std::nullopt;
        }
        size_t start = pos_;
        while (Digit(Peek()) || Peek() == '.') ++pos_;
        if (Peek() == 'e' && pos_ > start && Digit(text_[pos_ - 1])) {
            size_t save = pos_++;
            if (Peek() == '-' || Peek() == '+') ++pos_;
            if (!Digit(Peek())) pos_ = save;
            while (Digit(Peek())) ++pos_;
        }
        if (pos_ == start) return std::nullopt;
        return std::strtold(text_.substr(start, pos_ - start).c_str(), nullptr);
    }

    static std::optional<Value> Apply(char op, Value x, Value y)
    {
        switch (op) {
        case '+': return x + y;
        case '-': return x - y;
        case '*': return x * y;
        case '/':
            if (y == 0) return std::nullopt;
            return x / y;
        default:
            if (x > 0) return std::exp(std::log(x) * y);
            if (y != std::trunc(y) || (x == 0 && y < 0)) return std::nullopt;
            return std::pow(x, y);
        }
    }

    static std::optional<Value> Function(const std::string& n, Value x)
    {
        Value d = Pi * x / 180;
        if (n == "sin") return std::sin(d);
        if (n == "cos") return std::cos(d);
        if (n == "tg") return std::tan(d);
        if (n == "ctg") return std::cos(d) / std::sin(d);
        if (n == "arcsin" && std::fabs(x) <= 1) return std::asin(x) * 180 / Pi;
        if (n == "arccos" && std::fabs(x) <= 1) return std::acos(x) * 180 / Pi;
        if (n == "arctg") return std::atan(x) * 180 / Pi;
        if (n == "arcctg") return 90 - std::atan(x) * 180 / Pi;
        if (n == "lg" && x > 0) return std::log10(x);
        if (n == "ln" && x > 0) return std::log(x);
        if (n == "exp") return std::exp(x);
        if (n == "sqrt" && x >= 0) return std::sqrt(x);
        if (n == "sqr") return x * x;
        if (n == "abs") return std::fabs(x);
        // trunc, round, rad and grad jump where their argument crosses a
        // whole number: a last-digit difference on the way can move them by
        // a whole unit or turn, so formulas with them are not compared.
        return std::nullopt;
    }

    std::string text_;
    size_t pos_ = 0;
    Value largest_ = 1;
};

TEST(Oracle, RandomFormulasAgreeWithAnOrdinaryEvaluator)
{
    SetVariables();
    FormulaFieldLength = 255;
    Generator g(777);
    int compared = 0;
    for (int i = 0; i < 6000; ++i) {
        std::string f = g.Formula(static_cast<int>(g.Pick(5)));
        if (f.size() > 255) continue;
        Real64 v;
        uint8_t code;
        EvaluateFormula(Text(f), v, code);
        if (code != 0) continue;
        Oracle o(f);
        std::optional<Value> expected = o.Evaluate();
        if (!expected || !std::isfinite(*expected)) continue;
        // Each operation rounds to a double, and functions and powers carry
        // that error on enlarged; cancellation leaves it relative to the
        // largest value on the way. A group or pass gone wrong is far off.
        Value tolerance = 1e-7L * std::max<Value>(o.Largest(), std::fabs(*expected));
        ASSERT_LE(std::fabs(AsDouble(v) - *expected), tolerance) << f << " gave " << AsDouble(v);
        ++compared;
    }
    EXPECT_GT(compared, 600);
}

}  // namespace
