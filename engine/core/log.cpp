/*
 * Hands each log line to the live captures first, then prints it unless output is switched off or
 * a capture silences it. Captures join a shared list when constructed and leave it when destroyed,
 * and Write walks that list.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {
bool g_outputEnabled = true;
// A function-local static exists from its first use, so a capture can register even while other
// static objects are still being constructed.
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    bool silenced = false;
    for (LogCapture* c : Captures()) {
        c->lines_.push_back({level, std::string(text)});
        // One silencing capture is enough to stop printing, but the loop goes on so that captures
        // later in the list still get the line.
        silenced = silenced || c->silence_;
    }
    if (!g_outputEnabled || silenced) return;
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::FILE* out = level == LogLevel::Info ? stdout : stderr;
    // A string_view need not end in a null character, so its length is passed as the precision,
    // which printf takes as an int.
    std::fprintf(out, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    std::fflush(out);
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }
void Log::DisableOutput() { g_outputEnabled = false; }
void Log::EnableOutput() { g_outputEnabled = true; }
bool Log::OutputEnabled() { return g_outputEnabled; }

LogCapture::LogCapture(bool silence) : silence_(silence) { Captures().push_back(this); }
LogCapture::~LogCapture() {
    auto& c = Captures();
    // Removes this capture wherever it stands in the list, so captures may end in any order; a
    // pointer left behind would have Write append to a destroyed object.
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }
bool LogCapture::ContainsSubstring(std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(text) != std::string::npos; });
}
int LogCapture::CountContaining(std::string_view text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [&](const LogLine& l) { return l.text.find(text) != std::string::npos; }));
}
int LogCapture::Count(std::string_view text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}
bool LogCapture::Has(LogLevel level, std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.level == level && l.text == text; });
}

}  // namespace engine
