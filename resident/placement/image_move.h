// Where a far pointer leads once the resident image has moved: a pointer
// into the image, under whatever segment value it was made (interrupt
// 67h's entry has one of its own, above ours), leads to the same byte of
// the copy; any other, into the EMS page frame that may lie right above an
// image loaded high, or to another program's handler, stays as it is.
#pragma once
#include <cstdint>
#include "platform/far_pointer.h"

struct ImageMove {
    uint16_t from, to;   // the image's segment (its PSP) before and after
    uint32_t bytes;      // what was copied, from offset 0 of `from`

    constexpr bool Inside(FarPtr p) const
    {
        uint32_t at = p.Linear(), start = uint32_t(from) << 4;
        return at >= start && at - start < bytes;
    }
    constexpr FarPtr Moved(FarPtr p) const
    {
        if (Inside(p)) p.segment = uint16_t(p.segment + to - from);
        return p;
    }
};
