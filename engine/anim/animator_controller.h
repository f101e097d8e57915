#pragma once
// A state machine description shared by animators: parameters, named states and transitions.
//
// Controllers are assets found by name: built in code, or loaded from
// "<AnimatorController::Folder()>/<name>.json":
//   {"parameters": [{"name": "Walking", "type": "Bool"}, {"name": "Sit", "type": "Trigger"},
//                   {"name": "Speed", "type": "Float", "default": 0}],
//    "states": [{"name": "Idle", "length": 2, "loop": true},
//               {"name": "Walk", "length": 1, "loop": true}, {"name": "Sit"}],
//    "defaultState": "Idle",                 // else the first state
//    "transitions": [
//      {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Walking", "mode": "If"}]},
//      {"from": "Any State", "to": "Sit", "conditions": [{"parameter": "Sit", "mode": "If"}]},
//      {"from": "Sit", "to": "Idle", "hasExitTime": true, "exitTime": 1}]}
//
// Condition modes: If / IfNot (bools and triggers), Greater / Less (floats and ints, strict),
// Equals / NotEqual (ints). A transition fires when all its conditions hold and, with
// hasExitTime, once the state's normalized time has reached exitTime. A transition without
// conditions needs an exit time (otherwise it never fires).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/registry.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultValue = 0;  // bools and triggers: nonzero is true
};

struct AnimatorState {
    std::string name;
    float length = 1;  // seconds of one run of the state's motion
    bool loop = false;
    float speed = 1;
};

struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    std::string from;  // a state name, or "Any State"
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;  // normalized time of `from`
    // From "Any State": may it fire again while already in `to`? (off: it does not re-enter)
    bool canTransitionToSelf = false;
};

class AnimatorController : public Asset {
public:
    static constexpr const char* kAnyState = "Any State";

    AnimatorController() = default;
    explicit AnimatorController(std::string name) : Asset(std::move(name)) {}
    // Null (with an error line naming the problem) for a malformed description.
    static std::shared_ptr<AnimatorController> FromJson(const std::string& name, const Json& j);

    // Where controllers are loaded from: $TTU_CONTENT_DIR/anim/controllers when set, else
    // "content/anim/controllers".
    static void SetFolder(std::string folder);
    static const std::string& Folder();

    // Building in code (each returns *this).
    AnimatorController& AddParameter(const std::string& name, AnimatorParameterType type, float defaultValue = 0);
    AnimatorController& AddState(const std::string& name, float length = 1, bool loop = false);
    AnimatorController& AddTransition(AnimatorTransition t);

    const AnimatorParameter* FindParameter(const std::string& name) const;
    const AnimatorState* FindState(const std::string& name) const;

    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;  // empty: the first state
};

}  // namespace engine

TTU_ENUM_NAMES(engine::AnimatorParameterType, "Float", "Int", "Bool", "Trigger");
TTU_ENUM_NAMES(engine::ConditionMode, "If", "IfNot", "Greater", "Less", "Equals", "NotEqual");
