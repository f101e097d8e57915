#pragma once
// The simple clip player: clips by name, each with its own play state (time, speed, length).
//
//   anim->Play("DrawerOpen");                   // stops the others, plays this one
//   AnimationState* s = anim->State("DoorOpen");
//   s->time = s->length(); s->speed = -1;       // set up a backwards run...
//   anim->Play("DoorOpen");                     // ...Play keeps the time and speed it finds
//
// Play does not rewind: a state starts from its current time. A Once clip that ran out has
// already gone back to the start (time 0), so playing it again runs it again. With a negative
// speed a clip runs toward 0 and ends there. Time advances on game time (times speed), in the
// animation system's Update; a paused game holds every clip.
//
// Lifecycle: Awake builds a state for `clip` and every entry of `clips`; OnEnable plays `clip`
// when playAutomatically is set; OnDisable stops every state (as Stop()).
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace engine {

class AnimationState {
public:
    const std::string& name() const { return name_; }
    float length() const { return clip_ ? clip_->length : 0; }
    const std::shared_ptr<AnimationClip>& clip() const { return clip_; }
    bool playing() const { return playing_; }
    float normalizedTime() const { return length() > 0 ? time / length() : 0; }

    float time = 0;   // seconds into the clip
    float speed = 1;  // 1 forward, -1 backwards, 0 holds
    WrapMode wrapMode = WrapMode::Default;  // Default: the clip's, else the component's

private:
    friend class Animation;
    std::string name_;
    std::shared_ptr<AnimationClip> clip_;
    bool playing_ = false;
};

class Animation : public Component {
public:
    static void Bind(Binder<Animation>& b);

    // ---- fields (scene) ----
    std::shared_ptr<AnimationClip> clip;                 // the default clip
    std::vector<std::shared_ptr<AnimationClip>> clips;   // every clip, by its own name
    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Once;

    // Plays the default clip; false when there is none.
    bool Play();
    // Plays the clip of that name, stopping the others; false (and a warning naming the object)
    // when there is no such clip.
    bool Play(const std::string& name);
    void Stop();                         // every clip; times go back to 0
    void Stop(const std::string& name);
    bool IsPlaying(const std::string& name) const;
    bool isPlaying() const;              // any clip
    void Rewind();                       // every time to 0 (playing ones go on)
    // Samples the current poses now (the system does this every frame).
    void Sample();

    // The play state of a clip by name; null when there is none.
    AnimationState* State(const std::string& name);
    AnimationState* operator[](const std::string& name) { return State(name); }
    // Adds (or replaces) a clip under a name.
    void AddClip(const std::shared_ptr<AnimationClip>& c, const std::string& name);
    int GetClipCount() const { return static_cast<int>(states_.size()); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;
    void EnsureStates();
    void Advance(float dt);
    void Apply(const AnimationState& s);
    WrapMode ModeOf(const AnimationState& s) const;
    std::vector<std::unique_ptr<AnimationState>> states_;
    bool built_ = false;
    bool inSystem_ = false;  // listed by the animation system (enabled)
};

}  // namespace engine
