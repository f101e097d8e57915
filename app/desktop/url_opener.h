#pragma once
// Opens a web address in the user's browser through xdg-open, started with an argument
// vector (no shell ever sees the address).
#include <string>
#include <vector>

namespace desktop {

// The argument vector that opens `url`, or empty with a reason when the address is refused
// (empty, starting with '-' so a program could take it for an option, or holding control
// characters).
std::vector<std::string> UrlOpenCommand(const std::string& url, std::string& why);

// Starts the opener and does not wait for it; false with a reason when it could not start.
bool OpenUrl(const std::string& url, std::string& why);

}  // namespace desktop
