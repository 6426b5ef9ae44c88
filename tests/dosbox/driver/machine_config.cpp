/*
 * Writes the shared configuration as text, with the speed and the two memory switches filled in
 * from the arguments.
 */
#include "tests/dosbox/driver/machine_config.h"

#include <sstream>

namespace dosbox {

std::string PlainMachineSections(int cycles, bool upperMemory, bool expandedMemory)
{
    std::ostringstream c;
    // [dos] has to stay last: settings the caller appends belong to whichever section was opened
    // last.
    c << "[cpu]\ncore=normal\ncputype=386\ncycles=fixed " << cycles
      << "\n[mixer]\nnosound=true\n"
         "[midi]\nmpu401=none\nmididevice=none\n"
         "[sblaster]\nsbtype=none\noplmode=none\n"
         "[gus]\ngus=false\n"
         "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
         "[joystick]\njoysticktype=none\n"
         "[serial]\nserial1=disabled\nserial2=disabled\n"
         "[dos]\nxms=true\nems="
      << (expandedMemory ? "true" : "false") << "\numb=" << (upperMemory ? "true" : "false") << "\n";
    return c.str();
}

} // namespace dosbox
