// The body in the high memory area.
//
// The body keeps its offsets there under a segment of its own,
// 10000h less the kernel's paragraphs, so that its first byte (offset
// __kernel_end) is the first byte above 1 MiB; the far code follows it, and
// rt/com.ld links the far code just above the near part's size, so that
// segment FFFFh reaches it there.
//
// A program that takes extended memory without XMS (through interrupt 15h
// AH=87h, or by switching A20 itself) after we did overwrites the body: we
// take the area without a driver only when the BIOS's AH=88h still answers
// it free and no VDISK-style header claims it, and say so in README.TXT.
#include "resident/placement/high_memory.h"
#include "platform/platform.h"
#include "resident/placement/a20_gate.h"
#include "resident/placement/body_mapping.h"
#include "resident/placement/placement.h"
#include "resident/vector_table.h"

extern "C" {
extern uint16_t FarCodeSegment;
extern char __kernel_end[], __kernel_paragraphs[], __bss_end[], __farcode_size[];
}

namespace {
constexpr uint16_t HighSegment = 0xFFFF;
constexpr uint16_t HighBytes = 0xFFF0;   // FFFF:0010 to FFFF:FFFF
constexpr uint16_t XmsSuccess = 1;

uint16_t HmaSegment;   // the body's segment there
uint8_t GateWasOff;    // 1 while a pop-up has turned the gate on
uint8_t FromXms;       // 1 when the XMS driver gave us the area

void GiveAreaBack()
{
    if (!FromXms) return;
    uint16_t dx = 0, bx = 0;
    CallXms(0x02, dx, bx);
    FromXms = 0;
}

// The gate on for start-up's own use; the state to go back to.
INIT_CODE bool GateOn(bool& wasOn)
{
    wasOn = A20IsOn();
    return wasOn || SwitchA20(true);
}

INIT_CODE void GateBack(bool wasOn)
{
    if (!wasOn) SwitchA20(false);
}

// "VDISK" at offset 12h of the interrupt 19h handler's segment (the older
// RAM disks kept their header there) or at offset 3 of the area's first
// sector (gate on): someone takes extended memory from the bottom up.
INIT_CODE bool VdiskHeaderAt(uint16_t segment, uint16_t offset)
{
    static INIT_DATA constexpr char Name[] = "VDISK";
    for (uint16_t i = 0; i < 5; ++i)
        if (PeekByte(segment, uint16_t(offset + i)) != uint8_t(Name[i])) return false;
    return true;
}

// Without a driver: the BIOS still answers the area free, no RAM disk
// claims it, and some way switches the gate (or it is on and stays on).
INIT_CODE bool AreaFreeWithoutDriver()
{
    Regs r;
    InitRegs(r);
    r.ah = 0x88;
    intcall(0x15, r, &r);
    if ((r.flags & 1) || r.ax < 64) return false;
    if (VdiskHeaderAt(GetVector(0x19).segment, 0x12)) return false;
    if (!FindA20Switch(false) && !A20IsOn()) return false;
    bool wasOn;
    if (!GateOn(wasOn)) return false;
    bool vdisk = VdiskHeaderAt(HighSegment, 0x0010 + 3);
    GateBack(wasOn);
    return !vdisk;
}

INIT_CODE bool TakeArea()
{
    if (FindXmsDriver()) {
        uint16_t dx = 0xFFFF, bx = 0;   // a resident program asks for all of it
        if (CallXms(0x01, dx, bx) != XmsSuccess) return false;   // DOS=HIGH, or another program has it
        FromXms = 1;
        return FindA20Switch(true);
    }
    return AreaFreeWithoutDriver();
}

// The body's near part and far code into the area, the copy checked and
// its segments set.
INIT_CODE bool CopyBody(uint16_t body)
{
    uint16_t own = OwnSegment(), kernelEnd = NearOffset(__kernel_end);
    uint16_t nearBytes = uint16_t(NearOffset(__bss_end) - kernelEnd), farBytes = NearOffset(__farcode_size);
    uint16_t farHere = FarCodeFirstParagraph(FarCodeSegment), farOffset = uint16_t(0x10 + nearBytes);
    // One consistent picture of the body's data: no handler runs while it is taken.
    uint16_t flags = SaveFlagsDisable();
    FarMove(body, kernelEnd, own, kernelEnd, nearBytes);
    FarMove(HighSegment, farOffset, farHere, 0, farBytes);
    RestoreFlags(flags);
    // With the gate not really on, the bytes would have landed below 1 MiB.
    if (!SameBytes(FarPtr(body, kernelEnd), FarPtr(own, kernelEnd), nearBytes) ||
        !SameBytes(FarPtr(HighSegment, farOffset), FarPtr(farHere, 0), farBytes))
        return false;
    RelocateBody(body, FarCodeSegmentAt(0x100000ul + nearBytes));
    return true;
}
} // namespace

INIT_CODE bool PlaceBodyInHighMemory()
{
    uint16_t nearBytes = uint16_t(NearOffset(__bss_end) - NearOffset(__kernel_end));
    if (uint32_t(nearBytes) + NearOffset(__farcode_size) > HighBytes) return false;
    if (!TakeArea()) return false;
    uint16_t body = uint16_t(0x10000ul - NearOffset(__kernel_paragraphs));
    bool wasOn;
    bool copied = GateOn(wasOn) && CopyBody(body);
    GateBack(wasOn);
    if (!copied) {
        GiveAreaBack();
        return false;
    }
    // From here a pop-up turns the gate on and runs the body there.
    uint16_t flags = SaveFlagsDisable();
    PointPopupsAtBody(body);
    HmaSegment = body;
    BodyPlace = BodyAway::Hma;
    RestoreFlags(flags);
    return true;
}

bool MapHmaBodyIn()
{
    if (A20IsOn()) return true;
    if (!SwitchA20(true)) {
        SwitchA20(false);   // a gate half way is the program's again
        return false;
    }
    GateWasOff = 1;
    return true;
}

void RestoreA20()
{
    if (GateWasOff) {
        GateWasOff = 0;
        SwitchA20(false);
    }
}

INIT_CODE void PokeHmaBodyWord(const uint16_t& field, uint16_t value)
{
    bool wasOn;
    if (GateOn(wasOn)) PokeWord(HmaSegment, NearOffset(&field), value);
    GateBack(wasOn);
}

// Also from the pop-up's own unload, running there: the area stays as it
// is until a program asks the driver for it, and none runs before the
// pop-up has returned.
void ReleaseHmaBody()
{
    GiveAreaBack();
}
