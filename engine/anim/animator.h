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
#include <map>
#include <set>
#include <memory>
#include <string>

#include "engine/anim/animator_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace engine {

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
    Param* Lookup(const std::string& name, AnimatorParameterType type, bool create);
    const Param* Find(const std::string& name, AnimatorParameterType type) const;
    void Sync() const;  // parameters follow the controller
    void Enter(const std::string& state, float normalizedTime);
    bool Holds(const AnimatorTransition& t, float normalized) const;
    void Consume(const AnimatorTransition& t);

    void Warn(const std::string& name, const std::string& what) const;
    const AnimatorState* CurrentState() const;

    mutable std::map<std::string, Param> params_;
    mutable std::shared_ptr<AnimatorController> built_;  // the controller params_ were made for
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
