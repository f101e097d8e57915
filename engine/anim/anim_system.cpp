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

    // Snapshots: a tween's completion list, or a clip that switches objects on and off, may
    // start, stop or add other animations. Each one's own flag says whether it is still in the
    // system (its memory stays until the frame ends).
    animatorsNow_.assign(animators_.begin(), animators_.end());
    for (Animator* a : animatorsNow_)
        if (a->inSystem_ && a->isActiveAndEnabled()) a->Tick(dt);

    animationsNow_.assign(animations_.begin(), animations_.end());
    for (Animation* a : animationsNow_)
        if (a->inSystem_ && a->isActiveAndEnabled()) a->Advance(dt);

    tweensNow_.assign(tweens_.begin(), tweens_.end());
    for (TweenAnimation* t : tweensNow_) {
        if (!t->registered_ || !t->isActiveAndEnabled() || !t->isPlaying()) continue;
        t->Advance(t->ignoreTimeScale ? realDt : dt);
    }
}

}  // namespace engine
