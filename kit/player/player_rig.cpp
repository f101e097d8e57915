/*
 * Reaches the hands and the look camera through their class-wide Instance slots, looked up afresh
 * on each call, so nothing here holds a pointer between calls.
 */
#include "kit/player/player_rig.h"

#include "engine/render/camera.h"
#include "kit/camera/camera_script.h"
#include "kit/camera/fps_hand_rotator.h"

namespace Corvale::PlayerRig {

Hand_Type CurrentHand() {
    FPSHandRotator* hands = FPSHandRotator::Instance.get();
    return hands ? hands->Current_HandType : Hand_Type::Free;
}

void SwitchHand(Hand_Type hand) {
    if (FPSHandRotator* hands = FPSHandRotator::Instance.get()) hands->Switch_Hand(hand);
}

void AnimateHand(InteractionType type) {
    if (FPSHandRotator* hands = FPSHandRotator::Instance.get()) hands->AnimateHand(type);
}

// Assigns rather than adds: a shake of 2 followed at once by one of 1 leaves 1.
void Shake(float impulse) {
    if (CameraScript* look = CameraScript::Instance.get()) look->fCamShakeImpulse = impulse;
}

void SetLookEnabled(bool on) {
    if (CameraScript* look = CameraScript::Instance.get()) look->SetEnabled(on);
}

// Null when there is neither a look camera nor a main camera, so callers check before use.
engine::Transform* LookTransform() {
    if (CameraScript* look = CameraScript::Instance.get()) return &look->transform();
    engine::Camera* main = engine::Camera::main();
    return main ? &main->transform() : nullptr;
}

}  // namespace Corvale::PlayerRig
