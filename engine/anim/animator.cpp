/*
 * Runs a state machine over a shared controller: setters store parameters, and Tick advances the
 * current state's time and takes at most one transition whose conditions hold. Values of all
 * parameter types live in one map of floats, which Sync rebuilds when the controller pointer
 * changes. Lookup serves the setters and Find the getters, and both call Sync first, so a newly
 * assigned controller is seen before the next Tick. Changes of state go through Enter, which
 * resets the time and counts the change.
 */
#include "engine/anim/animator.h"

#include "engine/anim/anim_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {
const char* TypeText(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "integer";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}
}  // namespace

void Animator::Bind(Binder<Animator>& b) {
    b.Field("controller", &Animator::controller);
    b.Field("speed", &Animator::speed);
    b.Method("SetBool", &Animator::SetBool);
    b.Method("GetBool", &Animator::GetBool);
    b.Method("SetFloat", &Animator::SetFloat);
    b.Method("GetFloat", &Animator::GetFloat);
    b.Method("SetInteger", &Animator::SetInteger);
    b.Method("GetInteger", &Animator::GetInteger);
    b.Method("SetTrigger", &Animator::SetTrigger);
    b.Method("ResetTrigger", &Animator::ResetTrigger);
    // Play has two overloads, so the cast picks the one that starts at time 0.
    b.Method("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::Play));
}

// Compares only the pointer, so parameters added to the same controller later are not picked up. A
// new controller replaces the whole map with its defaults, dropping values set before. It runs
// from const getters too, which is why the fields it writes are mutable.
void Animator::Sync() const {
    if (built_ == controller) return;
    built_ = controller;
    if (!controller) return;  // keep what code has set
    std::map<std::string, Param> fresh;
    for (const AnimatorParameter& p : controller->parameters) fresh[p.name] = {p.type, p.defaultValue};
    params_ = std::move(fresh);
    warned_.clear();
}

// Warns once per name until Sync sees another controller, since a bad name is often used every
// frame. The first problem with a name also silences a later one of the other kind.
void Animator::Warn(const std::string& name, const std::string& what) const {
    if (warned_.insert(name).second)
        Log::Warning("Animator on \"" + gameObject().Path() + "\": parameter \"" + name + "\" " + what + ".");
}

// With a controller, the name and type must match or the result is null. Without one, a missing
// parameter is created and a different type is simply taken over. Use the pointer at once: a later
// Sync may replace the map it points into.
Animator::Param* Animator::Lookup(const std::string& name, AnimatorParameterType type, bool create) {
    Sync();
    auto it = params_.find(name);
    if (it == params_.end()) {
        if (!controller) {
            if (!create) return nullptr;
            return &(params_[name] = Param{type, 0});
        }
        Warn(name, "does not exist");
        return nullptr;
    }
    if (it->second.type != type) {
        if (!controller) {
            it->second.type = type;
            return &it->second;
        }
        Warn(name, std::string("is not a ") + TypeText(type));
        return nullptr;
    }
    return &it->second;
}

// Unlike Lookup it creates nothing, and without a controller it ignores the type: after SetFloat
// with 2.5, GetInteger gives 2 and GetBool gives true.
const Animator::Param* Animator::Find(const std::string& name, AnimatorParameterType type) const {
    Sync();
    auto it = params_.find(name);
    if (it == params_.end()) {
        if (controller) Warn(name, "does not exist");
        return nullptr;
    }
    if (it->second.type != type && controller) {
        Warn(name, std::string("is not a ") + TypeText(type));
        return nullptr;
    }
    return &it->second;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (Param* p = Lookup(name, AnimatorParameterType::Bool, true)) p->value = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(const std::string& name) const {
    const Param* p = Find(name, AnimatorParameterType::Bool);
    return p && p->value != 0;
}
void Animator::SetFloat(const std::string& name, float value) {
    if (Param* p = Lookup(name, AnimatorParameterType::Float, true)) p->value = value;
}
float Animator::GetFloat(const std::string& name) const {
    const Param* p = Find(name, AnimatorParameterType::Float);
    return p ? p->value : 0.0f;
}
void Animator::SetInteger(const std::string& name, int value) {
    // Integers share the float storage, which is exact up to 16777216 either side of zero;
    // 16777217 reads back as 16777216.
    if (Param* p = Lookup(name, AnimatorParameterType::Int, true)) p->value = static_cast<float>(value);
}
int Animator::GetInteger(const std::string& name) const {
    const Param* p = Find(name, AnimatorParameterType::Int);
    return p ? static_cast<int>(p->value) : 0;
}
void Animator::SetTrigger(const std::string& name) {
    if (Param* p = Lookup(name, AnimatorParameterType::Trigger, true)) p->value = 1;
}
void Animator::ResetTrigger(const std::string& name) {
    if (Param* p = Lookup(name, AnimatorParameterType::Trigger, true)) p->value = 0;
}
bool Animator::IsTriggerSet(const std::string& name) const {
    const Param* p = Find(name, AnimatorParameterType::Trigger);
    return p && p->value != 0;
}
bool Animator::HasParameter(const std::string& name) const {
    Sync();
    return params_.count(name) > 0;
}

const AnimatorState* Animator::CurrentState() const {
    if (!controller) return nullptr;
    const std::vector<AnimatorState>& states = controller->states;
    const auto at = static_cast<size_t>(stateIndex_);
    // The remembered index counts only while the name at that place still matches, so a changed
    // state list or another controller falls through to the search by name.
    if (stateIndex_ >= 0 && at < states.size() && states[at].name == state_) return &states[at];
    const AnimatorState* found = controller->FindState(state_);
    stateIndex_ = found ? static_cast<int>(found - states.data()) : -1;
    return found;
}

float Animator::normalizedTime() const {
    const AnimatorState* s = CurrentState();
    float len = s ? s->length : 1.0f;
    return len > 0 ? stateTime_ / len : 0.0f;
}

// The name is set first so that CurrentState finds the new state's length: nt = 0.5 in a state of
// length 2 starts at 1 second. Entering the same state again counts as a change too.
void Animator::Enter(const std::string& state, float nt) {
    state_ = state;
    const AnimatorState* s = CurrentState();
    stateTime_ = nt * (s ? s->length : 1.0f);
    ++changes_;
}

void Animator::Play(const std::string& stateName, float nt) {
    Sync();
    if (controller && !controller->FindState(stateName)) {
        Log::Warning("Animator on \"" + gameObject().Path() + "\" has no state \"" + stateName + "\".");
        return;
    }
    Enter(stateName, nt);
    // Marks the machine as started, so OnEnable does not replace a state chosen by an earlier Play
    // with the default one.
    started_ = true;
}

bool Animator::Holds(const AnimatorTransition& t, float normalized) const {
    // An empty condition list would pass the loop below, so without this line such a transition
    // would fire on the first frame.
    if (t.conditions.empty() && !t.hasExitTime) return false;
    // Normalized time keeps growing past 1, so an exit time of 2.5 in a state of length 2 waits
    // until 5 seconds of state time.
    if (t.hasExitTime && normalized < t.exitTime) return false;
    for (const AnimatorCondition& c : t.conditions) {
        auto it = params_.find(c.parameter);
        if (it == params_.end()) return false;
        const float v = it->second.value;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If: ok = v != 0; break;
            case ConditionMode::IfNot: ok = v == 0; break;
            case ConditionMode::Greater: ok = v > c.threshold; break;
            case ConditionMode::Less: ok = v < c.threshold; break;
            case ConditionMode::Equals: ok = v == c.threshold; break;
            case ConditionMode::NotEqual: ok = v != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

// Called only once Holds has passed, so triggers of transitions that were not taken stay set.
// Other parameter types keep their values.
void Animator::Consume(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions) {
        auto it = params_.find(c.parameter);
        if (it != params_.end() && it->second.type == AnimatorParameterType::Trigger) it->second.value = 0;
    }
}

void Animator::Tick(float dt) {
    Sync();
    if (!controller || controller->states.empty()) return;
    const AnimatorState* s = CurrentState();
    // The second test covers a controller that does not have the state the animator was in.
    if (!started_ || !s) {
        Enter(controller->defaultState.empty() ? controller->states.front().name : controller->defaultState, 0);
        started_ = true;
        s = CurrentState();
    }
    stateTime_ += dt * speed * (s ? s->speed : 1.0f);
    const float length = s ? s->length : 1.0f;
    // Worked out once, before any transition, and used for "Any State" transitions as well, so
    // their exit time is measured on whichever state is current. A state of length 0 stays at 0.
    const float normalized = length > 0 ? stateTime_ / length : 0.0f;

    // "Any State" transitions take precedence over the current state's own.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : controller->transitions) {
            const bool any = t.from == AnimatorController::kAnyState;
            if (pass == 0 ? !any : (any || t.from != state_)) continue;
            // The flag matters only for "Any State"; a state's own transition back to itself is
            // not held back by it.
            if (any && t.to == state_ && !t.canTransitionToSelf) continue;
            if (!Holds(t, normalized)) continue;
            Consume(t);
            Enter(t.to, 0);
            // Stops after one transition, as state_ has changed under the loop. The new state
            // starts at exactly 0 and time past the exit point is not carried over.
            return;
        }
    }
}

void Animator::OnEnable() {
    AnimationSystem::Add(AnimationSystem::Of(world()).animators_, this);
    inSystem_ = true;
    Sync();
    // Only the first enable enters the default state; enabling again goes on from the state and
    // time kept. A controller without states is left for Tick to start later.
    if (!started_ && controller && !controller->states.empty()) {
        Enter(controller->defaultState.empty() ? controller->states.front().name : controller->defaultState, 0);
        started_ = true;
    }
}

void Animator::OnDisable() {
    if (auto* sys = world().FindSystem<AnimationSystem>()) AnimationSystem::Remove(sys->animators_, this);
    inSystem_ = false;
}

}  // namespace engine
