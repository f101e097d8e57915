/*
 * Builds and checks the state machine description that animators share, either through chained Add
 * calls or from JSON. FromJson reads parameters, then states, then the default state and
 * transitions, because the later parts are checked by name against the earlier ones. The first
 * problem logs an error and gives null, so a half-read controller never gets out. The Add calls
 * make no such checks.
 */
#include "engine/anim/animator_controller.h"

#include "engine/core/log.h"

namespace engine {

namespace {
std::string& FolderSlot() {
    static std::string folder = DefaultAssetFolder("anim/controllers");
    return folder;
}

std::shared_ptr<AnimatorController> Bad(const std::string& name, const std::string& why) {
    Log::Error("Animator controller \"" + name + "\": " + why + ".");
    return nullptr;
}

// A missing key counts as success and leaves out as it was, so the struct's own default stands.
// False means the key is there but is not a usable number.
bool Number(const Json& j, const char* key, float& out) {
    if (!j.contains(key)) return true;
    std::string ignored;
    return detail::ReadRealNumber(j[key], out, ignored);
}
// Same rule as Number: missing is fine, the wrong type is not. Numbers such as 0 and 1 are
// refused.
bool Flag(const Json& j, const char* key, bool& out) {
    if (!j.contains(key)) return true;
    if (!j[key].is_boolean()) return false;
    out = j[key].get<bool>();
    return true;
}
// Here a missing key is a failure, unlike in Number and Flag, so callers with an optional text
// test contains first.
bool Text(const Json& j, const char* key, std::string& out) {
    if (!j.contains(key) || !j[key].is_string()) return false;
    out = j[key].get<std::string>();
    return true;
}
}  // namespace

void AnimatorController::SetFolder(std::string folder) { FolderSlot() = std::move(folder); }
const std::string& AnimatorController::Folder() { return FolderSlot(); }

AnimatorController& AnimatorController::AddParameter(const std::string& n, AnimatorParameterType type, float def) {
    parameters.push_back({n, type, def});
    return *this;
}

// The speed is set to 1; for another one, change the entry in states afterwards.
AnimatorController& AnimatorController::AddState(const std::string& n, float length, bool loop) {
    states.push_back({n, length, loop, 1});
    return *this;
}

AnimatorController& AnimatorController::AddTransition(AnimatorTransition t) {
    transitions.push_back(std::move(t));
    return *this;
}

// The pointer goes into the vector, so adding a parameter may leave it dangling.
const AnimatorParameter* AnimatorController::FindParameter(const std::string& n) const {
    for (auto& p : parameters)
        if (p.name == n) return &p;
    return nullptr;
}

// Gives the first match. The pointer goes into states, which lets Animator turn it into an index
// by subtracting states.data(); adding a state may invalidate it.
const AnimatorState* AnimatorController::FindState(const std::string& n) const {
    for (auto& s : states)
        if (s.name == n) return &s;
    return nullptr;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const std::string& name, const Json& j) {
    if (!j.is_object()) return Bad(name, "expected an object");
    auto c = std::make_shared<AnimatorController>(name);
    if (j.contains("parameters")) {
        if (!j["parameters"].is_array()) return Bad(name, "\"parameters\" must be a list");
        for (const Json& p : j["parameters"]) {
            AnimatorParameter param;
            std::string type;
            if (!p.is_object() || !Text(p, "name", param.name) || !Text(p, "type", type))
                return Bad(name, "a parameter needs a \"name\" and a \"type\"");
            auto t = EnumFromName<AnimatorParameterType>(type);
            if (!t) return Bad(name, "parameter \"" + param.name + "\" has unknown type \"" + type + "\"");
            param.type = *t;
            // A boolean default becomes 1 or 0 whatever the parameter's type; anything else has to
            // be a number.
            if (p.contains("default") && p["default"].is_boolean()) param.defaultValue = p["default"].get<bool>() ? 1.0f : 0.0f;
            else if (!Number(p, "default", param.defaultValue)) return Bad(name, "parameter \"" + param.name + "\" has a bad default");
            // Tested before the push, or the parameter would find itself.
            if (c->FindParameter(param.name)) return Bad(name, "parameter \"" + param.name + "\" is given twice");
            c->parameters.push_back(param);
        }
    }
    // Animator does nothing with an empty state list, so a description without states is refused
    // at load.
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
        return Bad(name, "\"states\" must be a list of at least one state");
    for (const Json& s : j["states"]) {
        AnimatorState st;
        if (!s.is_object() || !Text(s, "name", st.name)) return Bad(name, "a state needs a \"name\"");
        if (!Number(s, "length", st.length) || !Flag(s, "loop", st.loop) || !Number(s, "speed", st.speed))
            return Bad(name, "state \"" + st.name + "\" has a bad value");
        if (c->FindState(st.name)) return Bad(name, "state \"" + st.name + "\" is given twice");
        c->states.push_back(st);
    }
    // When left out, defaultState stays empty and the animator enters the first state.
    if (j.contains("defaultState")) {
        if (!Text(j, "defaultState", c->defaultState) || !c->FindState(c->defaultState))
            return Bad(name, "\"defaultState\" names no state");
    }
    if (j.contains("transitions")) {
        if (!j["transitions"].is_array()) return Bad(name, "\"transitions\" must be a list");
        for (const Json& t : j["transitions"]) {
            AnimatorTransition tr;
            if (!t.is_object() || !Text(t, "from", tr.from) || !Text(t, "to", tr.to))
                return Bad(name, "a transition needs \"from\" and \"to\"");
            // "Any State" is accepted as a source only; the target has to be in the states list.
            if ((tr.from != kAnyState && !c->FindState(tr.from)) || !c->FindState(tr.to))
                return Bad(name, "transition " + tr.from + " -> " + tr.to + " names an unknown state");
            if (!Flag(t, "hasExitTime", tr.hasExitTime) || !Number(t, "exitTime", tr.exitTime) ||
                !Flag(t, "canTransitionToSelf", tr.canTransitionToSelf))
                return Bad(name, "transition " + tr.from + " -> " + tr.to + " has a bad value");
            if (t.contains("conditions")) {
                if (!t["conditions"].is_array()) return Bad(name, "\"conditions\" must be a list");
                for (const Json& cj : t["conditions"]) {
                    AnimatorCondition cond;
                    // Stands when no mode is given, so a condition with just a "parameter" asks
                    // for a nonzero value.
                    std::string mode = "If";
                    if (!cj.is_object() || !Text(cj, "parameter", cond.parameter))
                        return Bad(name, "a condition needs a \"parameter\"");
                    if (cj.contains("mode") && !Text(cj, "mode", mode)) return Bad(name, "a condition's \"mode\" must be text");
                    auto m = EnumFromName<ConditionMode>(mode);
                    if (!m) return Bad(name, "unknown condition mode \"" + mode + "\"");
                    cond.mode = *m;
                    if (!Number(cj, "threshold", cond.threshold)) return Bad(name, "a condition has a bad threshold");
                    // Animator::Holds treats an unknown parameter as a failed condition, so the
                    // transition would silently never fire; here the mistake is named at load
                    // instead.
                    if (!c->FindParameter(cond.parameter))
                        return Bad(name, "a condition names unknown parameter \"" + cond.parameter + "\"");
                    tr.conditions.push_back(cond);
                }
            }
            // List order is kept because Animator::Tick takes the first transition that holds.
            c->transitions.push_back(std::move(tr));
        }
    }
    return c;
}

}  // namespace engine
