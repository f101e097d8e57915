/*
 * Swings a door and its neighbour open or shut, asking for a key while locked. TryToOpen is the
 * one place that decides: it drops tries that come too soon, checks the key, then flips isOpened
 * and has PlayClip run the clip forwards or backwards. An unlocking try does not swing the door
 * itself but starts OpenTheDoor, which comes back to TryToOpen after a delay. LastTimeTry ties
 * these together, so it must be stamped before any neighbour is called.
 */
#include "kit/doors/door_script.h"

#include <algorithm>

#include "engine/anim/animation.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "kit/audio/audio_manager.h"
#include "kit/player/hero_player_script.h"

namespace Corvale {

void DoorScript::Bind(engine::Binder<DoorScript>& b) {
    b.Field("isLocked", &DoorScript::isLocked);
    b.Field("isOpened", &DoorScript::isOpened);
    b.Field("KeyID_ToOpen", &DoorScript::KeyID_ToOpen);
    b.Field("animation", &DoorScript::animation);
    b.Field("leftDoor", &DoorScript::leftDoor);
    b.Field("LastTimeTry", &DoorScript::LastTimeTry);
    b.Method("TryToOpen", &DoorScript::TryToOpen);
    b.Method("UnlockAndOpen", &DoorScript::UnlockAndOpen);
}

void DoorScript::Start() {
    if (!animation) animation = GetComponent<engine::Animation>();
}

// Gives the first other door in the order of the physics query, which need not be the nearest;
// null when there is none.
DoorScript* DoorScript::FindNeighbour() const {
    for (engine::Collider* c : engine::Physics::OverlapSphere(transform().position(), NeighbourRadius)) {
        DoorScript* door = c->gameObject().GetComponent<DoorScript>();
        if (door && &door->transform() != &transform()) return door;
    }
    return nullptr;
}

void DoorScript::TryToOpen() {
    const float now = engine::Time::time();
    if (!(now > LastTimeTry + RepeatGuard)) return;
    LastTimeTry = now;
    AudioManager* audio = AudioManager::Instance.get();

    if (isLocked) {
        HeroPlayerScript* player = HeroPlayerScript::Instance.get();
        const bool hasKey = player && std::find(player->Keys_Grabbed.begin(), player->Keys_Grabbed.end(),
                                                KeyID_ToOpen) != player->Keys_Grabbed.end();
        if (!hasKey) {
            if (audio) audio->Play_Door_TryOpen();
            return;
        }
        isLocked = false;
        if (audio) audio->Play_Door_UnLock();
        if (DoorScript* neighbour = FindNeighbour()) {
            neighbour->isLocked = false;
            neighbour->StartRoutine(neighbour->OpenTheDoor());
        }
        StartRoutine(OpenTheDoor());
        return;
    }

    if (DoorScript* neighbour = FindNeighbour()) neighbour->TryToOpen();
    if (isOpened) {
        isOpened = false;
        if (audio) audio->Play_Door_Close();
        PlayClip(false);
    } else {
        PlayClip(true);
        isOpened = true;
        if (audio) audio->Play_Door_Wooden_Open();
    }
}

void DoorScript::PlayClip(bool forwards) {
    engine::Animation* anim = animation.get();
    if (!anim) return;
    const char* clip = leftDoor ? LeftClip : RightClip;
    if (engine::AnimationState* state = anim->State(clip)) {
        // Closing plays the same clip from its end at speed -1: a 2 s clip runs from 2 back to 0.
        state->time = forwards ? 0.0f : state->length();
        state->speed = forwards ? 1.0f : -1.0f;
    }
    anim->Play(clip);
}

void DoorScript::UnlockAndOpen() {
    isLocked = false;
    StartRoutine(OpenTheDoor());
}

engine::Routine DoorScript::OpenTheDoor() {
    // Without this step back the delayed try would fail the guard: stamped at 10, it becomes 9, so
    // the try at 10.5 passes 10.5 > 10.
    LastTimeTry -= RepeatGuard;
    co_await engine::WaitSeconds(OpenDelay);
    TryToOpen();
}

}  // namespace Corvale
