/*
 * Reads styling rules from JSON and answers which look an object gets from its name, its parent's
 * name and a variant number. Parse checks each entry through ReadRule and replaces the held rules
 * only when the whole list is sound. For takes the first rule that matches, works out its colours
 * with Pick and remembers the answer until the rules are next replaced. The free functions at the
 * end keep one shared rule set: UseLookFile fills it, and LookForObject gives default looks until
 * that has succeeded.
 */
#include "app/desktop/cabin_look.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/desktop/content_list_file.h"
#include "engine/core/log.h"

namespace desktop {

using Json = nlohmann::json;

// Defined here and not in the header, which holds rules only through shared_ptr and so needs no
// more than the name. The defaults equal those of Look, so a key left out of a rule changes
// nothing.
struct LookRules::Rule {
    std::vector<std::string> objects, parents;
    std::vector<engine::Color> colors;  // one, or a palette by variant
    float alpha = 1;
    engine::Color emission = {0, 0, 0, 1};
    float gloss = 0.15f;
    bool castShadows = true;
    std::string model;
    int queue = 2000;
    struct Slot {
        // Never empty once ReadRule has accepted the slot, which Pick relies on.
        std::vector<engine::Color> colors;
        size_t step = 1, offset = 0;
    };
    std::vector<Slot> slots;
};

// Both strings must be used up for a match. For "a*c" and "abcc", the star first takes "b" and the
// first c matches; a c is then left over, so the star takes "bc" and the last c matches. Only the
// latest star is ever retried, so no recursion is needed.
bool MatchesPattern(const std::string& pattern, const std::string& name) {
    // Iterative wildcard match: on a mismatch, let the last '*' swallow one more character.
    size_t p = 0, n = 0, star = std::string::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p, ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

namespace {

// Writes out only on success. "#ff8000" gives 1, 128 / 255 = 0.502 and 0, with alpha left at 255 /
// 255 = 1.
bool HexColor(const Json& j, engine::Color& out) {
    if (!j.is_string()) return false;
    const std::string s = j.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
        const std::string byte = s.substr(1 + i * 2, 2);
        // stoul throws on text without digits and accepts signs and spaces, so both characters are
        // checked first.
        if (byte.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
        v[i] = static_cast<unsigned>(std::stoul(byte, nullptr, 16));
    }
    out = {static_cast<float>(v[0]) / 255.0f, static_cast<float>(v[1]) / 255.0f, static_cast<float>(v[2]) / 255.0f,
           static_cast<float>(v[3]) / 255.0f};
    return true;
}

// Appends as it goes, so a list with a bad entry leaves the earlier ones in out; Parse discards
// the whole rule in that case.
bool Patterns(const Json& j, std::vector<std::string>& out) {
    if (j.is_string()) {
        out.push_back(j.get<std::string>());
        return true;
    }
    if (!j.is_array()) return false;
    for (const Json& p : j) {
        if (!p.is_string()) return false;
        out.push_back(p.get<std::string>());
    }
    return true;
}

bool Palette(const Json& j, std::vector<engine::Color>& out) {
    // An empty palette is refused because Pick divides by the number of colours.
    if (!j.is_array() || j.empty()) return false;
    for (const Json& c : j) {
        engine::Color col;
        if (!HexColor(c, col)) return false;
        out.push_back(col);
    }
    return true;
}

// One rule from its JSON; an empty string when it is sound, else what is wrong with it.
std::string ReadRule(const Json& j, LookRules::Rule& r) {
    if (!j.is_object()) return "is not an object";
    // The library's default object type visits keys in sorted order whatever their order in the
    // text, so the first fault reported may not be the first one written.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (key == "object") {
            if (!Patterns(v, r.objects)) return "\"object\" needs a name pattern or a list of them";
        } else if (key == "parent") {
            if (!Patterns(v, r.parents)) return "\"parent\" needs a name pattern or a list of them";
        } else if (key == "color") {
            engine::Color c;
            if (!HexColor(v, c)) return "\"color\" needs \"#rrggbb\" or \"#rrggbbaa\"";
            r.colors = {c};
        } else if (key == "colors") {
            // Keys come sorted, so "colors" is read after "color" and replaces it when a rule has
            // both.
            r.colors.clear();
            if (!Palette(v, r.colors)) return "\"colors\" needs a list of \"#rrggbb\" colours";
        } else if (key == "alpha") {
            if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1) return "\"alpha\" needs a number from 0 to 1";
            r.alpha = v.get<float>();
        } else if (key == "emission") {
            if (!HexColor(v, r.emission)) return "\"emission\" needs \"#rrggbb\"";
        } else if (key == "gloss") {
            if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1) return "\"gloss\" needs a number from 0 to 1";
            r.gloss = v.get<float>();
        } else if (key == "castShadows") {
            if (!v.is_boolean()) return "\"castShadows\" needs true or false";
            r.castShadows = v.get<bool>();
        } else if (key == "model") {
            if (!v.is_string()) return "\"model\" needs a model name";
            r.model = v.get<std::string>();
        } else if (key == "queue") {
            // The range is checked in the wide type, so the narrower read into queue cannot
            // overflow.
            if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 5000) return "\"queue\" needs a whole number from 0 to 5000";
            r.queue = v.get<int>();
        } else if (key == "slots") {
            if (!v.is_array()) return "\"slots\" needs a list";
            for (const Json& s : v) {
                LookRules::Rule::Slot slot;
                if (!s.is_object() || !s.contains("colors") || !Palette(s["colors"], slot.colors))
                    return "each of \"slots\" needs \"colors\": a list of \"#rrggbb\" colours";
                // Both are optional, but a negative or fractional number is refused here, before
                // the reads as size_t below.
                for (const char* k : {"step", "offset"})
                    if (s.contains(k) && !s[k].is_number_unsigned()) return std::string("a slot's \"") + k + "\" needs a whole number from 0";
                slot.step = s.value("step", size_t{1});
                slot.offset = s.value("offset", size_t{0});
                r.slots.push_back(std::move(slot));
            }
        } else {
            // Going through Json quotes and escapes the key, and the replace handler keeps dump
            // from throwing on bytes that are not UTF-8.
            return "has an unknown key " + Json(key).dump(-1, ' ', false, Json::error_handler_t::replace);
        }
    }
    if (r.objects.empty() && r.parents.empty()) return "names no \"object\" or \"parent\" pattern";
    return {};
}

