#pragma once
// The desktop's content files (looks, lights, effects) share one frame: an object with
// "format": 1 (optional) and one named list of entries. Reads that frame and says what is wrong.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/json_depth.h"

namespace desktop {

// Parses `text` into `doc`, which then holds the list `listKey`; else false with `error` set.
inline bool ParseContentList(const std::string& text, const char* listKey, nlohmann::json& doc, std::string& error) {
    if (engine::JsonTooDeepAt(text) != std::string::npos) {
        error = "nested too deeply";
        return false;
    }
    doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    if (!doc.is_object() || !doc.contains(listKey) || !doc[listKey].is_array()) {
        error = std::string("needs an object with a \"") + listKey + "\" list";
        return false;
    }
    if (doc.contains("format") && doc["format"] != 1) {
        error = "format " + doc["format"].dump() + " is not known (1 is)";
        return false;
    }
    return true;
}

}  // namespace desktop
