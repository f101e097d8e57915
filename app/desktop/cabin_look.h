#pragma once
// The looks of things that name no mesh or material: a rule set read from the content folder
// (looks.json) that picks a model, a colour and a finish by the object's name or its parent's,
// so the cabin reads well before modelled materials replace it and content can restyle it
// without a rebuild. A scene's own mesh and materials win over what a rule says.
//
// looks.json: {"format": 1, "rules": [RULE...]}; the first rule that matches wins. A rule
//   "object", "parent": a name pattern or a list of them ('*' any run of characters, '?' one
//       character); the rule matches when the object's name matches one of its object patterns
//       or its parent's name one of its parent patterns. A rule needs at least one pattern.
//   "color": "#rrggbb" (or "#rrggbbaa"), or "colors": ["#..", ...] picked by the object's
//       variant (objects of one kind look different); "alpha": 0..1 see-through
//   "emission": "#rrggbb", "gloss": 0 (matte) .. 1 (shiny), "castShadows": true/false
//   "model": a model of content/models drawn in place of the primitive
//   "queue": when an opaque thing is drawn, 0..5000 (default 2000, earlier first; within a
//       queue near before far): things far outside whose centres lie close by, like clouds
//       below the cabin, come after the cabin, which hides most of their pixels
//   "slots": colours of the model's later material slots, [{"colors": [..], "step": N,
//       "offset": N}, ...]: slot k + 1 takes colors[(variant * step + offset) % size]
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/math.h"

namespace desktop {

struct Look {
    engine::Color color = {0.8f, 0.8f, 0.8f, 1};
    engine::Color emission = {0, 0, 0, 1};
    float gloss = 0.15f;  // 0 matte .. 1 shiny
    bool castShadows = true;
    std::string model;    // a model of content/models drawn in place of the primitive
    int queue = 2000;     // opaque drawing order: earlier queues first
    // Colours of the model's later material slots (slot 1 onwards); white where missing.
    std::vector<engine::Color> slotColors;
};

class LookRules {
public:
    // Reads rules from JSON text. On a fault: false, `error` names the rule and what was wrong,
    // and the rules already held stay as they were.
    bool Parse(const std::string& text, std::string& error);
    bool Load(const std::string& path, std::string& error);

    // `variant` tells apart objects of one kind (passengers get different clothes).
    Look For(const std::string& objectName, const std::string& parentName, int variant) const;
    size_t size() const { return rules_.size(); }

    struct Rule;

private:
    std::vector<std::shared_ptr<const Rule>> rules_;
    mutable std::unordered_map<std::string, Look> cache_;
};

// True when `name` matches `pattern` ('*' any run, '?' one character).
bool MatchesPattern(const std::string& pattern, const std::string& name);

// The desktop's rules: CONTENT/looks.json. A missing or broken file is logged, naming the
// fault, and things are drawn in a plain light grey.
void UseLookFile(const std::string& contentRoot);
Look LookForObject(const std::string& objectName, const std::string& parentName, int variant);

}  // namespace desktop
