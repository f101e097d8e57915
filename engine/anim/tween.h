#pragma once
// Tween animations addressed by an id: a value (position, rotation, scale, interface opacity or a
// callback) run from a start value to an end value over a duration with an easing curve.
//
//   door's TweenAnimation: id "Door", target LocalEulerAngles, to (0, 90, 0), autoPlay false
//   Tweens::PlayForward(doorObject, "Door");     // open: run toward the end
//   Tweens::PlayBackwards(doorObject, "Door");   // close: run back toward the start
//   Tweens::RestartById("CountDownStart");       // every tween of the scene with that id
//
// Position and direction: a tween has a position in [0, total], total = duration x loops
// (endless when loops is -1). PlayForward runs the position up from where it is, PlayBackwards
// runs it down; both stop at their end and do nothing when already there. Restart puts the
// position (and the delay) back to the start and plays forward. Complete jumps to the end,
// Rewind to the start (both apply the value and stop). The start delay is waited once before a
// forward run that begins at position 0 after creation or Restart.
//
// Values: with fromCurrent (the default) the start value is the target's value when the tween is
// first played or auto-played; with isRelative the end value is start + `to`. Loops restart
// (LoopType::Restart) or run back and forth (LoopType::Yoyo). Alpha tweens use the x component.
// An Alpha target is applied through the handler the interface module installs in the world
// (SetAlphaAccess); without one, or on an object it cannot dim, the value goes only to `setter`.
//
// Time: game time (times the time scale), or real time with ignoreTimeScale. Tweens advance in
// the animation system's Update, after routines.
//
// Lifecycle: Awake registers the tween with the animation system; Start auto-plays it
// (Restart) when autoPlay is set; while its object is switched off a tween holds where it is and
// goes on once the object is active again; OnDestroy unregisters it.
#include <functional>
#include <string>

#include "engine/core/event_list.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/math/math.h"

namespace engine {

enum class TweenTarget { Position, LocalPosition, LocalEulerAngles, LocalScale, Alpha, Value };
enum class Ease {
    Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic,
    InBack, OutBack, InOutBack, OutBounce, OutElastic
};
enum class LoopType { Restart, Yoyo };

// The eased fraction of t in [0, 1] (InBack/OutBack/OutElastic overshoot).
float Evaluate(Ease ease, float t);

class TweenAnimation : public Component {
public:
    static void Bind(Binder<TweenAnimation>& b);
    ~TweenAnimation() override;

    // ---- fields (scene) ----
    std::string id;
    TweenTarget target = TweenTarget::LocalPosition;
    Ref<GameObject> targetObject;  // empty: the tween's own object
    Vector3 from{};
    Vector3 to{};
    bool fromCurrent = true;
    bool isRelative = false;
    float duration = 1;
    Ease ease = Ease::OutQuad;
    float delay = 0;
    bool autoPlay = true;
    int loops = 1;  // -1: forever
    LoopType loopType = LoopType::Restart;
    bool ignoreTimeScale = false;
    EventList<> onComplete;  // a forward run reached the end
    EventList<> onRewind;    // a backward run reached the start

    // Receives every applied value (for TweenTarget::Value, and alongside the others).
    std::function<void(const Vector3&)> setter;

    // ---- this tween ----
    void PlayForward();
    void PlayBackwards();
    void Restart();
    void Rewind();
    void Complete();
    void Pause();

    // ---- every tween with that id on this tween's object ----
    void PlayForwardById(const std::string& tweenId);
    void PlayBackwardsById(const std::string& tweenId);
    void RestartById(const std::string& tweenId);

    bool isPlaying() const { return playing_; }
    bool isBackwards() const { return backwards_; }
    bool isComplete() const;          // at the end (never for endless loops)
    float position() const { return position_; }  // seconds, 0..total
    Vector3 startValue() const { return start_; }
    Vector3 endValue() const { return end_; }
    Vector3 currentValue() const;     // the value at the current position

    // Advances by dt seconds of this tween's clock now (the system does this every frame).
    void Advance(float dt);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // How the interface module reads and writes an object's opacity (false: not dimmable).
    struct AlphaAccess {
        std::function<bool(GameObject&, float&)> get;
        std::function<bool(GameObject&, float)> set;
    };
    // For the tweens of one world; a world starts with none.
    static void SetAlphaAccess(World& world, AlphaAccess access);

private:
    friend class AnimationSystem;
    void EnsureValues();
    void ApplyAt(float position);
    // Back to the start with the start delay to wait again; applies the start value.
    void ResetToStart(bool play);
    Vector3 ReadTarget() const;
    Vector3 ValueAt(float position) const;
    GameObject& Target() const;
    float Total() const;  // < 0: endless

    bool valuesReady_ = false;
    bool playing_ = false;
    bool backwards_ = false;
    bool delayPending_ = true;
    float delayLeft_ = 0;
    float position_ = 0;
    Vector3 start_{}, end_{};
    bool registered_ = false;
};

// Tween operations by id.
namespace Tweens {
// Every tween with that id in the world (all objects, also those switched off, which then run
// once they are active again). Returns how many tweens were addressed.
int RestartById(World& world, const std::string& id);
int PlayForwardById(World& world, const std::string& id);
int PlayBackwardsById(World& world, const std::string& id);
// The same in the current world.
int RestartById(const std::string& id);
int PlayForwardById(const std::string& id);
int PlayBackwardsById(const std::string& id);
// Every tween with that id on one object.
int Restart(GameObject& go, const std::string& id);
int PlayForward(GameObject& go, const std::string& id);
int PlayBackwards(GameObject& go, const std::string& id);
}  // namespace Tweens

}  // namespace engine

TTU_ENUM_NAMES(engine::TweenTarget, "Position", "LocalPosition", "LocalEulerAngles", "LocalScale", "Alpha", "Value");
TTU_ENUM_NAMES(engine::Ease, "Linear", "InSine", "OutSine", "InOutSine", "InQuad", "OutQuad", "InOutQuad", "InCubic",
               "OutCubic", "InOutCubic", "InBack", "OutBack", "InOutBack", "OutBounce", "OutElastic");
TTU_ENUM_NAMES(engine::LoopType, "Restart", "Yoyo");
