/*
 * Runs a state machine over a controller's states and transitions, with one instance's parameter
 * values and play time held here. Setters write into a name-keyed map; each Tick advances the
 * state's time, tests the transitions against that map and takes at most one. Sync must run before
 * the map is used, because it rebuilds the map when another controller is assigned, and Resolve
 * must run before the index-based tables are used, because they hold pointers into that map.
 * Without a controller the parameters still work as a loose store, but Tick does nothing.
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

// The casts pick the overloads that take a name, since the same setters also exist for
// AnimatorParameterRef.
void Animator::Bind(Binder<Animator>& b) {
    b.Field("controller", &Animator::controller);
    b.Field("speed", &Animator::speed);
    using Name = const std::string&;
    b.Method("SetBool", static_cast<void (Animator::*)(Name, bool)>(&Animator::SetBool));
    b.Method("GetBool", static_cast<bool (Animator::*)(Name) const>(&Animator::GetBool));
    b.Method("SetFloat", static_cast<void (Animator::*)(Name, float)>(&Animator::SetFloat));
    b.Method("GetFloat", static_cast<float (Animator::*)(Name) const>(&Animator::GetFloat));
    b.Method("SetInteger", static_cast<void (Animator::*)(Name, int)>(&Animator::SetInteger));
    b.Method("GetInteger", &Animator::GetInteger);
    b.Method("SetTrigger", static_cast<void (Animator::*)(Name)>(&Animator::SetTrigger));
    b.Method("ResetTrigger", &Animator::ResetTrigger);
    b.Method("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::Play));
}

// Compares the controller by pointer, so the map is rebuilt on a swap and not when the same
// controller is edited. A swap resets every parameter to the new controller's defaults, dropping
// values set before it.
void Animator::Sync() const {
    if (built_ == controller) return;
    built_ = controller;
    if (!controller) return;  // keep what code has set
    std::map<std::string, Param> fresh;
    for (const AnimatorParameter& p : controller->parameters) fresh[p.name] = {p.type, p.defaultValue};
    params_ = std::move(fresh);
    warned_.clear();
    resolvedValid_ = false;
}

// Map nodes stay where they are while the map lives, so the slots below hold until Sync makes
// params_ anew (which clears resolvedValid_).
void Animator::Resolve() const {
    const AnimatorController& c = *controller;
    // Only list sizes are compared, so a rename that keeps the counts does not trigger a rebuild.
    // Conditions edited inside a transition are caught in Tick.
    if (resolvedValid_ && resolved_.size() == c.transitions.size() && resolvedStates_ == c.states.size() &&
        byIndex_.size() == c.parameters.size())
        return;
    auto slot = [&](const std::string& name) -> Param* {
        auto it = params_.find(name);
        return it == params_.end() ? nullptr : &it->second;
    };
    auto stateIndex = [&](const std::string& name) {
        const AnimatorState* s = c.FindState(name);
        return s ? static_cast<int>(s - c.states.data()) : kNoState;
    };
    // Kept in the order of the controller's parameters, null where the map has no such name, so a
    // parameter's index is also its slot's index.
    byIndex_.clear();
    for (const AnimatorParameter& p : c.parameters) byIndex_.push_back(slot(p.name));
    resolved_.clear();
    conditionParams_.clear();
    // All conditions share one flat array, and each transition keeps its first index and count.
    // Transitions with 2, 1, 0 and 1 conditions start at 0, 2, 3 and 3.
    for (const AnimatorTransition& t : c.transitions) {
        Resolved r{t.from == AnimatorController::kAnyState ? kAnyFrom : stateIndex(t.from), stateIndex(t.to),
                   static_cast<unsigned>(conditionParams_.size()), static_cast<unsigned>(t.conditions.size())};
        for (const AnimatorCondition& cond : t.conditions) conditionParams_.push_back(slot(cond.parameter));
        resolved_.push_back(r);
    }
    resolvedStates_ = c.states.size();
    resolvedValid_ = true;
}

// Logs once per parameter name, whatever the problem, so a bad call made every frame does not
// flood the log. Sync forgets the names when a new controller comes in.
void Animator::Warn(const std::string& name, const std::string& what) const {
    if (warned_.insert(name).second)
        Log::Warning("Animator on \"" + gameObject().Path() + "\": parameter \"" + name + "\" " + what + ".");
}

// Finds a slot for writing. With a controller, its parameter list is binding: an unknown name or
// another type warns and gives null. Without one, a missing name is added if create is set, and an
// existing one simply takes the new type.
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

// The reading counterpart of Lookup, which never adds a slot. Without a controller a missing name
// is silent and the type is not checked: after SetFloat with 1.2, GetInteger on that name gives 1.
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

Animator::Param* Animator::Lookup(const AnimatorParameterRef& ref, AnimatorParameterType type) {
    Sync();
    if (!controller) return Lookup(ref.name, type, true);
    const std::vector<AnimatorParameter>& list = controller->parameters;
    const auto at = static_cast<size_t>(ref.index);
    // The index cached in the ref is only a hint, checked by name on each use, so one ref can
    // serve animators with different controllers. A stale index costs one search and is then
    // replaced.
    if (ref.index < 0 || at >= list.size() || list[at].name != ref.name) {
        const AnimatorParameter* p = controller->FindParameter(ref.name);
        if (!p) return Lookup(ref.name, type, false);  // warns
        ref.index = static_cast<int>(p - list.data());
    }
    Resolve();
    Param* p = byIndex_[static_cast<size_t>(ref.index)];
    if (!p || p->type != type) return Lookup(ref.name, type, false);  // warns about the type
    return p;
}

void Animator::SetBool(const AnimatorParameterRef& ref, bool value) {
    if (Param* p = Lookup(ref, AnimatorParameterType::Bool)) p->value = value ? 1.0f : 0.0f;
}
void Animator::SetFloat(const AnimatorParameterRef& ref, float value) {
    if (Param* p = Lookup(ref, AnimatorParameterType::Float)) p->value = value;
}
void Animator::SetInteger(const AnimatorParameterRef& ref, int value) {
    if (Param* p = Lookup(ref, AnimatorParameterType::Int)) p->value = static_cast<float>(value);
}
void Animator::SetTrigger(const AnimatorParameterRef& ref) {
    if (Param* p = Lookup(ref, AnimatorParameterType::Trigger)) p->value = 1;
}
// Reads through a ref go by name and do not use its cached index.
bool Animator::GetBool(const AnimatorParameterRef& ref) const { return GetBool(ref.name); }
float Animator::GetFloat(const AnimatorParameterRef& ref) const { return GetFloat(ref.name); }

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
// Every type is stored as a float, so integers are exact only up to 16,777,216; 16,777,217 reads
// back as 16,777,216.
void Animator::SetInteger(const std::string& name, int value) {
    if (Param* p = Lookup(name, AnimatorParameterType::Int, true)) p->value = static_cast<float>(value);
}
int Animator::GetInteger(const std::string& name) const {
    const Param* p = Find(name, AnimatorParameterType::Int);
    return p ? static_cast<int>(p->value) : 0;
}
// The trigger stays set until a transition that tests it is taken or ResetTrigger clears it.
// Setting it twice before then counts once.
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

// state_ is the authority and stateIndex_ a shortcut to it, trusted only while the name at that
// index still matches. Otherwise the name is searched and the index corrected, or set to -1 when
// the state is unknown.
const AnimatorState* Animator::CurrentState() const {
    if (!controller) return nullptr;
    const std::vector<AnimatorState>& states = controller->states;
    const auto at = static_cast<size_t>(stateIndex_);
    if (stateIndex_ >= 0 && at < states.size() && states[at].name == state_) return &states[at];
    const AnimatorState* found = controller->FindState(state_);
    stateIndex_ = found ? static_cast<int>(found - states.data()) : -1;
    return found;
}

// Not wrapped at 1: 3 seconds into a 2 second state gives 1.5. An unknown state counts as 1 second
// long, and a zero length gives 0.
float Animator::normalizedTime() const {
    const AnimatorState* s = CurrentState();
    float len = s ? s->length : 1.0f;
    return len > 0 ? stateTime_ / len : 0.0f;
}

// The name is set first because CurrentState looks it up to find the length. nt is a fraction of
// that length: 0.5 of a 1.5 second state starts at 0.75 seconds. Entering the current state again
// restarts it and counts as a change.
void Animator::Enter(const std::string& state, float nt) {
    state_ = state;
    const AnimatorState* s = CurrentState();
    stateTime_ = nt * (s ? s->length : 1.0f);
    ++changes_;
}

// Skips the name search of Enter; the index must be valid in the controller's states.
void Animator::EnterIndex(int state) {
    state_ = controller->states[static_cast<size_t>(state)].name;
    stateIndex_ = state;
    stateTime_ = 0;
    ++changes_;
}

// An unknown state leaves the current one running. Without a controller any name is accepted.
// Setting started_ keeps OnEnable and Tick from replacing the chosen state with the default one.
void Animator::Play(const std::string& stateName, float nt) {
    Sync();
    if (controller && !controller->FindState(stateName)) {
        Log::Warning("Animator on \"" + gameObject().Path() + "\" has no state \"" + stateName + "\".");
        return;
    }
    Enter(stateName, nt);
    started_ = true;
}

// All conditions must hold together, and a transition with neither conditions nor an exit time
// never fires. The exit time is a fraction of the state's length: 0.75 in a 2 second state passes
// from 1.5 seconds on.
bool Animator::Holds(const AnimatorTransition& t, const Resolved& r, float normalized) const {
    if (r.count == 0 && !t.hasExitTime) return false;
    if (t.hasExitTime && normalized < t.exitTime) return false;
    for (unsigned i = 0; i < r.count; ++i) {
        const Param* p = conditionParams_[r.first + i];
        // A condition on an unknown parameter blocks its whole transition.
        if (!p) return false;
        const AnimatorCondition& c = t.conditions[i];
        const float v = p->value;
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

// Clears only the triggers tested by the transition being taken; others stay pending for later
// ticks.
void Animator::Consume(const Resolved& r) {
    for (unsigned i = 0; i < r.count; ++i) {
        Param* p = conditionParams_[r.first + i];
        if (p && p->type == AnimatorParameterType::Trigger) p->value = 0;
    }
}

void Animator::Tick(float dt) {
    Sync();
    if (!controller || controller->states.empty()) return;
    const AnimatorState* s = CurrentState();
    // Also covers a current state that the controller does not have, for instance after a swap.
    if (!started_ || !s) {
        Enter(controller->defaultState.empty() ? controller->states.front().name : controller->defaultState, 0);
        started_ = true;
        s = CurrentState();
    }
    stateTime_ += dt * speed * (s ? s->speed : 1.0f);
    const float length = s ? s->length : 1.0f;
    const float normalized = length > 0 ? stateTime_ / length : 0.0f;

    // "Any State" transitions take precedence over the current state's own.
    Resolve();
    const int here = stateIndex_;  // CurrentState() above found it
    const std::vector<AnimatorTransition>& transitions = controller->transitions;
    // The first pass tries the "Any State" transitions, the second those leaving the current
    // state. Within a pass the first match in list order wins.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < transitions.size(); ++i) {
            const AnimatorTransition& t = transitions[i];
            if (resolved_[i].count != t.conditions.size()) {  // conditions edited in place
                // Resolve does not compare condition counts, so the flag must be cleared to force
                // the rebuild.
                resolvedValid_ = false;
                Resolve();
            }
            // Taken after the possible rebuild, which refills resolved_ and would leave an earlier
            // reference dangling.
            const Resolved& r = resolved_[i];
            const bool any = r.from == kAnyFrom;
            if (pass == 0 ? !any : (any || r.from != here)) continue;
            // Skipped before Consume, so a trigger set while its target state is already playing
            // stays set and can fire once that state is left.
            if (any && r.to == here && !t.canTransitionToSelf) continue;
            if (!Holds(t, r, normalized)) continue;
            Consume(r);
            if (r.to >= 0) EnterIndex(r.to);
            else Enter(t.to, 0);
            // Time left over in this tick is not carried into the new state, which starts at 0.
            return;
        }
    }
}

// Enters the default state at once, so there is a current state before the first Tick. After a
// disable and enable, started_ is still true and the old state resumes where it was.
void Animator::OnEnable() {
    AnimationSystem::Add(AnimationSystem::Of(world()).animators_, this);
    inSystem_ = true;
    Sync();
    if (!started_ && controller && !controller->states.empty()) {
        Enter(controller->defaultState.empty() ? controller->states.front().name : controller->defaultState, 0);
        started_ = true;
    }
}

void Animator::OnDisable() {
    if (auto* sys = world().FindSystem<AnimationSystem>()) AnimationSystem::Remove(sys->animators_, this);
    // The system may be walking a snapshot that still lists this animator; the cleared flag makes
    // it skip the entry.
    inSystem_ = false;
}

}  // namespace engine
