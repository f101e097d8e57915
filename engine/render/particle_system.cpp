/*
 * Keeps the clock of a particle effect and estimates how many particles are alive, without
 * tracking single ones. Play, Stop, Pause and Clear only set flags and time marks; Update moves
 * the clock through Advance, which ends emission and runs the stop action, and particleCount
 * derives its number from the marks. The component is registered with the render system only while
 * enabled.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace engine {

void ParticleSystem::Bind(Binder<ParticleSystem>& b) {
    b.Field("duration", &ParticleSystem::duration);
    b.Field("loop", &ParticleSystem::loop);
    b.Field("playOnAwake", &ParticleSystem::playOnAwake);
    b.Field("startLifetime", &ParticleSystem::startLifetime);
    b.Field("startSpeed", &ParticleSystem::startSpeed);
    b.Field("startSize", &ParticleSystem::startSize);
    b.Field("startColor", &ParticleSystem::startColor);
    b.Field("emissionRate", &ParticleSystem::emissionRate);
    b.Field("maxParticles", &ParticleSystem::maxParticles);
    b.Field("shape", &ParticleSystem::shape);
    b.Field("shapeAngle", &ParticleSystem::shapeAngle);
    b.Field("shapeRadius", &ParticleSystem::shapeRadius);
    b.Field("gravityModifier", &ParticleSystem::gravityModifier);
    b.Field("endSize", &ParticleSystem::endSize);
    b.Field("simulationSpeed", &ParticleSystem::simulationSpeed);
    b.Field("useUnscaledTime", &ParticleSystem::useUnscaledTime);
    b.Field("stopAction", &ParticleSystem::stopAction);
    b.Method("Play", &ParticleSystem::PlayEffect);
    b.Method("Stop", &ParticleSystem::StopEffect);
    b.Method("Pause", &ParticleSystem::PauseEffect);
    b.Method("Clear", &ParticleSystem::ClearEffect);
}

namespace {
// Runs `f` on this system first, then on those below it; the comparison keeps `f` from running
// twice on `self` if the search returns it as well.
template <class F>
void ForChildren(ParticleSystem& self, bool withChildren, F f) {
    f(self);
    if (!withChildren) return;
    for (ParticleSystem* p : self.gameObject().GetComponentsInChildren<ParticleSystem>(true))
        if (p != &self) f(*p);
}
}  // namespace

void ParticleSystem::Play(bool withChildren) {
    ForChildren(*this, withChildren, [](ParticleSystem& p) {
        // Resuming keeps the clock and the marks, and does not count as a new play.
        if (p.paused_) {
            p.paused_ = false;
            p.playing_ = true;
            return;
        }
        if (p.playing_) return;
        p.playing_ = true;
        p.active_ = true;
        p.time_ = 0;
        p.emitEnd_ = -1;
        p.clearedAt_ = 0;
        ++p.playCount_;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForChildren(*this, withChildren, [behavior](ParticleSystem& p) {
        // Only the first stop sets the mark; moving it on a second call would bring back particles
        // that were never emitted.
        if (p.active_ && p.emitEnd_ < 0) p.emitEnd_ = p.time_;
        p.playing_ = false;
        p.paused_ = false;
        // With active_ off, Advance returns early, so a clearing stop does not run the stopAction.
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) p.active_ = false;
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForChildren(*this, withChildren, [](ParticleSystem& p) {
        if (!p.active_) return;
        p.paused_ = true;
        p.playing_ = false;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    // Only moves the mark: emission and the clock go on, and particles emitted later count again.
    ForChildren(*this, withChildren, [](ParticleSystem& p) { p.clearedAt_ = p.time_; });
}

int ParticleSystem::particleCount() const {
    if (!active_) return 0;
    // Living particles were emitted within the last startLifetime seconds. With rate 10, lifetime
    // 5 and time 8 the window is 3 to 8, so 50; had emission stopped at 6, it would be 3 to 6, so
    // 30.
    float start = std::max({0.0f, time_ - startLifetime, clearedAt_});
    float end = emitEnd_ >= 0 ? emitEnd_ : time_;
    if (end <= start) return 0;
    double n = std::floor(static_cast<double>(emissionRate) * (end - start));
    // Clamped while still a double, so a huge product cannot overflow the int; a negative
    // maxParticles counts as 0.
    return static_cast<int>(std::clamp(n, 0.0, static_cast<double>(std::max(0, maxParticles))));
}

void ParticleSystem::Advance(float dt) {
    if (!active_ || paused_) return;
    time_ += dt * simulationSpeed;
    // Marks `duration` rather than time_, so a long frame does not stretch emission: with duration
    // 5 and time 5.3, the end is still 5.
    if (!loop && emitEnd_ < 0 && time_ >= duration) emitEnd_ = duration;
    if (emitEnd_ >= 0 && time_ >= emitEnd_ + startLifetime) {
        // The flags drop before the action, so a Stop caused by switching the object off finds
        // nothing running.
        active_ = false;
        playing_ = false;
        switch (stopAction) {
            case ParticleSystemStopAction::None:
                break;
            case ParticleSystemStopAction::Disable:
                gameObject().SetActive(false);
                break;
            case ParticleSystemStopAction::Destroy:
                world().Destroy(&gameObject());
                break;
        }
    }
}

void ParticleSystem::Update() {
    const TimeState& t = world().time();
    Advance(useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

void ParticleSystem::OnEnable() {
    world().System<RenderSystem>().Add(this);
    // Plays this system alone; each child system has its own playOnAwake.
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    world().System<RenderSystem>().Remove(this);
}

}  // namespace engine
