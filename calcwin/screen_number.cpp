#include "calcwin/screen_number.h"
#include "engine/engine.h"

NumberText ScreenNumber;

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSign(char c) { return c == '+' || c == '-'; }
bool IsExponent(char c) { return c == 'E' || c == 'e'; }
bool InNumber(char c) { return IsDigit(c) || IsSign(c) || c == '.' || IsExponent(c); }

} // namespace

bool NumberAround(TextView row, uint8_t col, NumberText& out)
{
    out.Clear();
    const char* s = row.chars;
    uint8_t n = row.length;
    // The cursor's cell, else its left, else its right neighbour.
    uint8_t at = col;
    if (at >= n || !InNumber(s[at])) {
        if (at > 0 && at <= n && InNumber(s[at - 1])) --at;
        else if (at + 1 < n && InNumber(s[at + 1])) ++at;
        else return false;
    }
    uint8_t first = at, end = uint8_t(at + 1);
    while (first > 0 && InNumber(s[first - 1])) --first;
    while (end < n && InNumber(s[end])) ++end;

    // What cannot begin or end a number goes from the edges; the rest must
    // be one number from end to end (12-05-2024 is none).
    while (first < end && !IsDigit(s[first]) && s[first] != '.' &&
           !(IsSign(s[first]) && first + 1 < end && (IsDigit(s[first + 1]) || s[first + 1] == '.')))
        ++first;
    while (end > first && !IsDigit(s[end - 1]) && s[end - 1] != '.') --end;
    uint8_t length = uint8_t(end - first);
    if (length >= out.Capacity()) return false;

    // A leading point gets its 0; the exponent letter is small, as formulas
    // write it. The engine then judges it as a typed number.
    char before = 0;
    bool digit = false;
    for (const char* c = s + first; c < s + end; before = *c++) {
        if (*c == '.' && !IsDigit(before)) out.Append('0');
        out.Append(IsExponent(*c) ? 'e' : *c);
        digit |= IsDigit(*c);
    }
    uint8_t code;
    return digit && CheckNumberText(out, code);
}

void CaptureScreenNumber()
{
    char row[80];
    uint8_t cursorRow = CursorRowAbs();
    for (uint8_t c = 1; c <= 80; ++c) row[c - 1] = char(ScreenChar(c, cursorRow));
    if (!NumberAround(TextView{row, 80}, uint8_t(CursorColumnAbs() - 1), ScreenNumber)) ScreenNumber.Clear();
}
