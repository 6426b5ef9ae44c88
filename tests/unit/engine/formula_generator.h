// Random formulas for the engine tests: noise over the formula alphabet
// (and a few characters outside it), and formulas by the grammar, nested,
// with functions, and with a slip now and then.
#pragma once
#include <cstring>
#include <random>
#include <string>

// The formula alphabet, the frequent characters more than once; and a few
// characters outside it (a Cyrillic letter among them).
const char* const Alphabet =
    "0123456789.e+-*/^()     abcdefghijklmnopqrstuvwxyzEPIS"
    "()()+-*/^....eeeeee";
const char* const Outside = "#$,\xA6\xE0\t[";

const char* const Names[] = {"sin", "cos", "tg", "ctg", "arcsin", "arccos", "arctg", "arcctg", "lg",
                             "ln", "exp", "sqrt", "sqr", "trunc", "round", "abs", "rad", "grad", "foo"};

class Generator {
public:
    explicit Generator(uint32_t seed) : rng_(seed) {}

    std::string Noise()
    {
        std::string s;
        size_t n = Pick(256);
        size_t alphabet = std::strlen(Alphabet);
        for (size_t i = 0; i < n; ++i) s += Alphabet[Pick(alphabet)];
        if (n > 0 && Pick(4) == 0) s[Pick(n)] = Outside[Pick(std::strlen(Outside))];
        return s;
    }

    // A formula by the grammar, nested up to `depth`, with a slip now and then.
    std::string Formula(int depth)
    {
        std::string s = Operand(depth);
        size_t n = Pick(6);
        for (size_t i = 0; i < n; ++i) {
            s += "+-*/^"[Pick(5)];
            s += Operand(depth);
        }
        if (Pick(25) == 0 && !s.empty()) s.erase(Pick(s.size()), 1);
        return s;
    }

    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

private:
    std::string Number()
    {
        std::string s = std::to_string(Pick(1000));
        if (Pick(3) == 0) s += "." + std::to_string(Pick(100));
        if (Pick(4) == 0) s += std::string("e") + (Pick(2) ? "-" : "") + std::to_string(Pick(60));
        return s;
    }
    std::string Operand(int depth)
    {
        switch (depth > 0 ? Pick(6) : Pick(3)) {
        case 0: return Number();
        case 1: return Pick(2) ? "pi" : std::string(1, static_cast<char>('a' + Pick(14)));
        case 2: return "(" + std::string(Pick(4) == 0 ? "-" : "") + Number() + ")";
        case 3: return "(" + Formula(depth - 1) + ")";
        default: return Names[Pick(19)] + ("(" + Formula(depth - 1) + ")");
        }
    }
    std::mt19937 rng_;
};
