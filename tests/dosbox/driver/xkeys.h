// Scenario key names ("Enter", "Alt+F5", "Shift+D", "d", "+") as the X key
// names xdotool sends ("Return", "alt+F5", "shift+d", "d", "plus").
#pragma once
#include <string>

namespace dosbox {

// False for a name that has no X key.
bool XKeyName(const std::string& scenarioName, std::string* xName);

} // namespace dosbox
