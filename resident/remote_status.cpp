// ORBISTRAND /S: the resident copy says where it went. As for /U, the
// second start calls the request entry of the copy's module record; the
// copy answers from its own record of the placement, made at start-up.
#include "platform/platform.h"
#include "resident/layout.h"
#include "resident/resident.h"

INIT_CODE bool AskResidentStatus(ResidentStatus& status)
{
    FarPtr record = FindModule(ResidentId);
    if (record.IsNil()) return false;
    FarPtr entry = FAR_GET(record, ModuleRecord, Entry);
    uint16_t ax = STATUS_REQUEST, bx = 0, cx = 0, dx = 0;
    // Called as an interrupt, the far pointer through a register (see
    // UnloadResidentCopy).
    asm volatile("pushfw\n\tlcallw *(%4)" : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx) : "r"(&entry) : "memory", "cc");
    if (ax != UNLOAD_ANSWER) return false;
    status.Tier = uint8_t(bx);
    status.KernelInUpper = uint8_t(bx >> 8) != 0;
    status.ConventionalBytes = uint16_t(cx * 16);
    status.UpperBytes = uint16_t(dx * 16);
    return true;
}
