/*
 * Moves a box between lying, carried and flying. Interact toggles on isHolding, which has to agree
 * with the player's isHoldingBox; a throw starts WatchLanding, which waits for rest and hands over
 * to KeepInReach. Awake must run first, as pick-up, throw and return work from the scale and pose
 * it records.
 */
#include "kit/doors/box_script.h"

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "kit/audio/audio_manager.h"
#include "kit/items/reach.h"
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
    homePosition_ = transform().position();
    homeRotation_ = transform().rotation();
}

// A held, inactive or dying box is left alone, so one that a bin has just destroyed is not moved
// back. Clearing both velocities keeps a returned box from carrying on with its old motion.
bool BoxScript::KeepInReach() {
    if (isHolding || !gameObject().activeInHierarchy() || gameObject().IsDestroyPending()) return false;
    if (!Reach::CanTell(world())) return false;  // no floor plan: nothing to judge by
    if (Reach::FindStandingSpot(gameObject(), Reach::PlayerAim())) return false;
    engine::Log::Info(gameObject().Path() + " came to rest out of a player's reach; put back where it lay");
    transform().SetPositionAndRotation(homePosition_, homeRotation_);
    if (engine::Rigidbody* body = rigidbody.get(); body && !body->isKinematic()) {
        body->SetVelocity({});
        body->SetAngularVelocity({});
    }
    return true;
}

engine::Routine BoxScript::WatchLanding() {
    // At rest: two looks in a row with the body asleep or barely moving (one could catch it at
    // the top of a bounce).
    int still = 0;
    // At 0.25 s a look, the 6 s limit allows 24 looks; the soonest end is 0.5 s, after two still
    // ones. A squared speed below 0.01 means slower than 0.1 units per second.
    for (float waited = 0; waited < LongestFlight && still < 2; waited += RestCheckPeriod) {
        co_await engine::WaitSeconds(RestCheckPeriod);
        if (isHolding) co_return;  // caught again
        const engine::Rigidbody* body = rigidbody.get();
        const bool resting = !body || body->IsSleeping() || body->velocity().SqrMagnitude() < 0.01f;
        still = resting ? still + 1 : 0;
    }
    KeepInReach();
}

void BoxScript::Interact() {
    HeroPlayerScript* player = HeroPlayerScript::Instance.get();
    engine::Rigidbody* body = rigidbody.get();
    auto* shape = GetComponent<engine::BoxCollider>();
    if (isHolding) {
        if (!player || !player->isHoldingBox) return;
        isHolding = false;
        // The box is still a child of the look transform here, so ThrowFrom is measured from the
        // view and the impulse below follows the view's forward. Detaching waits until both are
        // used.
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
        // Ends an older watch first: a box caught and thrown again between two looks would
        // otherwise have two running.
        StopAllRoutines();
        StartRoutine(WatchLanding());
    } else {
        if (player && player->isHoldingBox) return;
        isHolding = true;
        // Scaled from initialSize, not from the current scale, so repeated pick-ups do not shrink
        // the box further.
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
