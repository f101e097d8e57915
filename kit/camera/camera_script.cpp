/*
 * Turns look input into a smoothed, roll-free world rotation once per frame, and lays a decaying
 * random shake over the main camera's local position. Input adds to h and v, newRotation is the
 * goal built from them, and smoothRotation trails behind it. After Initialize these angles drive
 * the view, and the transform is only written from them. The shake step runs after the rotation in
 * the same LateUpdate; its first step records the rest position that EndShake puts back.
 */
#include "kit/camera/camera_script.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/singleton.h"
#include "engine/input/input_system.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/store/store.h"
#include "kit/movement/player_input.h"

namespace Corvale {

namespace {
// Euler angles come back as 0..360; a camera pitched a little up (350) is -10 to the clamps.
float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }
}  // namespace

void CameraScript::Bind(engine::Binder<CameraScript>& b) {
    b.Field("horizontalRotationSpeed", &CameraScript::horizontalRotationSpeed);
    b.Field("verticalRotationSpeed", &CameraScript::verticalRotationSpeed);
    b.Field("rotationDampening", &CameraScript::rotationDampening);
    b.Field("minVerticalAngle", &CameraScript::minVerticalAngle);
    b.Field("maxVerticalAngle", &CameraScript::maxVerticalAngle);
    b.Field("distanceSpeed", &CameraScript::distanceSpeed);
    b.Field("collisionOffset", &CameraScript::collisionOffset);
    b.Field("height", &CameraScript::height);
    b.Field("useRMBToAim", &CameraScript::useRMBToAim);
    b.Field("newPosition", &CameraScript::newPosition);
    b.Field("fCamShakeImpulse", &CameraScript::fCamShakeImpulse);
    b.Field("viewTarget", &CameraScript::viewTarget);
    b.Method("Initialize", &CameraScript::Initialize);
    b.Method("ReAssign", &CameraScript::ReAssign);
    b.Method("CameraReset", &CameraScript::CameraReset);
    b.Method("shakeCamera", &CameraScript::shakeCamera);
}

void CameraScript::Awake() { engine::ClaimSingleton(Instance, this); }

void CameraScript::Start() {
    Initialize();
    t = viewTarget;
    if (engine::Camera* main = engine::Camera::main()) firstPosition = main->transform().localPosition();
}

// Has to run before the first look step, or the view would jump to h = v = 0. Signed matters for
// the pitch limits: a start pitch of 350 would be clamped to 60 and snap the view down, while -10
// is kept as it is. Giving both rotations the same value leaves the smoothing nothing to catch up
// with at first.
void CameraScript::Initialize() {
    cameraTransform = &transform();
    camera = GetComponent<engine::Camera>();
    const engine::Quaternion now = transform().rotation();
    const engine::Vector3 angles = now.EulerAngles();
    h = Signed(angles.y);
    v = Signed(angles.x);
    newRotation = smoothRotation = engine::Quaternion::Euler(v, h, 0);
}

void CameraScript::LateUpdate() {
    const float s = engine::CurrentStore().GetFloat(SensitivityKey, 1.0f);
    h += engine::Input::GetAxis(PlayerInput::LookX) * horizontalRotationSpeed * s;
    // A yaw of 370 becomes 10, the same heading, so turning round and round does not run into the
    // clamp.
    h = ClampAngle(h, -360, 360);
    v -= engine::Input::GetAxis(PlayerInput::LookY) * verticalRotationSpeed * s;
    v = ClampAngle(v, minVerticalAngle, maxVerticalAngle);

    newRotation = engine::Quaternion::Euler(v, h, 0);
    // A larger rotationDampening gives a smaller fraction and a slower turn: at 1 the speed is 100
    // and about 0.08 of the remaining angle is covered.
    smoothRotation = engine::Quaternion::Slerp(smoothRotation, newRotation, TimeSignature(100 / rotationDampening));
    // Interpolating between two level rotations can still pass through a tilted one, so the roll
    // is dropped every frame before it can build up in smoothRotation.
    const engine::Vector3 level = smoothRotation.EulerAngles();
    smoothRotation = engine::Quaternion::Euler(level.x, level.y, 0);
    if (engine::Transform* turned = cameraTransform.get()) turned->SetRotation(smoothRotation);
    else transform().SetRotation(smoothRotation);

    if (fCamShakeImpulse > 0) shakeCamera();
    else if (shaking_) EndShake();  // stopped from outside
}

void CameraScript::ReAssign() { viewTarget = t; }

void CameraScript::CameraReset() {
    transform().SetLocalPositionAndRotation({0, 0, 0}, engine::Quaternion::identity());
    // A running shake ends by writing restPosition_, so without this EndShake would bring back the
    // position from before the reset.
    if (shaking_) restPosition_ = {0, 0, 0};
}

// Only one turn is taken off: 400 becomes 40, but 800 becomes 440 and then ends at max.
float CameraScript::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return engine::Mathf::Clamp(angle, min, max);
}

// An S-shaped curve that stays between 0 and 1 for finite speeds, so the slerp cannot overshoot:
// speed 0 gives 1/81, about 0.012, and speed 200 about 0.41.
float CameraScript::TimeSignature(float speed) { return 1.0f / (1.0f + 80.0f * std::exp(-0.02f * speed)); }

engine::Transform* CameraScript::ShakenTransform() const {
    if (engine::Camera* main = engine::Camera::main()) return &main->transform();
    return &transform();
}

void CameraScript::shakeCamera() {
    if (engine::Time::deltaTime() <= 0) return;  // paused: no decay, so no shaking either
    engine::Transform* shaken = ShakenTransform();
    if (!shaking_) {
        shaking_ = true;
        restPosition_ = shaken->localPosition();
    }
    const float i = fCamShakeImpulse;
    const engine::Vector3 offset{engine::Random::Range(-i, i) * 0.25f, engine::Random::Range(-i, i) * 0.25f,
                                 engine::Random::Range(-i, i) * 0.25f};
    // Offsets add to the current position, so the view wanders during a shake and needs the
    // recorded rest position to return.
    shaken->SetLocalPosition(shaken->localPosition() + offset);
    // With an impulse of 1 and a 0.02 s frame, 0.08 is taken off and 0.92 remains. The decay is
    // proportional and would only creep toward zero, hence the cut-off below. A frame of 0.25 s or
    // longer ends the shake at once.
    fCamShakeImpulse -= engine::Time::deltaTime() * i * 4;
    if (fCamShakeImpulse < 0.01f) {
        fCamShakeImpulse = 0;
        EndShake();
    }
}

void CameraScript::EndShake() {
    shaking_ = false;
    ShakenTransform()->SetLocalPosition(restPosition_);  // the view comes back to rest once the shake is over
}

}  // namespace Corvale
