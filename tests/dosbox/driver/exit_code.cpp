/*
 * Builds a shell line that echoes a marker for one exit code, then finds that marker on the
 * screen; both take its text from one helper, so they agree.
 */
#include "tests/dosbox/driver/exit_code.h"

namespace dosbox {
namespace {

std::string ExitMarker(int code) { return "exit code " + std::to_string(code); }

} // namespace

std::string ExitCodeCommand(int code)
{
    return "if errorlevel " + std::to_string(code) + " if not errorlevel " + std::to_string(code + 1) + " echo " +
           ExitMarker(code);
}

bool ShowsExitCode(const scenario::ScreenImage& screen, int code)
{
    std::string marker = ExitMarker(code);
    for (int row = 1; row <= screen.rows; ++row) {
        std::string line = screen.RowText(row);
        // Only blanks may follow the marker, so code 1 is not found in a row reading "exit code
        // 12".
        if (line.compare(0, marker.size(), marker) == 0 &&
            line.find_first_not_of(' ', marker.size()) == std::string::npos)
            return true;
    }
    return false;
}

} // namespace dosbox
