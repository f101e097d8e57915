#pragma once
// A state machine player on an object, driven by parameters.
//
//   animator->SetBool("Walking", true);     // parameters change at once...
//   animator->SetTrigger("Sit");            // ...transitions are taken in the animation system's
//                                           //    Update of this frame (after routines)
//   animator->Play("Sit");                  // jumps to a state by name at once
//
// Each frame (game time, times `speed`): the current state's time advances, then at most one
// transition is taken: those from "Any State" first, then the current state's, in the order
// given. A trigger stays set until a transition that tests it is taken (or ResetTrigger).
//
// Without a controller the animator still keeps parameters (created on first set, so code and
// tests can read them back) and has no state. With a controller, naming a parameter it lacks, or
// of another type, logs a warning naming the object and the parameter and changes nothing.
//
// Lifecycle: OnEnable registers with the animation system and, the first time, enters the
// default state (or the first state); OnDisable leaves the system (state and parameters stay).
// A controller assigned later takes effect at the next frame, starting in its default state.
//
// Per frame the machine reads no parameter by name: the controller's parameters, transition
// states and conditions are resolved to slots once, again whenever the controller is swapped or
// its lists change length. Code that sets a parameter every frame can do the same with an
// AnimatorParameterRef, which finds the parameter by name once per controller.
#include <map>
#include <set>
#include <vector>
#include <memory>
#include <string>

#include "engine/anim/animator_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace engine {

// A parameter named once and found by position afterwards. One ref may serve many animators:
// it remembers where the name sat in the last controller it was used with and checks the name
// there before trusting the position, so a swapped or edited controller is looked up again.
struct AnimatorParameterRef {
    explicit AnimatorParameterRef(std::string n) : name(std::move(n)) {}
    std::string name;
    mutable int index = -1;
};

class Animator : public Component {
public:
    static void Bind(Binder<Animator>& b);

    // ---- fields (scene) ----
    std::shared_ptr<AnimatorController> controller;
    float speed = 1;

    // ---- parameters ----
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    bool HasParameter(const std::string& name) const;
    // The same through a ref (no name look-up once resolved); without a controller they fall
    // back to the name.
    void SetBool(const AnimatorParameterRef& ref, bool value);
    void SetFloat(const AnimatorParameterRef& ref, float value);
    void SetInteger(const AnimatorParameterRef& ref, int value);
    void SetTrigger(const AnimatorParameterRef& ref);
    bool GetBool(const AnimatorParameterRef& ref) const;
    float GetFloat(const AnimatorParameterRef& ref) const;

    // ---- states ----
    // Jumps to the named state at normalizedTime (0 = its start); a warning naming the object
    // when the controller has no such state.
    void Play(const std::string& stateName) { Play(stateName, 0); }
    void Play(const std::string& stateName, float normalizedTime);
    const std::string& currentStateName() const { return state_; }
    bool IsInState(const std::string& name) const { return state_ == name; }
    // Time in the current state over its length (1 = one full run; goes past 1 when looping).
    float normalizedTime() const;
    float stateTime() const { return stateTime_; }  // seconds in the current state
    // How many states have been entered since the start (for tests of transitions).
    int stateChanges() const { return changes_; }

    // Advances the machine by dt game seconds now (the system calls this every frame).
    void Tick(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;
    struct Param {
        AnimatorParameterType type;
        float value;
    };
    // A transition with its states and its conditions' parameters resolved.
    struct Resolved {
        int from;  // state index, kAnyFrom, or kNoState
        int to;    // state index or kNoState
        unsigned first;  // into conditionParams_
        unsigned count;
    };
    static constexpr int kAnyFrom = -2;
    static constexpr int kNoState = -3;
    Param* Lookup(const std::string& name, AnimatorParameterType type, bool create);
    Param* Lookup(const AnimatorParameterRef& ref, AnimatorParameterType type);
    void Resolve() const;
    const Param* Find(const std::string& name, AnimatorParameterType type) const;
    void Sync() const;  // parameters follow the controller
    void Enter(const std::string& state, float normalizedTime);
    void EnterIndex(int state);
    bool Holds(const AnimatorTransition& t, const Resolved& r, float normalized) const;
    void Consume(const Resolved& r);

    void Warn(const std::string& name, const std::string& what) const;
    const AnimatorState* CurrentState() const;

    mutable std::map<std::string, Param> params_;
    mutable std::shared_ptr<AnimatorController> built_;  // the controller params_ were made for
    // params_ by the controller's parameter order; the transitions resolved against built_.
    mutable std::vector<Param*> byIndex_;
    mutable std::vector<Resolved> resolved_;
    mutable std::vector<Param*> conditionParams_;  // null: a parameter the animator lacks
    mutable bool resolvedValid_ = false;
    mutable size_t resolvedStates_ = 0;  // controller->states.size() when resolved
    mutable std::set<std::string> warned_;
    std::string state_;
    // Where state_ was last found in the controller's states, so the state is not looked up
    // by name every frame; checked against the name before use.
    mutable int stateIndex_ = -1;
    float stateTime_ = 0;
    int changes_ = 0;
    bool started_ = false;
    bool inSystem_ = false;  // listed by the animation system (enabled)
};

}  // namespace engine
