#pragma once
// Particle effects. The simulation here is bookkeeping only (playing, emitting, time, an
// estimated particle count); the look is the renderer's business.
//
// Play starts (or restarts after Stop) the effect; a looping effect plays until stopped; a
// non-looping one emits for `duration` seconds and stops playing once its last particles have
// lived out `startLifetime`, then runs its stopAction. Stop ends emission at once: isPlaying
// turns false right away, IsAlive() stays true while emitted particles live (unless the
// stop also clears them). Switching the object off stops and clears the effect;
// playOnAwake plays it whenever it is switched on.
#include "engine/core/registry.h"
#include "engine/math/math.h"

namespace engine {

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };
enum class ParticleSystemStopAction { None, Disable, Destroy };
// Where particles start and which way they leave: a cone around the object's up axis, every
// way out of a sphere, or straight along the up axis from anywhere in a flat box (rain).
enum class ParticleSystemShape { Cone, Sphere, Box };

class ParticleSystem : public Component {
public:
    static void Bind(Binder<ParticleSystem>& b);

    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor = Color::white();
    float emissionRate = 10.0f;  // particles per second
    int maxParticles = 1000;
    ParticleSystemShape shape = ParticleSystemShape::Cone;
    float shapeAngle = 25.0f;       // cone: degrees off the up axis
    float shapeRadius = 0.1f;       // cone base and sphere radius; the box's half width
    float gravityModifier = 0.0f;   // times the world's gravity
    float endSize = 1.0f;           // size at the end of a particle's life, times startSize
    float simulationSpeed = 1.0f;
    bool useUnscaledTime = false;
    ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;

    // withChildren: also the particle systems of the child objects.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);

    // The forms scene bindings call ("Play", "Stop", "Pause", "Clear": children included).
    void PlayEffect() { Play(); }
    void StopEffect() { Stop(); }
    void PauseEffect() { Pause(); }
    void ClearEffect() { Clear(); }

    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_ && !IsAlive(); }
    bool isEmitting() const { return playing_ && (loop || time_ < duration); }
    bool IsAlive() const { return particleCount() > 0 || isEmitting(); }
    float time() const { return time_; }
    int particleCount() const;
    // Times Play was called (tests and renderers that spawn bursts).
    int playCount() const { return playCount_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Advance(float dt);
    bool playing_ = false;
    bool paused_ = false;
    bool active_ = false;     // a simulation runs (particles may be alive)
    float time_ = 0;          // since Play
    float emitEnd_ = -1;      // time emission stopped (-1 while emitting)
    float clearedAt_ = 0;     // particles emitted before this time are gone
    int playCount_ = 0;
};

}  // namespace engine

TTU_ENUM_NAMES(engine::ParticleSystemStopAction, "None", "Disable", "Destroy");
TTU_ENUM_NAMES(engine::ParticleSystemShape, "Cone", "Sphere", "Box");
