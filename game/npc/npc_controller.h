#pragma once
// A passenger: released by the spawner, it stands a moment, takes the first free seat from the
// seat checker, walks there on the navigation mesh and sits down (a child of the seat's anchor);
// served, it holds a glass in its hand and drinks.
//
// Switching the passenger on starts its behaviour sequence; switching it off ends it and, if the
// passenger is sitting on its seat at that moment, frees the seat (switched off anywhere else,
// the seat stays taken).
//
// Lifecycle:
//   Awake      fills agent and animator from the own object when the scene left them empty.
//   OnEnable   starts the behaviour sequence (every time the passenger is switched on).
//   OnDisable  frees the seat it sits on, isActive = false, ends the sequence.
//
// Body: a passenger's capsule collider is its standing body, a trigger (ray casts find it, the
// player's character controller walks through it; the navigation crowd keeps walking passengers
// out of the player's way). Sitting down reshapes it to the seated body (seatedColliderCenter,
// seatedColliderHeight, in the passenger's own space, whose origin is then the seat anchor), a
// solid one, so that the crosshair reaches the bins and lights above the seat; switching the
// passenger off gives it back its standing shape.
//
// Animator parameters: "Idle" (bool), "Walking" (bool), "Sit" (trigger), "Drink" (trigger).
// The object carries the tag "NPC"; a glass in the hand carries "Glass".
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "game/npc/seat.h"

class NPC_Controller : public engine::Component {
public:
    static void Bind(engine::Binder<NPC_Controller>& b);

    // Where the passenger is in its sequence (not data: worked out as it goes).
    enum class Phase { Off, Idle, Walking, Seated };

    // ---- fields (scene) ----
    float spawnIdleTime = 2.0f;         // seconds standing after release
    float seatApproachDistance = 0.3f;  // remaining path at which the seat counts as reached
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Animator> animator;
    engine::Ref<Seat> targetSeat;
    engine::Ref<engine::ParticleSystem> drinkParticle;  // may be empty
    engine::Ref<engine::AudioSource> drinkSound;        // may be empty
    engine::Ref<engine::AudioSource> lerpSound;         // may be empty; while a glass flies here
    bool isActive = false;              // from the start of the sequence until switched off
    engine::TransformRef handAnchor;    // a served glass is a child of it
    // The capsule while seated: from the cushion (the anchor) to the top of the head.
    engine::Vector3 seatedColliderCenter{0, 0.45f, 0};
    float seatedColliderHeight = 0.9f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // ---- operations ----
    engine::Transform* GetHandPosition() const { return handAnchor.get(); }
    // True when a direct child of the hand anchor is tagged "Glass".
    bool HasGlassInHand() const;
    void PlayDrinkAnim();
    void PlayDrinkFeedback();
    // Restarts the flying-glass sound from the beginning.
    void PlayLerpingSound();

    // Sends the passenger back to the pool for the next flight: any glass leaves its hand, a
    // passenger walking to or sitting on a seat is put on the seat's anchor and switched off
    // there (which frees the seat), the seat is forgotten and the animator goes back to standing.
    void ReturnToPool();

    Phase phase() const { return phase_; }

private:
    engine::Routine BehaviourSequence();
    bool ReachedSeat() const;
    void HandleSeatReached();
    // The collider's seated or standing shape (nothing without a capsule collider).
    void ShapeBody(bool seated);

    Phase phase_ = Phase::Off;
    bool seatHeld_ = false;  // targetSeat is marked occupied on this passenger's account
    engine::Layer restLayer_;     // the layer before any serve moved it (restored for the next flight)
    engine::Ref<engine::CapsuleCollider> body_;  // the own capsule, if any
    engine::Vector3 standingCenter_{};
    float standingHeight_ = 0;
};
