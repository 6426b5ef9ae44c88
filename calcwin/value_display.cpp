// The one display rule for values, in the list and in the strip.
#include "calcwin/calcwin.h"
#include "console/console.h"

// Tests size before wholeness, so a huge whole number goes to scientific form and never reaches
// the 32-bit conversion.
void FormatValue(const Real64& v, ValueForm form, NumberText& out)
{
    Extended x = FromReal64(v);
    Ordering size = Compare(Abs(x), FromInt32(2147483647));
    // Exactly 2147483647 prints as an integer in the list but in scientific form in the strip;
    // -2147483648 is scientific in both.
    bool scientific = form == ValueForm::List ? size == Ordering::Greater
                                              : size == Ordering::Greater || size == Ordering::Equal;
    if (scientific) {
        FormatReal(v, -1, out);
    } else if (Compare(WholePart(x), x) == Ordering::Equal) {
        // The magnitude is at most 2147483647 here, so ok goes unread.
        bool ok;
        FormatInt(ToInt32Trunc(x, ok), out);
    } else {
        FormatReal(v, int8_t(CalcGeometry.DisplayDecimals), out);
    }
}

void WriteValue(const Real64& v, ValueForm form)
{
    NumberText text{};
    FormatValue(v, form, text);
    ConsoleWrite(text.View());
}
