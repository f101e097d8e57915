#pragma once
// Text from a download as it appears in a log line: control characters shown as '?', and cut
// short, so that a hostile value can neither break the line nor flood the log.
#include <string>

inline std::string LogText(const std::string& text, size_t maxLength = 160) {
    std::string out = text.substr(0, maxLength);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return text.size() > out.size() ? out + "..." : out;
}
