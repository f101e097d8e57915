#pragma once
// The animation facility of a world: each frame (systems' Update, after routines and before
// LateUpdate) it advances every enabled animator and clip player on game time and every tween
// on its own clock, and poses the objects they drive.
#include <vector>

#include "engine/core/world.h"

namespace engine {

class Animator;
class Animation;
class TweenAnimation;

class AnimationSystem : public WorldSystem {
public:
    static AnimationSystem& Of(World& world);
    int Order() const override { return 20; }
    void Update(World& world) override;

    // Every live tween (awake, not destroyed), in creation order.
    const std::vector<TweenAnimation*>& tweens() const { return tweens_; }

private:
    friend class Animator;
    friend class Animation;
    friend class TweenAnimation;
    template <class T>
    static void Add(std::vector<T*>& list, T* c);
    template <class T>
    static void Remove(std::vector<T*>& list, T* c);
    World* world_ = nullptr;
    std::vector<Animator*> animators_;
    std::vector<Animation*> animations_;
    std::vector<TweenAnimation*> tweens_;
    // The frame's snapshots of the lists above, kept to reuse their storage.
    std::vector<Animator*> animatorsNow_;
    std::vector<Animation*> animationsNow_;
    std::vector<TweenAnimation*> tweensNow_;
    bool iterating_ = false;
};

}  // namespace engine
