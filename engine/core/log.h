#pragma once
// The debug log: plain lines, warnings and errors.
//
// Output can be switched off for the rest of the run (the ads package does this at start-up);
// capture hooks still see every line, so tests can assert on lines that players never see.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace Log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);

// Stops printing for the rest of the run (captures still receive lines).
void DisableOutput();
void EnableOutput();  // for tests
bool OutputEnabled();
}  // namespace Log

// Collects every log line written while it lives; nested captures each see the lines.
// While any capture with `silence` is alive nothing is printed, so expected error lines in
// tests are asserted instead of printed.
class LogCapture {
public:
    explicit LogCapture(bool silence = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(std::string_view text) const;                       // any line equal to text
    bool ContainsSubstring(std::string_view text) const;              // any line containing text
    int Count(std::string_view text) const;                           // lines equal to text
    int CountContaining(std::string_view text) const;                 // lines containing text
    bool Has(LogLevel level, std::string_view text) const;            // equal text at that level
    void Clear() { lines_.clear(); }

private:
    friend void Log::Write(LogLevel, std::string_view);
    std::vector<LogLine> lines_;
    bool silence_;
};

}  // namespace engine
