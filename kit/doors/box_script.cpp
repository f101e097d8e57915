#include "kit/doors/box_script.h"

#include "engine/physics/physics.h"
#include "kit/audio/audio_manager.h"
#include "kit/player/hero_player_script.h"
#include "kit/player/player_rig.h"

namespace Corvale {

void BoxScript::Bind(engine::Binder<BoxScript>& b) {
    b.Field("isHolding", &BoxScript::isHolding);
    b.Field("rigidbody", &BoxScript::rigidbody);
    b.Field("initialSize", &BoxScript::initialSize);
    b.Method("Interact", &BoxScript::Interact);
}

void BoxScript::Awake() {
    if (!rigidbody) rigidbody = GetComponent<engine::Rigidbody>();
    initialSize = transform().localScale();
}

void BoxScript::Interact() {
    HeroPlayerScript* player = HeroPlayerScript::Instance.get();
    engine::Rigidbody* body = rigidbody.get();
    auto* shape = GetComponent<engine::BoxCollider>();
    if (isHolding) {
        if (!player || !player->isHoldingBox) return;
        isHolding = false;
        transform().SetLocalPosition(ThrowFrom);
        transform().SetLocalScale(initialSize);
        player->isHoldingBox = false;
        if (body) {
            body->SetIsKinematic(false);
            body->SetUseGravity(true);
        }
        if (shape) shape->SetEnabled(true);
        player->RemovingBox();
        if (body) body->AddForce((transform().forward() + transform().up()) * ThrowImpulse, engine::ForceMode::Impulse);
        transform().SetParent(nullptr, true);
    } else {
        if (player && player->isHoldingBox) return;
        isHolding = true;
        transform().SetLocalScale(initialSize * CarriedScale);
        if (player) player->isHoldingBox = true;
        if (body) {
            body->SetIsKinematic(true);
            body->SetUseGravity(false);
        }
        transform().SetParent(PlayerRig::LookTransform(), true);
        if (shape) shape->SetEnabled(false);
        transform().SetLocalRotation(engine::Quaternion::identity());
        transform().SetLocalPosition(CarryOffset);
        PlayerRig::SwitchHand(Hand_Type::Free);
    }
    if (AudioManager* audio = AudioManager::Instance.get()) audio->Play_Item_Grab();
}

}  // namespace Corvale
