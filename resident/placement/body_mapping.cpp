// The pop-up's way to the body, wherever the placement put it. The XMS
// tier's code lies behind the kernel (rt/com.ld, .kernel.xms) and stays
// resident only in that tier: it is called only while XmsBodyHandle says so.
#include "resident/placement/body_mapping.h"
#include "platform/platform.h"
#include "resident/placement/expanded_memory.h"
#include "resident/placement/extended_memory.h"

uint16_t XmsBodyHandle;

extern "C" bool MapBodyIn(FarPtr registers)
{
    bool in = true;
    if (BodyHandle != 0)
        in = MapEmsBodyIn();
    else if (XmsBodyHandle != 0)
        in = MapXmsBodyIn(registers);
    if (!in) RefusalBeep();
    return in;
}

extern "C" void RestoreInterruptedMapping()
{
    if (BodyHandle != 0) RestoreEmsMapping();
    if (XmsBodyHandle != 0) RestoreXmsStretch();
}

INIT_CODE bool BodyAway()
{
    return BodyHandle != 0 || XmsBodyHandle != 0;
}

void ReleaseBody()
{
    ReleaseEmsBody();
    if (XmsBodyHandle != 0) ReleaseXmsBody();
}

INIT_CODE void PokeBodyWord(const uint16_t& field, uint16_t value)
{
    PokeEmsBodyWord(field, value);
    if (XmsBodyHandle != 0) PokeXmsBodyWord(field, value);
}
