/*
 * Plays keyframed clips on a game object by writing local positions, angles and scales onto its
 * transform and those below it. A per-name list of play states holds all progress. Playing a name
 * only marks its state as running; the pose changes later, when the animation system's frame
 * update advances time and samples the clip's tracks. Enabling the component enters it in that
 * system's list, and disabling it resets the states and takes it out.
 */
#include "engine/anim/animation.h"

#include <cmath>

#include "engine/anim/anim_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"

namespace engine {

void Animation::Bind(Binder<Animation>& b) {
    b.Field("clip", &Animation::clip);
    b.Field("clips", &Animation::clips);
    b.Field("playAutomatically", &Animation::playAutomatically);
    b.Field("wrapMode", &Animation::wrapMode);
    // Play and Stop are overloaded, so the casts pick one; the version without arguments needs its
    // own bound name.
    b.Method("Play", static_cast<bool (Animation::*)(const std::string&)>(&Animation::Play));
    b.Method("PlayDefault", static_cast<bool (Animation::*)()>(&Animation::Play));
    b.Method("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
    b.Method("IsPlaying", &Animation::IsPlaying);
    b.Method("Rewind", &Animation::Rewind);
}

// Runs on every lookup by name, so clips put in the fields after Awake are still found. The first
// state with a name wins; later clips of that name are skipped.
void Animation::EnsureStates() {
    auto add = [this](const std::shared_ptr<AnimationClip>& c) {
        if (!c) return;
        for (auto& s : states_)
            if (s->name_ == c->name()) return;
        auto s = std::make_unique<AnimationState>();
        s->name_ = c->name();
        s->clip_ = c;
        states_.push_back(std::move(s));
    };
    add(clip);
    for (auto& c : clips) add(c);
    built_ = true;
}

void Animation::AddClip(const std::shared_ptr<AnimationClip>& c, const std::string& name) {
    if (!c) return;
    for (auto& s : states_)
        if (s->name_ == name) {
            // Only the clip is swapped: time, speed and the playing flag carry over, and pointers
            // to the state stay valid.
            s->clip_ = c;
            return;
        }
    auto s = std::make_unique<AnimationState>();
    s->name_ = name;
    s->clip_ = c;
    states_.push_back(std::move(s));
}

AnimationState* Animation::State(const std::string& name) {
    EnsureStates();
    for (auto& s : states_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

bool Animation::Play() {
    if (!clip) return false;
    return Play(clip->name());
}

bool Animation::Play(const std::string& name) {
    AnimationState* s = State(name);
    if (!s) {
        Log::Warning("The animation on \"" + gameObject().Path() + "\" has no clip named \"" + name + "\".");
        return false;
    }
    // The others keep their time, unlike with Stop, so playing one again resumes where it was cut
    // off.
    for (auto& other : states_)
        if (other.get() != s) other->playing_ = false;
    s->playing_ = true;
    return true;
}

void Animation::Stop() {
    for (auto& s : states_) {
        s->playing_ = false;
        s->time = 0;
    }
}

void Animation::Stop(const std::string& name) {
    if (AnimationState* s = State(name)) {
        s->playing_ = false;
        s->time = 0;
    }
}

bool Animation::IsPlaying(const std::string& name) const {
    for (auto& s : states_)
        if (s->name_ == name) return s->playing_;
    return false;
}

bool Animation::isPlaying() const {
    for (auto& s : states_)
        if (s->playing_) return true;
    return false;
}

void Animation::Rewind() {
    for (auto& s : states_) s->time = 0;
}

// The first setting that isn't Default wins: state, clip, component, then Once.
WrapMode Animation::ModeOf(const AnimationState& s) const {
    WrapMode m = s.wrapMode;
    if (m == WrapMode::Default && s.clip_) m = s.clip_->wrapMode;
    if (m == WrapMode::Default) m = wrapMode;
    return m == WrapMode::Default ? WrapMode::Once : m;
}

void Animation::Apply(const AnimationState& s) {
    if (!s.clip_ || s.clip_->tracks.empty()) return;
    float t = s.time;
    const float len = s.length();
    // The stored time may lie outside the clip; only the local copy is folded. With length 2 and
    // time 2.5, Loop samples 0.5 and PingPong 1.5.
    switch (ModeOf(s)) {
        case WrapMode::Loop: t = len > 0 ? Mathf::Repeat(t, len) : 0; break;
        case WrapMode::PingPong: t = len > 0 ? Mathf::PingPong(t, len) : 0; break;
        default: t = Mathf::Clamp(t, 0.0f, len); break;
    }
    for (const ClipTrack& track : s.clip_->tracks) {
        Transform* tr = track.path.empty() ? &transform() : transform().Find(track.path);
        // A track whose target isn't found is skipped, and the rest still apply.
        if (!tr) continue;
        Vector3 v = track.Sample(t);
        switch (track.property) {
            case ClipProperty::LocalPosition: tr->SetLocalPosition(v); break;
            case ClipProperty::LocalEulerAngles: tr->SetLocalEulerAngles(v); break;
            case ClipProperty::LocalScale: tr->SetLocalScale(v); break;
        }
    }
}

void Animation::Sample() {
    for (auto& s : states_)
        if (s->playing_) Apply(*s);
}

void Animation::Advance(float dt) {
    for (auto& sp : states_) {
        AnimationState& s = *sp;
        if (!s.playing_) continue;
        s.time += dt * s.speed;
        const float len = s.length();
        const WrapMode mode = ModeOf(s);
        if (mode == WrapMode::Once) {
            // The end depends on direction: a backwards run started at time 0 ends on its first
            // step, so set time to the length first.
            const bool ended = s.speed >= 0 ? s.time >= len : s.time <= 0;
            if (ended) {
                // The last pose stays; the clip stops and its time goes back to the start.
                s.time = s.speed >= 0 ? len : 0;
                // Must precede the reset below, or the start pose would be applied instead.
                Apply(s);
                s.playing_ = false;
                s.time = 0;
                continue;
            }
        } else if (mode == WrapMode::ClampForever) {
            s.time = Mathf::Clamp(s.time, 0.0f, len);
        }
        Apply(s);
    }
}

void Animation::Awake() { EnsureStates(); }

void Animation::OnEnable() {
    AnimationSystem::Add(AnimationSystem::Of(world()).animations_, this);
    inSystem_ = true;
    if (playAutomatically && clip) Play();
}

void Animation::OnDisable() {
    Stop();
    // FindSystem may return null, in which case there is no list to leave.
    if (auto* sys = world().FindSystem<AnimationSystem>()) AnimationSystem::Remove(sys->animations_, this);
    // The system iterates over a snapshot, so this flag keeps it from advancing a component
    // disabled mid-frame.
    inSystem_ = false;
}

}  // namespace engine
