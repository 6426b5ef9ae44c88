// Formula evaluation. The formula is checked character by character and
// normalised (blanks dropped, capitals lowered); then each parenthesised
// group, innermost first and left to right, is evaluated by a recursive call,
// stored as a temporary and replaced in the text by a reference "#nn"; a flat
// level is evaluated in three passes: every ^, then * and /, then + and -,
// each from left to right.
#pragma once
#include <cstdint>
#include "arith/extended.h"
#include "base/counted_string.h"
#include "base/variable_table.h"
#include "engine/engine.h"

// The temporaries of the formula being evaluated, numbered 1 to 99 in the
// order their groups finish: TempValues[n - 1] holds temporary n. Rebuilt by
// every EvaluateFormula; the engine is not re-entrant. Each is a pair of
// parentheses of the formula, so a formula of n characters makes at most
// n / 2: the resident program, whose formulas are at most MaxFormulaLength
// long (base/variable_table.h), keeps that many cells and never reaches
// the bound; every longer field meets it at 99 (code 5).
#if defined(ORBIS_RESIDENT_PROGRAM)
constexpr unsigned MaxTemps = MaxFormulaLength / 2;
#else
constexpr unsigned MaxTemps = 99;
#endif
extern Real64 TempValues[MaxTemps];
extern uint8_t TempCount;

// Opening parentheses of the last formula scanned that follow another
// opening one or the start of the formula (not the depth: "(1)+(2)" gives 1).
extern uint8_t NestingCount;

// Operands a flat level may hold (operators: one fewer). An operand has a
// character at least and an operator between each two, so a level of n
// characters holds at most (n + 1) / 2; the resident program's longest
// level is its 42-character formula with a leading "0": 22, below the
// bound of 30 (code 2), which only a longer field meets.
#if defined(ORBIS_RESIDENT_PROGRAM)
constexpr unsigned MaxOperands = (MaxFormulaLength + 2) / 2;
#else
constexpr unsigned MaxOperands = 30;
#endif

// A level's text: the part of the formula buffer the level may rewrite in
// place. The character before `chars` belongs to the level too (it is the
// group's "(" or the buffer's spare first byte): a leading sign or point
// gets its "0" there. Inner levels work in the same buffer, between the
// parentheses of their group.
struct LevelText {
    char* chars;
    unsigned length;
};

bool EvaluateLevel(LevelText text, Real64& value, uint8_t& code);
bool CheckOperands(TextView text, uint8_t& code);
bool ReadOperand(TextView text, Real64& value, uint8_t& code);
// A "+" or "-" at `position` that belongs to a literal's exponent ("2e-3").
bool IsExponentSign(TextView text, unsigned position);
// X to the whole power N (X <= 0), by repeated multiplication.
Real64 IntegerPower(const Real64& x, int32_t n);

// The three characters "#nn" of temporary n (1 to 99).
struct TempRefText {
    char chars[3];
};
TempRefText TempRef(unsigned n);
