/*
 * Turns a JSON light list into a map from scene name to lights. LoadLightSets reads the file and
 * hands its text to ParseLightSets, which walks the sets and has ReadLight check each light key by
 * key. Errors grow on the way up: ReadLight returns a phrase without a subject, ParseLightSets
 * puts the set and light numbers before it, and LoadLightSets logs the result with the path. One
 * bad entry refuses the whole list.
 */
#include "app/desktop/scene_lights.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/desktop/content_list_file.h"
#include "engine/core/log.h"
#include "engine/render/quality_settings.h"

namespace desktop {

using Json = nlohmann::json;

namespace {

// A number a float holds with room to spare; larger ones are refused like text.
bool Number(const Json& v) { return v.is_number() && std::fabs(v.get<double>()) <= 1e30; }

// Writes `out` only once all three numbers have passed, so a refused value leaves the light's
// default in place.
bool Vec3(const Json& j, engine::Vector3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (const Json& v : j)
        if (!Number(v)) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    return true;
}

// Accepts exactly '#' and six hex digits, with alpha fixed at 1. "#ff8000" becomes 255/255,
// 128/255 and 0/255, so about (1, 0.502, 0).
bool Hex(const Json& j, engine::Color& out) {
    if (!j.is_string()) return false;
    const std::string s = j.get<std::string>();
    if (s.size() != 7 || s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) return false;
    // The test above leaves six hex digits, so stoul can neither throw nor overflow here.
    const unsigned long v = std::stoul(s.substr(1), nullptr, 16);
    out = {static_cast<float>((v >> 16) & 255) / 255.0f, static_cast<float>((v >> 8) & 255) / 255.0f,
           static_cast<float>(v & 255) / 255.0f, 1};
    return true;
}

// An empty string means success. On failure `l` may be half filled, and the caller drops it.
std::string ReadLight(const Json& j, SceneLight& l) {
    if (!j.is_object()) return "is not an object";
    // The type is looked up before the loop because it decides which keys are allowed, and
    // nlohmann's objects iterate in key order: "color" comes before "type".
    const auto typeField = j.find("type");
    const std::string type = typeField != j.end() && typeField->is_string() ? typeField->get<std::string>() : std::string();
    if (type != "Directional" && type != "Point") return "needs \"type\": \"Directional\" or \"Point\"";
    l.directional = type == "Directional";
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (key == "type") continue;
        if (key == "color") {
            if (!Hex(v, l.color)) return "\"color\" needs \"#rrggbb\"";
        } else if (key == "intensity") {
            if (!Number(v) || v.get<double>() < 0) return "\"intensity\" needs a number from 0";
            l.intensity = v.get<float>();
        } else if (key == "direction" && l.directional) {
            // A vector shorter than 0.0001 (squared, 1e-8) has no usable direction to normalise.
            if (!Vec3(v, l.direction) || l.direction.SqrMagnitude() < 1e-8f) return "\"direction\" needs [x, y, z], not all 0";
            l.direction = l.direction.Normalized();
        } else if (key == "shadows" && l.directional) {
            if (!v.is_boolean()) return "\"shadows\" needs true or false";
            l.shadows = v.get<bool>();
        } else if (key == "shadowsFrom" && l.directional) {
            const std::vector<std::string> names = engine::QualitySettings::names();
            // One past the last index stands for "not found"; a value that is not a string also
            // leaves it there.
            size_t level = names.size();
            for (size_t i = 0; i < names.size(); ++i)
                if (v.is_string() && names[i] == v.get<std::string>()) level = i;
            if (level == names.size()) return "\"shadowsFrom\" needs the name of a quality preset";
            l.shadowsFromLevel = static_cast<int>(level);
        } else if (key == "position" && !l.directional) {
            if (!Vec3(v, l.position)) return "\"position\" needs [x, y, z]";
        } else if (key == "range" && !l.directional) {
            if (!Number(v) || v.get<double>() <= 0) return "\"range\" needs a number above 0";
            l.range = v.get<float>();
        } else {
            // Keys of the other light type end here too, such as "range" on a Directional light.
            // The replace handler keeps dump from throwing when the key is not valid UTF-8.
            return "has the key " + Json(key).dump(-1, ' ', false, Json::error_handler_t::replace) + ", which a " + type + " light does not take";
        }
    }
    return {};
}

}  // namespace

bool ParseLightSets(const std::string& text, LightSets& sets, std::string& error) {
    Json doc;
    if (!desktop::ParseContentList(text, "sets", doc, error)) return false;
    LightSets out;
    for (size_t i = 0; i < doc["sets"].size(); ++i) {
        const Json& set = doc["sets"][i];
        const std::string where = "set " + std::to_string(i + 1);
        if (!set.is_object() || !set.contains("scenes") || !set["scenes"].is_array() || set["scenes"].empty()) {
            error = where + " needs \"scenes\": a list of scene names";
            return false;
        }
        if (!set.contains("lights") || !set["lights"].is_array()) {
            error = where + " needs a \"lights\" list";
            return false;
        }
        std::vector<SceneLight> lights;
        for (size_t k = 0; k < set["lights"].size(); ++k) {
            SceneLight l;
            const std::string why = ReadLight(set["lights"][k], l);
            if (!why.empty()) {
                error = where + " light " + std::to_string(k + 1) + " " + why;
                return false;
            }
            lights.push_back(l);
        }
        for (const Json& name : set["scenes"]) {
            if (!name.is_string()) {
                error = where + " needs \"scenes\": a list of scene names";
                return false;
            }
            // A scene named by several sets collects the lights of each in file order. A set with
            // no lights still creates the scene's entry, with an empty list.
            auto& list = out[name.get<std::string>()];
            list.insert(list.end(), lights.begin(), lights.end());
        }
    }
    // The caller's map is first touched here, after every set has passed.
    sets = std::move(out);
    return true;
}

LightSets LoadLightSets(const std::string& contentRoot) {
    const std::string path = (std::filesystem::path(contentRoot) / "lights.json").string();
    LightSets sets;
    if (!std::filesystem::exists(path)) return sets;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    // When the stream itself failed, the parser is not run and `error` stays empty, which selects
    // "cannot be read".
    if (!in || !ParseLightSets(text.str(), sets, error))
        engine::Log::Error("lights: " + path + " " + (error.empty() ? "cannot be read" : error) + "; scenes keep only their own lights");
    return sets;
}

}  // namespace desktop
