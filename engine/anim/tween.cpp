/*
 * Moves a value from a start to an end over time, with easing, loops and delay, and writes it to a
 * transform, an alpha or a setter. The whole state of a tween is one position in seconds, counted
 * across all loops: Advance moves it up or down, ValueAt turns it into a value and ApplyAt writes
 * that out. EnsureValues has to fix the two ends before anything is applied, so the play calls
 * begin with it. The Tweens functions run the same calls on every tween with a given id, on one
 * object or in a world.
 */
#include "engine/anim/tween.h"

#include <cmath>

#include "engine/anim/anim_system.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"

namespace engine {

namespace {
// The alpha accessors are kept per world, so each world can have its own.
TweenAnimation::AlphaAccess& Alpha(World& world) { return world.State<TweenAnimation::AlphaAccess>(); }

// Four parabolas, each reaching 1 where it meets the next, with low points at 0.75, 0.9375 and
// 0.984375. At t = 0.5 the second one applies and gives about 0.766.
float OutBounce(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

// The input is clamped to 0..1 but the result is not: InBack at 0.5 gives about -0.088, so a tween
// may run outside its two ends.
float Evaluate(Ease ease, float t) {
    t = Mathf::Clamp01(t);
    constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * Mathf::PI / 2);
        case Ease::OutSine: return std::sin(t * Mathf::PI / 2);
        case Ease::InOutSine: return -(std::cos(Mathf::PI * t) - 1) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InBack: return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        case Ease::InOutBack:
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        case Ease::OutBounce: return OutBounce(t);
        case Ease::OutElastic: {
            // The formula gives about 1.0005 at t = 1, so the ends are returned as they are to
            // land exactly.
            if (t == 0 || t == 1) return t;
            const float c4 = (2 * Mathf::PI) / 3;
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
        }
    }
    return t;
}

void TweenAnimation::SetAlphaAccess(World& world, AlphaAccess access) { Alpha(world) = std::move(access); }

// The setter is not among the bound fields; code has to assign it.
void TweenAnimation::Bind(Binder<TweenAnimation>& b) {
    b.Field("id", &TweenAnimation::id);
    b.Field("target", &TweenAnimation::target);
    b.Field("targetObject", &TweenAnimation::targetObject);
    b.Field("from", &TweenAnimation::from);
    b.Field("to", &TweenAnimation::to);
    b.Field("fromCurrent", &TweenAnimation::fromCurrent);
    b.Field("isRelative", &TweenAnimation::isRelative);
    b.Field("duration", &TweenAnimation::duration);
    b.Field("ease", &TweenAnimation::ease);
    b.Field("delay", &TweenAnimation::delay);
    b.Field("autoPlay", &TweenAnimation::autoPlay);
    b.Field("loops", &TweenAnimation::loops);
    b.Field("loopType", &TweenAnimation::loopType);
    b.Field("ignoreTimeScale", &TweenAnimation::ignoreTimeScale);
    b.Field("onComplete", &TweenAnimation::onComplete);
    b.Field("onRewind", &TweenAnimation::onRewind);
    b.Method("PlayForward", &TweenAnimation::PlayForward);
    b.Method("PlayBackwards", &TweenAnimation::PlayBackwards);
    b.Method("Restart", &TweenAnimation::Restart);
    b.Method("Rewind", &TweenAnimation::Rewind);
    b.Method("Complete", &TweenAnimation::Complete);
    b.Method("Pause", &TweenAnimation::Pause);
    b.Method("PlayForwardById", &TweenAnimation::PlayForwardById);
    b.Method("PlayBackwardsById", &TweenAnimation::PlayBackwardsById);
    b.Method("RestartById", &TweenAnimation::RestartById);
}

TweenAnimation::~TweenAnimation() = default;

GameObject& TweenAnimation::Target() const { return targetObject ? *targetObject : gameObject(); }

// Seconds for all loops without the delay, or -1 for endless ones. A duration of 0.5 with 3 loops
// gives 1.5; 0 loops count as one.
float TweenAnimation::Total() const {
    if (loops < 0) return -1;
    return std::max(duration, 0.0f) * static_cast<float>(std::max(loops, 1));
}

Vector3 TweenAnimation::ReadTarget() const {
    Transform& t = Target().transform();
    switch (target) {
        case TweenTarget::Position: return t.position();
        case TweenTarget::LocalPosition: return t.localPosition();
        case TweenTarget::LocalEulerAngles: return t.localEulerAngles();
        case TweenTarget::LocalScale: return t.localScale();
        case TweenTarget::Alpha: {
            float a = 0;
            // Without an accessor, or when it reports failure, the tween starts from the from
            // field instead.
            if (Alpha(world()).get && Alpha(world()).get(Target(), a)) return {a, 0, 0};
            return from;
        }
        case TweenTarget::Value: return from;
    }
    return from;
}

// The ends are captured once, so a later Restart returns to the original start and not to wherever
// the object has got to. With isRelative, a start of 2 and a to of 3 end at 5.
void TweenAnimation::EnsureValues() {
    if (valuesReady_) return;
    start_ = fromCurrent ? ReadTarget() : from;
    end_ = isRelative ? start_ + to : to;
    if (target == TweenTarget::LocalEulerAngles && fromCurrent && !isRelative) {
        // Angles read back from a rotation come as 0..360; turn the short way to the end.
        start_.x = end_.x - Mathf::DeltaAngle(start_.x, end_.x);
        // For example, a start read as 350 with an end of 10 becomes -10, a turn of 20 instead of
        // 340 back. The start is shifted rather than the end, so the tween finishes on the angle
        // given.
        start_.y = end_.y - Mathf::DeltaAngle(start_.y, end_.y);
        start_.z = end_.z - Mathf::DeltaAngle(start_.z, end_.z);
    }
    valuesReady_ = true;
}

Vector3 TweenAnimation::ValueAt(float pos) const {
    float f;
    if (duration <= 0) {
        f = pos > 0 ? 1.0f : 0.0f;
    } else {
        // Splits the position into a loop number and the time inside it. With duration 2 and Yoyo,
        // 2.5 is loop 1 at 0.5, so f is 0.25 and is flipped to 0.75.
        float loop = std::floor(pos / duration);
        float local = pos - loop * duration;
        const float total = Total();
        // At the very end floor would give the start of one loop too many: duration 2, 2 loops and
        // position 4 give loop 2 at 0. This makes it loop 1 at 2, the end of the last one.
        if (total >= 0 && pos >= total) {
            loop = static_cast<float>(std::max(loops, 1) - 1);
            local = duration;
        }
        f = local / duration;
        if (loopType == LoopType::Yoyo && static_cast<long long>(loop) % 2 == 1) f = 1 - f;
    }
    const float e = Evaluate(ease, f);
    return start_ + (end_ - start_) * e;
}

Vector3 TweenAnimation::currentValue() const { return ValueAt(position_); }

void TweenAnimation::ApplyAt(float pos) {
    const Vector3 v = ValueAt(pos);
    Transform& t = Target().transform();
    switch (target) {
        case TweenTarget::Position: t.SetPosition(v); break;
        case TweenTarget::LocalPosition: t.SetLocalPosition(v); break;
        case TweenTarget::LocalEulerAngles: t.SetLocalEulerAngles(v); break;
        case TweenTarget::LocalScale: t.SetLocalScale(v); break;
        case TweenTarget::Alpha:
            if (Alpha(world()).set) Alpha(world()).set(Target(), v.x);
            break;
        case TweenTarget::Value: break;
    }
    // Runs for every target, after the transform or alpha is written. For Value it is the only
    // output.
    if (setter) setter(v);
}

bool TweenAnimation::isComplete() const {
    const float total = Total();
    return total >= 0 && position_ >= total;
}

// Goes on from the present position and does not start over. A tween already at its end stays
// there, and onComplete is not invoked again.
void TweenAnimation::PlayForward() {
    EnsureValues();
    backwards_ = false;
    if (isComplete()) {
        playing_ = false;
        return;
    }
    // Complete can move the position while the delay is still waiting; after playing back part of
    // the way, going forward must not wait for it.
    if (position_ > 0) delayPending_ = false;
    playing_ = true;
}

// Works for endless tweens too, which unwind through their loops to 0. At 0 already, nothing plays
// and onRewind is not invoked.
void TweenAnimation::PlayBackwards() {
    EnsureValues();
    backwards_ = true;
    if (position_ <= 0) {
        playing_ = false;
        return;
    }
    playing_ = true;
}

// The start value is written at once, so the target shows it during the delay as well. Neither
// event is invoked.
void TweenAnimation::ResetToStart(bool play) {
    EnsureValues();
    position_ = 0;
    delayPending_ = true;
    delayLeft_ = delay;
    backwards_ = false;
    playing_ = play;
    ApplyAt(0);
}

void TweenAnimation::Restart() { ResetToStart(true); }

void TweenAnimation::Rewind() { ResetToStart(false); }

void TweenAnimation::Complete() {
    const float total = Total();
    // An endless tween has no end to jump to, so the call does nothing.
    if (total < 0) return;
    EnsureValues();
    position_ = total;
    playing_ = false;
    backwards_ = false;
    ApplyAt(total);
    // Invoked last, with the state already settled, so a handler may call Restart.
    onComplete.Invoke();
}

void TweenAnimation::Pause() { playing_ = false; }

void TweenAnimation::Advance(float dt) {
    if (!playing_) return;
    if (!backwards_) {
        if (delayPending_) {
            delayLeft_ -= dt;
            if (delayLeft_ > 0) return;
            // Time left over from the delay goes to the tween: with 0.1 left and a dt of 0.25, it
            // moves by 0.15.
            dt = -delayLeft_;
            delayPending_ = false;
        }
        position_ += dt;
        const float total = Total();
        if (total >= 0 && position_ >= total) {
            position_ = total;
            ApplyAt(position_);
            // Cleared before the event, or a Restart made by a handler would be stopped again. The
            // return keeps the code from applying anything after the handler.
            playing_ = false;
            onComplete.Invoke();
            return;
        }
    } else {
        // Going backwards ignores the delay and mirrors the forward end: clamp, apply, stop, then
        // onRewind.
        position_ -= dt;
        if (position_ <= 0) {
            position_ = 0;
            ApplyAt(0);
            playing_ = false;
            onRewind.Invoke();
            return;
        }
    }
    ApplyAt(position_);
}

namespace {
// Ids need not be unique: op runs on each match, and the count tells the caller whether there was
// one.
template <class F>
int OnObject(GameObject& go, const std::string& id, F op) {
    int n = 0;
    for (TweenAnimation* t : go.GetComponents<TweenAnimation>())
        if (t->id == id) {
            op(*t);
            ++n;
        }
    return n;
}

template <class F>
int InWorld(World& w, const std::string& id, F op) {
    int n = 0;
    for (TweenAnimation* t : w.FindObjectsOfType<TweenAnimation>(true))
        if (t->id == id) {
            op(*t);
            ++n;
        }
    return n;
}
}  // namespace

// These three act on this component's own object only and drop the count, which makes them fit for
// binding as methods.
void TweenAnimation::PlayForwardById(const std::string& tweenId) { Tweens::PlayForward(gameObject(), tweenId); }
void TweenAnimation::PlayBackwardsById(const std::string& tweenId) { Tweens::PlayBackwards(gameObject(), tweenId); }
void TweenAnimation::RestartById(const std::string& tweenId) { Tweens::Restart(gameObject(), tweenId); }

// Listed from Awake to OnDestroy, not by enable and disable as Animator is.
void TweenAnimation::Awake() {
    AnimationSystem::Add(AnimationSystem::Of(world()).tweens_, this);
    registered_ = true;
}

void TweenAnimation::Start() {
    // Going through Restart applies the start value and the delay.
    if (autoPlay) Restart();
}

void TweenAnimation::OnDestroy() {
    // The system may be absent by now, so a null result just skips the removal.
    if (auto* sys = world().FindSystem<AnimationSystem>()) AnimationSystem::Remove(sys->tweens_, this);
    registered_ = false;
    playing_ = false;
}

namespace Tweens {
int RestartById(World& w, const std::string& id) { return InWorld(w, id, [](TweenAnimation& t) { t.Restart(); }); }
int PlayForwardById(World& w, const std::string& id) {
    return InWorld(w, id, [](TweenAnimation& t) { t.PlayForward(); });
}
int PlayBackwardsById(World& w, const std::string& id) {
    return InWorld(w, id, [](TweenAnimation& t) { t.PlayBackwards(); });
}
// The forms without a world act on the current one, so World::Current must have one to give.
int RestartById(const std::string& id) { return RestartById(World::Current(), id); }
int PlayForwardById(const std::string& id) { return PlayForwardById(World::Current(), id); }
int PlayBackwardsById(const std::string& id) { return PlayBackwardsById(World::Current(), id); }
int Restart(GameObject& go, const std::string& id) { return OnObject(go, id, [](TweenAnimation& t) { t.Restart(); }); }
int PlayForward(GameObject& go, const std::string& id) {
    return OnObject(go, id, [](TweenAnimation& t) { t.PlayForward(); });
}
int PlayBackwards(GameObject& go, const std::string& id) {
    return OnObject(go, id, [](TweenAnimation& t) { t.PlayBackwards(); });
}
}  // namespace Tweens

}  // namespace engine
