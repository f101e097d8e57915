/*
 * Turns the player's input into movement of a character controller, and lets that body push loose
 * rigid bodies. Update settles the vertical speed, then the ground test, then the horizontal
 * speed, and Move hands both speeds to the controller in one call. The steps share
 * _verticalVelocity and Grounded, so their order matters: gravity works with the ground result of
 * the previous frame. BasicRigidBodyPush shares no state with the controller and acts on collider
 * hits alone.
 */
#include "kit/movement/first_person_controller.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/singleton.h"
#include "engine/input/input_system.h"
#include "engine/math/mathf.h"
#include "engine/physics/physics.h"
#include "kit/audio/audio_manager.h"
#include "kit/camera/fps_hand_rotator.h"
#include "kit/movement/player_input.h"
#include "kit/player/hero_player_script.h"

namespace Corvale {

void FirstPersonController::Bind(engine::Binder<FirstPersonController>& b) {
    b.Field("MoveSpeed", &FirstPersonController::MoveSpeed);
    b.Field("SprintSpeed", &FirstPersonController::SprintSpeed);
    b.Field("RotationSpeed", &FirstPersonController::RotationSpeed);
    b.Field("SpeedChangeRate", &FirstPersonController::SpeedChangeRate);
    b.Field("JumpHeight", &FirstPersonController::JumpHeight);
    b.Field("Gravity", &FirstPersonController::Gravity);
    b.Field("JumpTimeout", &FirstPersonController::JumpTimeout);
    b.Field("FallTimeout", &FirstPersonController::FallTimeout);
    b.Field("Grounded", &FirstPersonController::Grounded);
    b.Field("GroundedOffset", &FirstPersonController::GroundedOffset);
    b.Field("GroundedRadius", &FirstPersonController::GroundedRadius);
    b.Field("GroundLayers", &FirstPersonController::GroundLayers);
    b.Field("TopClamp", &FirstPersonController::TopClamp);
    b.Field("BottomClamp", &FirstPersonController::BottomClamp);
    b.Field("Camera", &FirstPersonController::Camera);
    b.Field("animation_Hand", &FirstPersonController::animation_Hand);
    b.Field("audioSourceWalk", &FirstPersonController::audioSourceWalk);
    b.Field("_terminalVelocity", &FirstPersonController::_terminalVelocity);
    b.Field("WalkSoundPeriod", &FirstPersonController::WalkSoundPeriod);
    b.Method("Jump", &FirstPersonController::Jump);
}

void FirstPersonController::Awake() { engine::ClaimSingleton(Instance, this); }

void FirstPersonController::OnEnable() {
    // Switching the object off ends the cooldown routine where it stands; let the next jump come.
    if (!canJump && RunningRoutines() == 0) canJump = true;
}

void FirstPersonController::Start() { _controller = GetComponent<engine::CharacterController>(); }

void FirstPersonController::Update() {
    JumpAndGravity();
    GroundedCheck();
    Move();
}

void FirstPersonController::LateUpdate() { RotationUpdate(); }

void FirstPersonController::JumpAndGravity() {
    if (engine::Input::GetKeyUp(PlayerInput::JumpKey)) Jump();
    // On the ground the fall speed is held near -2 instead of growing, which keeps pressing the
    // body down. A jump's upward speed is positive and passes untouched.
    if (Grounded && _verticalVelocity < 0) _verticalVelocity = -2;
    if (_verticalVelocity < _terminalVelocity) _verticalVelocity += Gravity * engine::Time::deltaTime();
}

void FirstPersonController::Jump() {
    if (!canJump) return;
    // The launch speed that just reaches JumpHeight, the root of 2gh: 1.2 high under -15 gives
    // sqrt(36) = 6 units per second. A positive Gravity would take the root of a negative number.
    _verticalVelocity = std::sqrt(JumpHeight * -2 * Gravity);
    Grounded = false;
    if (AudioManager* audio = AudioManager::Instance.get()) audio->Play_Jump();
    StartRoutine(JumpCooldown());
}

engine::Routine FirstPersonController::JumpCooldown() {
    canJump = false;
    co_await engine::WaitSeconds(1.0);
    canJump = true;
}

void FirstPersonController::GroundedCheck() {
    engine::Vector3 p = transform().position();
    // A negative offset lifts the centre: with -0.14 and radius 0.5 the sphere reaches 0.36 below
    // the body's position.
    engine::Vector3 centre{p.x, p.y - GroundedOffset, p.z};
    Grounded = false;
    for (engine::Collider* c :
         engine::Physics::OverlapSphere(centre, GroundedRadius, GroundLayers, engine::QueryTriggerInteraction::Ignore)) {
        // The body's own capsule (and whatever it holds) is not ground.
        if (c->transform().IsChildOf(transform())) continue;
        Grounded = true;
        break;
    }
}

void FirstPersonController::Move() {
    _input = {engine::Input::GetAxisRaw(PlayerInput::MoveX), engine::Input::GetAxisRaw(PlayerInput::MoveY)};
    const bool idle = _input.SqrMagnitude() < 1e-10f;
    float target = idle ? 0 : MoveSpeed;
    const float now = engine::Time::time();

    if (engine::Input::GetKey(PlayerInput::SprintKey)) {
        HeroPlayerScript* player = HeroPlayerScript::Instance.get();
        // Stamina 5 is the last whole value that still pays for a run; it drops to 4 and the
        // sprint ends. Full hands hold the target at MoveSpeed, yet isRunning is set and stamina
        // is spent all the same.
        if (player && player->Stamina > 4) {
            FPSHandRotator* hands = FPSHandRotator::Instance.get();
            const bool freeHands = !hands || hands->Current_HandType == Hand_Type::Free;
            if (freeHands && !player->isHoldingBox) target = SprintSpeed;
            isRunning = true;
            if (now > lastStaminaSpendTime + 0.1f) {
                lastStaminaSpendTime = now;
                player->Stamina -= 1;
            }
        } else {
            isRunning = false;
            AudioManager* audio = AudioManager::Instance.get();
            if (audio && audio->audioSource && !audio->audioSource->isPlaying()) audio->Play_Audio_Breathing();
        }
    }
    if (engine::Input::GetKeyUp(PlayerInput::SprintKey)) isRunning = false;

    // Closes a share of the gap each frame: at 0.02 s and rate 10 it is a fifth, so from 0 towards
    // 4 the speed goes 0.8, then 1.44. The clamp keeps a long frame from overshooting the target.
    _speed += (target - _speed) * engine::Mathf::Clamp01(engine::Time::deltaTime() * SpeedChangeRate);
    _speed = static_cast<float>(std::nearbyint(_speed * 1000.0f) / 1000.0);

    engine::Vector3 direction{};
    if (idle) {
        if (engine::Animation* anim = animation_Hand.get(); anim && anim->isPlaying()) anim->Stop();
    } else {
        direction = transform().right() * _input.x + transform().forward() * _input.y;
        Play_Player_Walk();
    }
    // Unit length keeps a diagonal from being faster than a straight line; it also means a
    // half-pushed stick walks at full speed.
    direction = direction.Magnitude() > 1e-5f ? direction.Normalized() : engine::Vector3{};

    engine::CharacterController* body = _controller.get();
    // With the controller off only the displacement is left out; speed, stamina and step sounds
    // were already brought up to date above.
    if (!body || !body->isActiveAndEnabled()) return;
    const float dt = engine::Time::deltaTime();
    body->Move(direction * (_speed * dt) + engine::Vector3{0, _verticalVelocity * dt, 0});
}

void FirstPersonController::Play_Player_Walk() {
    const float now = engine::Time::time();
    if (now <= LastTimeWalkSound + WalkSoundPeriod) return;
    if (engine::AudioSource* walk = audioSourceWalk.get()) {
        walk->pitch = engine::Random::Range(1.0f, 1.5f);
        walk->Play();
    }
    LastTimeWalkSound = now;
    if (engine::Animation* anim = animation_Hand.get(); anim && !anim->isPlaying()) anim->Play();
    // The next gap is drawn anew after each step, shorter while running, so the steps do not fall
    // into a fixed beat.
    WalkSoundPeriod = isRunning ? engine::Random::Range(0.25f, 0.5f) : engine::Random::Range(0.4f, 0.75f);
}

void FirstPersonController::RotationUpdate() {
    engine::GameObject* cam = Camera.get();
    if (!cam) return;
    engine::Transform& look = cam->transform();
    // Read before the body turns, because a camera inside the body turns with it. With the body at
    // yaw 10 and the camera at 40, the body's turn of 30 would carry the camera to 70; putting the
    // saved rotation back keeps it at 40.
    const engine::Quaternion lookRotation = look.rotation();
    const engine::Vector3 own = transform().eulerAngles();
    transform().SetEulerAngles({own.x, lookRotation.EulerAngles().y, own.z});
    if (look.IsChildOf(transform()) && &look != &transform()) look.SetRotation(lookRotation);
}

// ---- pushing ----

void BasicRigidBodyPush::Bind(engine::Binder<BasicRigidBodyPush>& b) {
    b.Field("pushLayers", &BasicRigidBodyPush::pushLayers);
    b.Field("canPush", &BasicRigidBodyPush::canPush);
    b.Field("strength", &BasicRigidBodyPush::strength);
}

void BasicRigidBodyPush::OnControllerColliderHit(const engine::ControllerColliderHit& hit) {
    if (!canPush) return;
    engine::Rigidbody* body = hit.rigidbody();
    if (!body || body->isKinematic()) return;
    if (!pushLayers.Contains(body->gameObject().layer())) return;
    // Stepping down onto the object does not shove it. The move's direction always carries the
    // push that holds the body to the ground, so a touch counts as stepping down only when it is
    // from above (the surface faces up), not when the body walks into the object's side.
    if (hit.moveDirection.y < -0.3f && hit.normal.y > 0.7f) return;
    // The vertical part is dropped, so the shove is level. As an impulse it moves a heavy body
    // less than a light one.
    body->AddForce(engine::Vector3{hit.moveDirection.x, 0, hit.moveDirection.z} * strength, engine::ForceMode::Impulse);
}

}  // namespace Corvale
