#pragma once
// Files read as JSON (scenes, data, clips, controllers) are refused when they nest deeper than
// any real file does: reading, copying and printing JSON recurse once per level, and a file of a
// few kilobytes of brackets would otherwise exhaust the stack.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

constexpr int kMaxJsonDepth = 128;

// The byte offset where text first opens more than maxDepth objects and lists at once, or npos
// when it never does. Brackets inside strings do not count; the text need not be valid JSON.
inline std::size_t JsonTooDeepAt(std::string_view text, int maxDepth = kMaxJsonDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

// "nested deeper than 128 levels at byte 4012", or "" when the text is within the limit.
inline std::string JsonDepthError(std::string_view text) {
    const std::size_t at = JsonTooDeepAt(text);
    if (at == std::string_view::npos) return {};
    return "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at byte " + std::to_string(at);
}

}  // namespace engine
