#include "calcwin/screen_number.h"

NumberText ScreenNumber;

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSign(char c) { return c == '+' || c == '-'; }
bool IsExponent(char c) { return c == 'E' || c == 'e'; }
bool InNumber(char c) { return IsDigit(c) || IsSign(c) || c == '.' || IsExponent(c); }

// [sign] digits [. digits] | [sign] [digits] . digits, then [e [sign] digits]:
// the length of the number at the start of `s`, 0 when there is none.
uint8_t NumberLength(const char* s, uint8_t n)
{
    uint8_t i = 0, digits = 0;
    if (i < n && IsSign(s[i])) ++i;
    while (i < n && IsDigit(s[i])) ++i, ++digits;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && IsDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    uint8_t mantissa = i;
    if (i < n && IsExponent(s[i])) {
        uint8_t j = uint8_t(i + 1);
        if (j < n && IsSign(s[j])) ++j;
        uint8_t first = j;
        while (j < n && IsDigit(s[j])) ++j;
        if (j > first) return j;
    }
    return mantissa;
}
} // namespace

bool NumberAround(TextView row, uint8_t col, NumberText& out)
{
    out.Clear();
    auto at = [&](int c) { return c >= 0 && c < row.length && InNumber(row.chars[c]); };
    int start;
    if (at(col)) start = col;
    else if (at(col - 1)) start = col - 1;
    else if (at(col + 1)) start = col + 1;
    else return false;
    int first = start, last = start;
    while (at(first - 1)) --first;
    while (at(last + 1)) ++last;

    // The run must be one number from end to end but for what is dropped
    // at its edges: a number followed by more number characters (12-05-2024)
    // is not one.
    while (first <= last && !IsDigit(row.chars[first]) && row.chars[first] != '.' &&
           !(IsSign(row.chars[first]) && first < last && (IsDigit(row.chars[first + 1]) || row.chars[first + 1] == '.')))
        ++first;
    while (last >= first && !IsDigit(row.chars[last]) && row.chars[last] != '.') --last;
    if (first > last) return false;
    uint8_t n = uint8_t(last - first + 1);
    const char* s = row.chars + first;
    if (NumberLength(s, n) != n || n >= out.Capacity()) return false;

    for (uint8_t i = 0; i < n; ++i) {
        char c = s[i];
        if (c == '.' && (i == 0 || !IsDigit(s[i - 1]))) out.Append('0');
        out.Append(IsExponent(c) ? 'e' : c);
    }
    return true;
}

void CaptureScreenNumber()
{
    char row[80];
    uint8_t cursorRow = CursorRowAbs();
    for (uint8_t c = 1; c <= 80; ++c) row[c - 1] = char(ScreenChar(c, cursorRow));
    if (!NumberAround(TextView{row, 80}, uint8_t(CursorColumnAbs() - 1), ScreenNumber)) ScreenNumber.Clear();
}
