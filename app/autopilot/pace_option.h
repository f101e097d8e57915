#pragma once
// The autopilot's --pace option, read the same way by the headless and the desktop game: its
// value, its refusals and its help text.
#include <cstddef>
#include <string>

#include "app/autopilot/autopilot.h"

namespace autopilot {

struct PaceOption {
    Pace pace = Pace::Fast;
    bool given = false;  // --pace was on the command line
};

// Reads the value of --pace into `option`. Returns the refusal (without the program's name) when
// the value is neither pace, else an empty string.
std::string ReadPace(const std::string& value, PaceOption& option);

// Once every option is read: the refusal when --pace came without --autopilot, else empty.
std::string CheckPace(const PaceOption& option, bool autopilot);

// The help lines of --pace, their text starting at `column`.
std::string PaceHelp(std::size_t column);

}  // namespace autopilot
