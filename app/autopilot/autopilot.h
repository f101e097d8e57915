#pragma once
// The autopilot: plays the gameplay scene through the player's own controls. Every frame it
// reads the scene (the task list, the items by their names, the passengers, the on-screen
// buttons) and answers with one frame of input: movement axes along a route planned on the
// navigation mesh, look axes to turn the crosshair onto the target, the interact key pressed or
// held, the number keys for the tool, and touches on the take-off and next buttons. It changes
// the world through that input alone.
//
//   autopilot::Autopilot pilot;
//   for (;;) { pilot.Next(world).Apply(world); world.Step(1.0f / 60); }
//
// It keeps to one job at a time; a job that the controls cannot finish (the target is never under
// the crosshair, the route is blocked) is given up after a while and named in failure().
#include <string>
#include <vector>

#include "app/autopilot/frame_input.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace engine {
class World;
class GameObject;
class Button;
}  // namespace engine

namespace autopilot {

class Autopilot {
public:
    FrameInput Next(engine::World& world);

    // Why the autopilot gave up, or empty while it plays on.
    const std::string& failure() const { return failure_; }

private:
    enum class Mode { Choose, Walk, Aim, Tap, Hold, Touch, Wait };
    enum class Act { Tap, Hold };

    void Choose(engine::World& world);
    // The shop errand, once a run: meet the seller, buy a decoration, place it with the hammer.
    // True while it has the player's hands.
    bool ShopErrand(engine::World& world);
    void StartPlacing(engine::World& world, engine::Vector3 stand, engine::Vector3 spot);
    void StartJob(engine::World& world, engine::GameObject& target, const std::string& what);
    void StartTouch(engine::Button& button, const std::string& what);
    void WaitFrames(int frames) {
        mode_ = Mode::Wait;
        wait_ = frames;
    }
    bool TurnToward(engine::Vector3 p, FrameInput& in, float limit = 0.04f) const;
    engine::Vector3 Eye() const;
    engine::Vector3 Feet() const;
    engine::Vector3 AimPoint() const;
    void PickAimPoint();
    bool TargetGone() const;
    bool OnTarget() const;  // the crosshair's item is the target
    void GiveUpJob(const std::string& why);

    Mode mode_ = Mode::Choose;
    int wait_ = 0;
    int frames_ = 0;      // in the current mode
    int settled_ = 0;
    long long jobFrames_ = 0;
    engine::Ref<engine::GameObject> target_;
    std::string what_;
    Act act_ = Act::Tap;
    engine::KeyCode key_ = engine::KeyCode::E;
    std::vector<engine::Vector3> route_;
    size_t corner_ = 0;
    engine::Vector3 aimOffset_{};  // from the target's centre
    bool walkToEnd_ = false;  // a second try: all the way, not only into reach
    float lastDistance_ = 0;
    int stuck_ = 0;
    int attempts_ = 0;
    std::string lastJob_;
    engine::Vector2 touchAt_{};
    std::string thenTouch_;  // a button to press once the touched one has opened its panel
    int toolTries_ = 0;
    enum class Errand { None, Meet, Buy, Close, Place, Done };
    Errand errand_ = Errand::None;
    bool pointJob_ = false;       // aiming at a spot (placing), not at an object
    engine::Vector3 spot_{};
    int errandTries_ = 0;
    std::string failure_;
    int taskStuckFrames_ = 0;
    int lastTask_ = 0;
};

}  // namespace autopilot
