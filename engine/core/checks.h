#pragma once
// Log-and-return checks for the rules "a missing reference, an empty list or a bad index is
// written to the log and the operation returns". Each failed check writes its sentence as one
// line that starts with the component and its object, so these lines read alike and say where:
//
//   TrayScript on "Cabin/Tray": No glass template set on the tray.
//
//   if (!engine::Require(glassTemplate, *this, "No glass template set on the tray.")) return;
//   if (!engine::RequireIndex(index, announcements.size(), *this, LogLevel::Warning,
//                             "Invalid announcement index: " + std::to_string(index))) return;
#include <cstddef>
#include <string_view>

#include "engine/core/log.h"

namespace engine {

class Component;

// Writes `text` at `level` as a line of this component: `Type on "path": text`.
void LogFrom(const Component& self, LogLevel level, std::string_view text);
inline void WarnFrom(const Component& self, std::string_view text) { LogFrom(self, LogLevel::Warning, text); }
inline void ErrorFrom(const Component& self, std::string_view text) { LogFrom(self, LogLevel::Error, text); }

// True when the reference (Ref, pointer, shared_ptr, function...) is set; else logs and says false.
template <class R>
bool Require(const R& reference, const Component& self, LogLevel level, std::string_view text) {
    if (reference) return true;
    LogFrom(self, level, text);
    return false;
}
template <class R>
bool Require(const R& reference, const Component& self, std::string_view text) {
    return Require(reference, self, LogLevel::Error, text);
}

// True when the list has something in it; else logs and says false.
template <class List>
bool RequireNotEmpty(const List& list, const Component& self, LogLevel level, std::string_view text) {
    if (!list.empty()) return true;
    LogFrom(self, level, text);
    return false;
}

// True when 0 <= index < size; else logs and says false.
inline bool RequireIndex(long long index, std::size_t size, const Component& self, LogLevel level,
                         std::string_view text) {
    if (index >= 0 && static_cast<unsigned long long>(index) < size) return true;
    LogFrom(self, level, text);
    return false;
}

}  // namespace engine
