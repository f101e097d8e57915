/*
 * Overrides particle system settings by object name, from the rules in effects.json.
 * LoadEffectLooks reads the file and Parse turns each entry into an EffectLook that holds only the
 * settings the entry names. ApplyTo then writes those of the first matching entry onto a system,
 * leaving its other settings alone, and ApplyToWorld does so for the systems it finds in a world.
 * Name patterns follow MatchesPattern, as the looks of objects do.
 */
#include "app/desktop/effect_looks.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/desktop/cabin_look.h"
#include "app/desktop/content_list_file.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/particle_system.h"

namespace desktop {

using Json = nlohmann::json;
using engine::ParticleSystem;

// An empty optional, or a field absent from numbers, means the entry did not mention that setting,
// so it is not written. That differs from naming it with the value 0, which is written.
struct EffectLooks::EffectLook {
    std::string pattern;
    std::optional<engine::Color> startColor;
    // Pairs of a member pointer and its value, so float settings need no optional and no branch of
    // their own.
    std::vector<std::pair<float ParticleSystem::*, float>> numbers;
    std::optional<int> maxParticles;
    std::optional<engine::ParticleSystemShape> shape;
};

namespace {

// The digits are checked before stoul, which would throw on text that is not a number. Six digits
// leave alpha at 1; out is untouched on failure.
bool Hex(const Json& j, engine::Color& out) {
    if (!j.is_string()) return false;
    const std::string s = j.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        return false;
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < (s.size() - 1) / 2; ++i)
        c[i] = static_cast<float>(std::stoul(s.substr(1 + i * 2, 2), nullptr, 16)) / 255.0f;
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

struct NumberField {
    const char* key;
    float ParticleSystem::*field;
    float min;  // smallest value allowed
};
// Ties each JSON key to the float it sets. A further float setting needs only a row here; ReadLook
// and ApplyTo work from the table and the stored pointers. The minimum of -1e9 mirrors the upper
// limit in ReadLook, so speed and gravity may be negative.
constexpr NumberField kNumbers[] = {
    {"startSize", &ParticleSystem::startSize, 0},       {"startSpeed", &ParticleSystem::startSpeed, -1e9f},
    {"startLifetime", &ParticleSystem::startLifetime, 0}, {"emissionRate", &ParticleSystem::emissionRate, 0},
    {"shapeAngle", &ParticleSystem::shapeAngle, 0},     {"shapeRadius", &ParticleSystem::shapeRadius, 0},
    {"gravityModifier", &ParticleSystem::gravityModifier, -1e9f}, {"endSize", &ParticleSystem::endSize, 0},
};

// Returns an empty string for a sound entry, else the end of a sentence that Parse begins with
// "effect N". It stops at the first fault and may leave l half filled, so the caller must then
// drop it.
std::string ReadLook(const Json& j, EffectLooks::EffectLook& l) {
    if (!j.is_object()) return "is not an object";
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (key == "object") {
            if (!v.is_string()) return "\"object\" needs a name pattern";
            l.pattern = v.get<std::string>();
            continue;
        }
        if (key == "startColor") {
            engine::Color c;
            if (!Hex(v, c)) return "\"startColor\" needs \"#rrggbb\" or \"#rrggbbaa\"";
            l.startColor = c;
            continue;
        }
        if (key == "maxParticles") {
            // The limit is checked in the wide type before the value is narrowed to int.
            if (!v.is_number_unsigned() || v.get<unsigned long long>() > 100000)
                return "\"maxParticles\" needs a whole number from 0 to 100000";
            l.maxParticles = v.get<int>();
            continue;
        }
        if (key == "shape") {
            const std::string s = v.is_string() ? v.get<std::string>() : "";
            if (s == "Cone") l.shape = engine::ParticleSystemShape::Cone;
            else if (s == "Sphere") l.shape = engine::ParticleSystemShape::Sphere;
            else if (s == "Box") l.shape = engine::ParticleSystemShape::Box;
            else return "\"shape\" needs \"Cone\", \"Sphere\" or \"Box\"";
            continue;
        }
        bool known = false;
        // "startSize": -1 is below its minimum of 0 and refused with "from 0" in the message,
        // while "startSpeed": -1 passes.
        for (const NumberField& n : kNumbers) {
            if (key != n.key) continue;
            known = true;
            // Read wide: a number no float holds is refused, not converted.
            if (!v.is_number() || v.get<double>() < n.min || v.get<double>() > 1e9)
                return "\"" + key + "\" needs a number" + (n.min == 0 ? " from 0" : "");
            l.numbers.emplace_back(n.field, v.get<float>());
        }
        if (!known) return "has an unknown key " + Json(key).dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    // Checked after the loop because "object" may come anywhere among the keys.
    if (l.pattern.empty()) return "names no \"object\" pattern";
    return {};
}

}  // namespace

bool EffectLooks::Parse(const std::string& text, std::string& error) {
    Json doc;
    if (!desktop::ParseContentList(text, "effects", doc, error)) return false;
    // Entries gather in a local list, so a fault in the third one leaves looks_ exactly as it was
    // and not holding the first two.
    std::vector<std::shared_ptr<const EffectLook>> looks;
    for (size_t i = 0; i < doc["effects"].size(); ++i) {
        auto l = std::make_shared<EffectLook>();
        const std::string why = ReadLook(doc["effects"][i], *l);
        if (!why.empty()) {
            error = "effect " + std::to_string(i + 1) + " " + why;
            return false;
        }
        looks.push_back(std::move(l));
    }
    looks_ = std::move(looks);
    return true;
}

// Order in the file matters: the first matching entry is the only one used, so a narrow pattern
// must stand before a broad one such as "*". Returns false, with the system untouched, when none
// matches.
bool EffectLooks::ApplyTo(ParticleSystem& e, const std::string& name) const {
    for (const auto& look : looks_) {
        if (!MatchesPattern(look->pattern, name)) continue;
        if (look->startColor) e.startColor = *look->startColor;
        // Each field is a member pointer taken from kNumbers, so this one line sets whichever
        // floats the entry named.
        for (const auto& [field, value] : look->numbers) e.*field = value;
        if (look->maxParticles) e.maxParticles = *look->maxParticles;
        if (look->shape) e.shape = *look->shape;
        return true;
    }
    return false;
}

void EffectLooks::ApplyToWorld(const engine::World& world) const {
    // Without entries nothing could change, so the search through the world is skipped.
    if (looks_.empty()) return;
    for (ParticleSystem* p : world.FindObjectsOfType<ParticleSystem>(true)) ApplyTo(*p, p->gameObject().name());
}

EffectLooks LoadEffectLooks(const std::string& contentRoot) {
    const std::string path = (std::filesystem::path(contentRoot) / "effects.json").string();
    EffectLooks looks;
    // The file is optional: its absence is not logged and gives an empty set, which ApplyToWorld
    // treats as nothing to do.
    if (!std::filesystem::exists(path)) return looks;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    // A file that cannot be opened leaves the error text empty, and the message then says "cannot
    // be read". After any failure looks is still empty, since Parse stores nothing on a fault.
    if (!in || !looks.Parse(text.str(), error))
        engine::Log::Error("effects: " + path + " " + (error.empty() ? "cannot be read" : error) +
                           "; effects keep the scene's own settings");
    return looks;
}

}  // namespace desktop
