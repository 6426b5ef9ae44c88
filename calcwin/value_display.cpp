// The one display rule for values, in the list and in the strip.
#include "calcwin/calcwin.h"
#include "console/console.h"

void WriteValue(const Real64& v, ValueForm form)
{
    Extended x = FromReal64(v);
    Ordering size = Compare(Abs(x), FromInt32(2147483647));
    bool scientific = form == ValueForm::List ? size == Ordering::Greater
                                              : size == Ordering::Greater || size == Ordering::Equal;
    if (scientific) {
        ConsoleWrite(v);
    } else if (Compare(WholePart(x), x) == Ordering::Equal) {
        bool ok;
        ConsoleWrite(ToInt32Trunc(x, ok));
    } else {
        ConsoleWrite(v, 0, int8_t(CalcGeometry.DisplayDecimals));
    }
}
