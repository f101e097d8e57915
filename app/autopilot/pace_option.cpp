/*
 * Checks the --pace value, refuses it without the autopilot and lays out its help, with an empty
 * string meaning accepted.
 */
#include "app/autopilot/pace_option.h"

namespace autopilot {

std::string ReadPace(const std::string& value, PaceOption& option) {
    // A refused value returns before option is touched, so its pace and given flag stay as they
    // were.
    if (value != "fast" && value != "human" && value != "stranger")
        return "--pace is fast, human or stranger, not '" + value + "'";
    option.pace = value == "human" ? Pace::Human : value == "stranger" ? Pace::Stranger : Pace::Fast;
    option.given = true;
    return {};
}

std::string CheckPace(const PaceOption& option, bool autopilot) {
    if (option.given && !autopilot) return "--pace is the autopilot's; give --autopilot with it";
    return {};
}

std::string PaceHelp(std::size_t column) {
    const char* lines[] = {
        "with --autopilot: fast (default; as quick as the controls allow) or human",
        "(reads each task, reacts, turns and aims at a person's pace, seeded by",
        "--seed); the log gives each flight's length from entering the cabin;",
        "or stranger (a person's pace, going only by what the screen shows)",
    };
    std::string head = "  --pace P";
    std::string text;
    for (const char* line : lines) {
        // At column 20 the 10 characters of the head get 10 spaces; the head is then cleared, so
        // later lines get 20.
        if (head.size() < column) head.append(column - head.size(), ' ');
        text += head + line + "\n";
        head.clear();
    }
    return text;
}

}  // namespace autopilot
