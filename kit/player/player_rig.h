#pragma once
// What the player's interaction needs of the hands and the look camera: the tool in hand, the
// tool's work animation, the damage shake and the look switch. Each call is a no-op (Free for
// the hand) when the scene has no hands or camera.
#include "kit/camera/hand_type.h"
#include "kit/items/interaction_type.h"

namespace engine {
class Transform;
}

namespace Corvale::PlayerRig {

Hand_Type CurrentHand();
void SwitchHand(Hand_Type hand);
void AnimateHand(InteractionType type);
void Shake(float impulse);
void SetLookEnabled(bool on);
// The look camera's transform (the carry parent of boxes); the main camera's without one.
engine::Transform* LookTransform();

}  // namespace Corvale::PlayerRig
