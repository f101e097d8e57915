#include "engine/anim/anim_system.h"

#include <algorithm>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/anim/tween.h"

namespace engine {

AnimationSystem& AnimationSystem::Of(World& world) {
    AnimationSystem& s = world.System<AnimationSystem>();
    s.world_ = &world;
    return s;
}

template <class T>
void AnimationSystem::Add(std::vector<T*>& list, T* c) {
    if (std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
}

template <class T>
void AnimationSystem::Remove(std::vector<T*>& list, T* c) {
    std::erase(list, c);
}

template void AnimationSystem::Add<Animator>(std::vector<Animator*>&, Animator*);
template void AnimationSystem::Add<Animation>(std::vector<Animation*>&, Animation*);
template void AnimationSystem::Add<TweenAnimation>(std::vector<TweenAnimation*>&, TweenAnimation*);
template void AnimationSystem::Remove<Animator>(std::vector<Animator*>&, Animator*);
template void AnimationSystem::Remove<Animation>(std::vector<Animation*>&, Animation*);
template void AnimationSystem::Remove<TweenAnimation>(std::vector<TweenAnimation*>&, TweenAnimation*);

void AnimationSystem::Update(World& world) {
    world_ = &world;
    const float dt = world.time().deltaTime;
    const float realDt = world.time().unscaledDeltaTime;

    // Snapshots: a tween's completion list may start, stop or add other animations.
    std::vector<Animator*> animators = animators_;
    for (Animator* a : animators)
        if (std::find(animators_.begin(), animators_.end(), a) != animators_.end() && a->isActiveAndEnabled())
            a->Tick(dt);

    std::vector<Animation*> animations = animations_;
    for (Animation* a : animations)
        if (std::find(animations_.begin(), animations_.end(), a) != animations_.end() && a->isActiveAndEnabled())
            a->Advance(dt);

    std::vector<TweenAnimation*> tweens = tweens_;
    for (TweenAnimation* t : tweens) {
        if (!t->registered_ || !t->isActiveAndEnabled() || !t->isPlaying()) continue;
        t->Advance(t->ignoreTimeScale ? realDt : dt);
    }
}

}  // namespace engine