// Size must not be 0. Variant -7 with step 2, offset 1 and four colours gives (7 * 2 + 1) % 4 = 3.
// Negation happens in long long because the lowest int has no positive counterpart; a step of 0
// gives each variant the same colour.
size_t Pick(int variant, size_t step, size_t offset, size_t size) {
    const size_t v = static_cast<size_t>(variant < 0 ? -static_cast<long long>(variant) : variant);
    return (v * step + offset) % size;
}

}  // namespace

bool LookRules::Parse(const std::string& text, std::string& error) {
    Json doc;
    if (!desktop::ParseContentList(text, "rules", doc, error)) return false;
    std::vector<std::shared_ptr<const Rule>> rules;
    for (size_t i = 0; i < doc["rules"].size(); ++i) {
        auto r = std::make_shared<Rule>();
        const std::string why = ReadRule(doc["rules"][i], *r);
        if (!why.empty()) {
            // Rules are counted from 1 in messages, so the first entry of the list is "rule 1".
            error = "rule " + std::to_string(i + 1) + " " + why;
            return false;
        }
        rules.push_back(std::move(r));
    }
    rules_ = std::move(rules);
    // Remembered looks were worked out from the old rules and would otherwise go on being served.
    cache_.clear();
    return true;
}

bool LookRules::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), error);
}

// Const to callers, yet it writes the cache, so calls on one rule set must not run at the same
// time on several threads.
Look LookRules::For(const std::string& name, const std::string& parent, int variant) const {
    std::string key = name;
    // The separators keep name "ab" with parent "c" apart from name "a" with parent "bc".
    key += '\n';
    key += parent;
    key += '\n';
    key += std::to_string(variant);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    Look l;
    for (const auto& rule : rules_) {
        const Rule& r = *rule;
        bool hit = false;
        for (const std::string& p : r.objects) hit = hit || MatchesPattern(p, name);
        // An object without a parent name matches no parent pattern, not even "*".
        for (const std::string& p : r.parents) hit = hit || (!parent.empty() && MatchesPattern(p, parent));
        if (!hit) continue;
        if (!r.colors.empty()) l.color = r.colors[Pick(variant, 1, 0, r.colors.size())];
        // Multiplies with the colour's own alpha: "#ffffff80" with "alpha" 0.5 ends near 0.25.
        l.color.a *= r.alpha;
        l.emission = r.emission;
        l.gloss = r.gloss;
        l.castShadows = r.castShadows;
        l.model = r.model;
        l.queue = r.queue;
        for (const Rule::Slot& s : r.slots) l.slotColors.push_back(s.colors[Pick(variant, s.step, s.offset, s.colors.size())]);
        break;
    }
    // Stored even when no rule matched, so plain objects also skip the search next time.
    cache_.emplace(std::move(key), l);
    return l;
}

namespace {
LookRules& DesktopRules() {
    static LookRules rules;
    return rules;
}
}  // namespace

void UseLookFile(const std::string& contentRoot) {
    const std::string path = (std::filesystem::path(contentRoot) / "looks.json").string();
    std::string error;
    LookRules fresh;
    if (!std::filesystem::exists(path)) {
        engine::Log::Info("looks: no " + path + "; things without materials are drawn plain grey");
        return;
    }
    if (!fresh.Load(path, error)) {
        engine::Log::Error("looks: " + path + " " + error + "; things without materials are drawn plain grey");
        return;
    }
    // Reached only after a sound load; a missing or faulty file leaves the shared set as it was.
    // The move also brings an empty cache.
    DesktopRules() = std::move(fresh);
}

Look LookForObject(const std::string& name, const std::string& parent, int variant) {
    return DesktopRules().For(name, parent, variant);
}

}  // namespace desktop
