// The body brought in for a pop-up and put away after it, by where it went.
#include "resident/placement/body_mapping.h"
#include "platform/platform.h"
#include "resident/placement/expanded_memory.h"
#include "resident/placement/high_memory.h"

extern "C" {
BodyAway BodyPlace;
// refusal_beep.S: 220 Hz for 60 ms.
void RefusalBeep();
}

extern "C" bool MapBodyIn()
{
    bool in = true;
    switch (BodyPlace) {
    case BodyAway::Here: break;
    case BodyAway::Ems: in = MapEmsBodyIn(); break;
    case BodyAway::Hma: in = MapHmaBodyIn(); break;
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
    }
}

INIT_CODE void PokeBodyWord(const uint16_t& field, uint16_t value)
{
    switch (BodyPlace) {
    case BodyAway::Here: break;
    case BodyAway::Ems: PokeEmsBodyWord(field, value); break;
    case BodyAway::Hma: PokeHmaBodyWord(field, value); break;
    }
}

void ReleaseBody()
{
    switch (BodyPlace) {
    case BodyAway::Here: break;
    case BodyAway::Ems: ReleaseEmsBody(); break;
    case BodyAway::Hma: ReleaseHmaBody(); break;
    }
}
