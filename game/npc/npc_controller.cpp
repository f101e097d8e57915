/*
 * Runs one reusable passenger from spawn to seat and back to the pool. Enabling it starts a
 * routine that idles, asks for a seat, walks there, sits down and tells the boarding manager.
 * Disabling it stops that routine and frees the seat if the passenger is exactly on the anchor.
 * ReturnToPool relies on this by placing an active passenger on its anchor before switching it
 * off. The seatHeld_ flag records whether a seat is still owed back.
 */
#include "game/npc/npc_controller.h"

#include <vector>

#include "engine/core/checks.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/flight/boarding_manager.h"
#include "game/npc/seats_checker.h"

void NPC_Controller::Bind(engine::Binder<NPC_Controller>& b) {
    b.Field("spawnIdleTime", &NPC_Controller::spawnIdleTime);
    b.Field("seatApproachDistance", &NPC_Controller::seatApproachDistance);
    b.Field("agent", &NPC_Controller::agent);
    b.Field("animator", &NPC_Controller::animator);
    b.Field("targetSeat", &NPC_Controller::targetSeat);
    b.Field("drinkParticle", &NPC_Controller::drinkParticle);
    b.Field("drinkSound", &NPC_Controller::drinkSound);
    b.Field("lerpSound", &NPC_Controller::lerpSound);
    b.Field("isActive", &NPC_Controller::isActive);
    b.Field("handAnchor", &NPC_Controller::handAnchor);
    b.Field("seatedColliderCenter", &NPC_Controller::seatedColliderCenter);
    b.Field("seatedColliderHeight", &NPC_Controller::seatedColliderHeight);
    b.Method("GetHandPosition", &NPC_Controller::GetHandPosition);
    b.Method("HasGlassInHand", &NPC_Controller::HasGlassInHand);
    b.Method("PlayDrinkAnim", &NPC_Controller::PlayDrinkAnim);
    b.Method("PlayDrinkFeedback", &NPC_Controller::PlayDrinkFeedback);
    b.Method("PlayLerpingSound", &NPC_Controller::PlayLerpingSound);
    b.Method("ReturnToPool", &NPC_Controller::ReturnToPool);
}

void NPC_Controller::Awake() {
    if (!agent) agent = GetComponent<engine::NavMeshAgent>();
    if (!animator) animator = GetComponent<engine::Animator>();
    // The layer and the standing capsule are recorded before anything here changes them;
    // ReturnToPool and ShapeBody restore from these values.
    restLayer_ = gameObject().layer();
    body_ = GetComponent<engine::CapsuleCollider>();
    if (engine::CapsuleCollider* body = body_.get()) {
        standingCenter_ = body->center();
        standingHeight_ = body->height();
    }
}

void NPC_Controller::OnEnable() {
    ShapeBody(false);
    StartRoutine(BehaviourSequence());
}

void NPC_Controller::ShapeBody(bool seated) {
    engine::CapsuleCollider* body = body_.get();
    if (!body) return;
    body->SetCenter(seated ? seatedColliderCenter : standingCenter_);
    body->SetHeight(seated ? seatedColliderHeight : standingHeight_);
    // On its feet the body is a trigger: the crosshair still finds it, but the player's body
    // walks on where a passenger stands (the crowd keeps its passengers out of the player's
    // way, so a queue it cannot step out of never traps the player).
    body->SetIsTrigger(!seated);
}

void NPC_Controller::OnDisable() {
    // Only a passenger that is really sitting on its seat gives the seat back; one switched off
    // on the way there leaves it taken.
    if (targetSeat && targetSeat->isOccupied && targetSeat->seatAnchor) {
        engine::Vector3 offset = transform().position() - targetSeat->seatAnchor->position();
        // The limit is on the squared distance, so it means about 0.00001 units: enough for
        // rounding, not for a passenger merely close by. An offset of 0.001 squares to 0.000001
        // and leaves the seat taken.
        if (offset.SqrMagnitude() < 1e-10f) {
            targetSeat->isOccupied = false;
            // Cleared along with the seat so a later ReturnToPool does not free it a second time,
            // when another passenger may already have it.
            seatHeld_ = false;
        }
    }
    isActive = false;
    phase_ = Phase::Off;
    ShapeBody(false);
    StopAllRoutines();
}

