// The register block of one interrupt service call, laid out as the DOS
// build's intcall pushes it: PUSHAD's order, then GS FS ES DS, then EFLAGS.
// The emulated machine's BIOS and DOS services take and give the same block.
#pragma once
#include <cstdint>

struct Regs {
    union {
        struct {
            uint32_t edi, esi, ebp, _esp, ebx, edx, ecx, eax;
            uint32_t _fsgs, _dses;
            uint32_t eflags;
        };
        struct {
            uint16_t di, hdi, si, hsi, bp, hbp, _sp, _hsp;
            uint16_t bx, hbx, dx, hdx, cx, hcx, ax, hax;
            uint16_t gs, fs, es, ds;
            uint16_t flags, hflags;
        };
        struct {
            uint8_t _pad[16];
            uint8_t bl, bh, _b[2], dl, dh, _d[2], cl, ch, _c[2], al, ah, _a[2];
        };
    };
};
static_assert(sizeof(Regs) == 44, "intcall copies exactly 44 bytes");

enum : uint16_t {
    FlagCarry = 0x0001,
    FlagZero = 0x0040,
    FlagInterrupt = 0x0200,
    FlagDirection = 0x0400,
};
