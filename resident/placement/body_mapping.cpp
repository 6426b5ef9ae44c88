// The body brought in for a pop-up and put away after it, by where it went.
// The XMS tier's code lies behind the kernel (rt/com.ld, .kernel.xms) and
// stays resident only in that tier: it is called only while BodyPlace says so.
#include "resident/placement/body_mapping.h"
#include "platform/platform.h"
#include "resident/placement/expanded_memory.h"
#include "resident/placement/extended_memory.h"
#include "resident/placement/high_memory.h"

extern "C" {
BodyAway BodyPlace;
uint16_t XmsBodyHandle;
}

extern "C" bool MapBodyIn(FarPtr registers)
{
    bool in = true;
    switch (BodyPlace) {
    case BodyAway::Here: break;
    case BodyAway::Ems: in = MapEmsBodyIn(); break;
    case BodyAway::Hma: in = MapHmaBodyIn(); break;
    case BodyAway::Xms: in = MapXmsBodyIn(registers); break;
    }
    if (!in) RefusalBeep();
    return in;
}

extern "C" void RestoreInterruptedMapping()
{
    switch (BodyPlace) {
    case BodyAway::Here: break;
    case BodyAway::Ems: RestoreEmsMapping(); break;
    case BodyAway::Hma: RestoreA20(); break;
    case BodyAway::Xms: RestoreXmsStretch(); break;
    }
}

INIT_CODE void PokeBodyWord(const uint16_t& field, uint16_t value)
{
    switch (BodyPlace) {
    case BodyAway::Here: break;
    case BodyAway::Ems: PokeEmsBodyWord(field, value); break;
    case BodyAway::Hma: PokeHmaBodyWord(field, value); break;
    case BodyAway::Xms: PokeXmsBodyWord(field, value); break;
    }
}

void ReleaseBody()
{
    switch (BodyPlace) {
    case BodyAway::Here: break;
    case BodyAway::Ems: ReleaseEmsBody(); break;
    case BodyAway::Hma: ReleaseHmaBody(); break;
    case BodyAway::Xms: ReleaseXmsBody(); break;
    }
}
