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
//
// The paces. Fast plays as quickly as the controls allow (tests, benchmarks). Human plays the way
// a person does, to measure how long a flight takes a player: it reads each newly assigned task
// (0.25 s a word of its title and text, plus 1 s), waits a reaction time of 0.5 to 1.5 s before
// each step, turns the view at a hand's rate and lets the crosshair settle before it acts, now
// and then aims past the target and comes back, looks around while the passengers board, and
// walks (it never runs, nor does the fast pace). Its choices come from its own generator, seeded
// by the caller, so a human-pace run is as repeatable as a fast one and leaves the game's random
// draws alone. A third, the stranger (stranger.h), plays at a person's pace from the screen
// alone. Every pace answers a dialog over the game through the button a player would press.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/autopilot/ad_errand.h"
#include "app/autopilot/frame_input.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace engine {
class World;
class GameObject;
class Button;
}  // namespace engine

namespace autopilot {

// Stranger plays at a person's pace from what the screen shows alone (see stranger.h).
enum class Pace { Fast, Human, Stranger };

class Stranger;

class Autopilot {
public:
    explicit Autopilot(Pace pace = Pace::Fast, uint64_t seed = 0);
    ~Autopilot();
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    FrameInput Next(engine::World& world);

    // Why the autopilot gave up, or empty while it plays on.
    const std::string& failure() const { return failure_; }

private:
    enum class Mode { Choose, Walk, Aim, Tap, Hold, Touch, Wait, Look };
    enum class Act { Tap, Hold };

    void Choose(engine::World& world);
    // The shop errand, once a run: meet the seller, buy a decoration, place it with the hammer.
    // True while it has the player's hands.
    bool ShopErrand(engine::World& world);
    void StartPlacing(engine::World& world, engine::Vector3 stand, engine::Vector3 spot);
    void StartJob(engine::World& world, engine::GameObject& target, const std::string& what);
    void StartTouch(engine::Button& button, const std::string& what);
    // A dialog covering the screen (a rate-us request, a message, a full-screen ad): touches
    // the button a player answers it with (Later, Close, OK) and logs it. True when it did.
    bool AnswerDialog(engine::World& world, FrameInput& in);
    void WaitFrames(int frames) {
        mode_ = Mode::Wait;
        wait_ = frames;
    }
    // One frame of look input toward p, at most `limit` of the look axes (the fast pace's rate;
    // the human pace turns slower and eases in); true once the crosshair is on p.
    bool TurnToward(engine::Vector3 p, FrameInput& in, float limit = 0.04f) const;
    bool human() const { return pace_ == Pace::Human; }
    float Uniform(float lo, float hi);     // from the autopilot's own generator
    int Frames(float lo, float hi) { return static_cast<int>(Uniform(lo, hi) * 60.0f + 0.5f); }
    // Human pace, before a step: the reaction time, a glance round the cabin while the
    // passengers board. True when it took this frame.
    bool HumanPause(engine::World& world);
    engine::Vector3 Eye() const;
    engine::Vector3 Feet() const;
    engine::Vector3 AimPoint() const;
    void PickAimPoint();
    void BeginAim();  // turn onto the target (a human now and then past it first)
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
    int dialogCheck_ = 0;

    AdErrand ads_;  // closes full-screen ads, takes the doubled pay once

    Pace pace_ = Pace::Fast;
    std::unique_ptr<Stranger> stranger_;
    std::mt19937_64 rng_;
    bool react_ = false;         // a step has ended: the next one waits a reaction time
    int settleFrames_ = 6;       // the crosshair on the target this long before acting
    bool missing_ = false;       // aiming past the target first, then back onto it
    engine::Vector3 missBy_{};   // from the aim point, while missing_
    int tapFrames_ = 2;          // the interact key is down this long for a tap
    engine::Vector3 lookAt_{};   // Mode::Look: the point glanced at
    double lastLook_ = -1e9;     // game time of the last glance round
};

}  // namespace autopilot
