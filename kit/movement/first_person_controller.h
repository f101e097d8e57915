#pragma once
// The player's body: walks and sprints with the stick, jumps, falls under gravity and turns to
// face where the look camera points. Moves through the character controller on the same object.
// Other components switch it off to freeze the player; while off it does nothing and keeps its
// speeds and jump cooldown as they were.
//
// Each frame: JumpAndGravity, then GroundedCheck, then Move; after the frame's updates the body
// takes the camera's yaw (RotationUpdate).
//
// Input: axes "Horizontal" / "Vertical" (read raw, so letting go of a key or the stick stops the
// body at once instead of drifting on a decaying axis), Space (jump on release) and Left Shift
// (sprint while held) - on-screen buttons stand for those keys.
//
// Sprinting needs HeroPlayerScript's stamina above 4 and spends 1 every 0.1 s; the sprint speed
// applies only with empty hands (FPSHandRotator) and no box carried. Without a HeroPlayerScript
// there is no stamina to run on.
//
// Lifecycle:
//   Awake   takes the class-wide Instance slot (every instance does).
//   Start   fetches the character controller on the own object.
//   Update  the three steps above; LateUpdate turns the body.
#include "engine/anim/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/registry.h"
#include "engine/math/math.h"
#include "engine/physics/character_controller.h"

namespace Corvale {

class FirstPersonController : public engine::Component {
public:
    static inline engine::Ref<FirstPersonController> Instance;
    static void Bind(engine::Binder<FirstPersonController>& b);

    // ---- tuning (scene) ----
    float MoveSpeed = 4;
    float SprintSpeed = 6;
    float RotationSpeed = 1;   // declared for scenes; nothing reads it
    float SpeedChangeRate = 10;
    float JumpHeight = 1.2f;
    float Gravity = -15;
    float JumpTimeout = 0.1f;  // declared for scenes; nothing reads it
    float FallTimeout = 0.15f; // declared for scenes; nothing reads it
    bool Grounded = true;
    float GroundedOffset = -0.14f;  // ground sphere centre this far below the body (negative: above)
    float GroundedRadius = 0.5f;
    engine::LayerMask GroundLayers{1};  // "Default" unless the scene names others
    float TopClamp = 90;      // declared for scenes; nothing reads it
    float BottomClamp = -90;  // declared for scenes; nothing reads it

    // ---- references (scene) ----
    engine::Ref<engine::GameObject> Camera;         // the look camera, whose yaw the body copies
    engine::Ref<engine::Animation> animation_Hand;  // the hands' walking bob
    engine::Ref<engine::AudioSource> audioSourceWalk;

    // ---- state ----
    float _speed = 0;
    float _verticalVelocity = 0;
    float _terminalVelocity = 53;
    engine::Ref<engine::CharacterController> _controller;
    bool canJump = true;
    float LastTimeWalkSound = 0;
    float WalkSoundPeriod = 0.5f;
    engine::Vector2 _input{};
    float lastStaminaSpendTime = 0;
    bool isRunning = false;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // Starts a jump unless the cooldown runs; the ground is not consulted.
    void Jump();
    void JumpAndGravity();
    void GroundedCheck();
    void Move();
    // Turns the body to the camera's world yaw, keeping its own pitch and roll. A camera inside
    // the body keeps its world rotation (the look step already placed it for this frame).
    void RotationUpdate();

private:
    engine::Routine JumpCooldown();
    void Play_Player_Walk();
};

// Lets the walking body shove loose rigid bodies it runs into (when canPush is set).
class BasicRigidBodyPush : public engine::Component, public engine::IControllerHitListener {
public:
    static void Bind(engine::Binder<BasicRigidBodyPush>& b);

    engine::LayerMask pushLayers;
    bool canPush = false;
    float strength = 1.1f;

    void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override;
};

}  // namespace Corvale