engine::Routine NPC_Controller::BehaviourSequence() {
    isActive = true;
    phase_ = Phase::Idle;
    if (animator) animator->SetBool("Idle", true);
    // The agent stays off while idling, so it does not steer the passenger before there is a
    // destination.
    if (agent) agent->SetEnabled(false);
    co_await engine::WaitSeconds(spawnIdleTime);

    targetSeat = SeatsChecker::Instance ? SeatsChecker::Instance->GetAvailableSeat() : nullptr;
    // With no seat the passenger switches itself off, which runs OnDisable. seatHeld_ is not set
    // by this run, as no seat was taken.
    if (!engine::Require(targetSeat, *this, engine::LogLevel::Warning, "No available seats found for NPC")) {
        gameObject().SetActive(false);
        co_return;
    }
    // From here the seat has to be given back even if the passenger never arrives; ReturnToPool
    // checks this flag for that case.
    seatHeld_ = true;

    if (animator) {
        animator->SetBool("Idle", false);
        animator->SetBool("Walking", true);
    }
    phase_ = Phase::Walking;
    // The destination is taken once: a seat anchor that moves later is not followed.
    if (agent) {
        agent->SetEnabled(true);
        agent->isStopped = false;
        agent->SetDestination(targetSeat->seatAnchor->position());
    }
    co_await engine::WaitUntil([this] { return ReachedSeat(); });
    HandleSeatReached();
}

// Polled by the walking wait. A path still being computed does not count as arrival, because its
// remaining distance says nothing yet about the way to the seat.
bool NPC_Controller::ReachedSeat() const {
    return agent && agent->isActiveAndEnabled() && !agent->pathPending() &&
           agent->remainingDistance() <= seatApproachDistance;
}

void NPC_Controller::HandleSeatReached() {
    if (!isActive) return;
    if (!targetSeat || !targetSeat->seatAnchor) {
        engine::ErrorFrom(*this, "Invalid seat assignment");
        gameObject().SetActive(false);
        return;
    }
    if (animator) {
        animator->SetBool("Walking", false);
        animator->SetTrigger("Sit");
    }
    // Switched off before the move below, so the agent does not pull the body away from the
    // anchor.
    if (agent) agent->SetEnabled(false);
    // Exactly on the anchor, so that switching off here frees the seat.
    transform().SetParent(targetSeat->seatAnchor.get(), true);
    transform().SetLocalPositionAndRotation(engine::Vector3{}, engine::Quaternion::identity());
    ShapeBody(true);
    phase_ = Phase::Seated;
    // Comes last, so the boarding manager is told about a passenger that is already in place,
    // shaped for sitting and in the Seated phase.
    if (BoardingManager::Instance) BoardingManager::Instance->NotifyNPCSeated(this);
}

// A glass already marked for destruction can still be a child of the hand until it is really
// removed, so it is not counted as held.
bool NPC_Controller::HasGlassInHand() const {
    engine::Transform* hand = handAnchor.get();
    if (!hand) return false;
    for (engine::Transform* child : hand->children())
        if (!child->gameObject().IsDestroyPending() && child->gameObject().CompareTag("Glass")) return true;
    return false;
}

void NPC_Controller::PlayDrinkAnim() {
    if (animator) animator->SetTrigger("Drink");
}

void NPC_Controller::PlayDrinkFeedback() {
    if (drinkParticle) drinkParticle->Play();
    if (drinkSound) drinkSound->Play();
}

void NPC_Controller::PlayLerpingSound() {
    if (lerpSound) lerpSound->Play();
}

// Makes the passenger ready for reuse: held glasses go, the seat is freed, then the object is
// switched off and its layer and animator are reset. It also works on a passenger that is already
// inactive.
void NPC_Controller::ReturnToPool() {
    if (engine::Transform* hand = handAnchor.get()) {
        // Walks a copy of the list, so removing a glass cannot disturb the loop.
        std::vector<engine::Transform*> held = hand->children();
        for (engine::Transform* child : held)
            if (child->gameObject().CompareTag("Glass")) world().Destroy(&child->gameObject());
    }
    // Skipped when OnDisable has already given the seat back, since the seat may belong to someone
    // else by now.
    if (seatHeld_ && targetSeat && targetSeat->seatAnchor) {
        if (gameObject().activeSelf()) {
            // Leave from the seat itself, which is what frees it.
            if (agent) agent->SetEnabled(false);
            transform().SetParent(targetSeat->seatAnchor.get(), true);
            // A zero local position puts the body on the anchor, so the distance test in OnDisable
            // passes and frees the seat even if the passenger was still walking.
            transform().SetLocalPositionAndRotation(engine::Vector3{}, engine::Quaternion::identity());
        } else {
            // Switched off earlier on its way to the seat: the seat is still held for it.
            targetSeat->isOccupied = false;
        }
    }
    // Must run before targetSeat is cleared: OnDisable needs it to find the seat to free.
    gameObject().SetActive(false);
    seatHeld_ = false;
    targetSeat = nullptr;
    gameObject().SetLayer(restLayer_);
    if (animator) {
        animator->SetBool("Idle", false);
        animator->SetBool("Walking", false);
        // A trigger set but not yet used would otherwise carry over and make the next passenger
        // sit or drink too early.
        animator->ResetTrigger("Sit");
        animator->ResetTrigger("Drink");
        // Goes back to the starting pose: the controller's default state, or its first state when
        // no default is named. A controller without states is left alone.
        if (const engine::AnimatorController* c = animator->controller.get(); c && !c->states.empty())
            animator->Play(c->defaultState.empty() ? c->states.front().name : c->defaultState);
    }
}
