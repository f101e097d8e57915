#pragma once
// The look camera: turns with the look axes ("Mouse X" / "Mouse Y": the touch look area's drags
// or the mouse), scaled by the stored sensitivity, clamps the pitch, smooths the turn, keeps the
// view level and shakes the view when the player is hurt.
//
// Look step (LateUpdate, while enabled; not scaled by frame time):
//   h += X x horizontalRotationSpeed x s   (one wrap by 360, then clamped to [-360, 360])
//   v -= Y x verticalRotationSpeed x s     (one wrap, then clamped to the vertical limits)
//   smoothRotation slerps toward (v, h, 0) by TimeSignature(100 / rotationDampening) of the
//   remaining angle each frame (0.75: about 0.15; 0.5: about 0.41), rebuilt with no roll, and
//   becomes the camera's world rotation.
// s is the store's "MouseSensivity" (float, default 1).
//
// Shake: setting fCamShakeImpulse above 0 starts it; each frame moves the main camera by a
// random offset of up to a quarter of the impulse per axis and decays the impulse (x (1 - 4 dt));
// below 0.01 it stops and the camera goes back to the local position it had when it began.
//
// Lifecycle:
//   Awake   takes the class-wide Instance slot (every instance does).
//   Start   Initialize(); t = viewTarget; firstPosition = the main camera's local position.
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/math/math.h"

namespace engine {
class Camera;
}

namespace Corvale {

class CameraScript : public engine::Component {
public:
    static inline engine::Ref<CameraScript> Instance;
    static void Bind(engine::Binder<CameraScript>& b);

    static constexpr const char* SensitivityKey = "MouseSensivity";

    // ---- tuning (scene) ----
    float horizontalRotationSpeed = 250;
    float verticalRotationSpeed = 150;
    float rotationDampening = 0.75f;
    float minVerticalAngle = -60;  // negative looks up
    float maxVerticalAngle = 60;
    float distanceSpeed = 150;     // declared for scenes; nothing reads it
    float collisionOffset = 0.3f;  // declared for scenes; nothing reads it
    float height = 1.5f;           // declared for scenes; nothing reads it
    bool useRMBToAim = false;      // declared for scenes; nothing reads it
    engine::Vector3 newPosition{}; // declared for scenes; nothing reads it

    // ---- state ----
    float h = 0;  // accumulated yaw, degrees
    float v = 0;  // accumulated pitch, degrees
    engine::Quaternion newRotation{};
    engine::Quaternion smoothRotation{};
    engine::TransformRef cameraTransform;
    engine::Ref<engine::Camera> camera;
    float fCamShakeImpulse = 0;
    engine::TransformRef viewTarget;
    engine::TransformRef t;
    engine::Vector3 firstPosition{};

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    // Seeds h and v from the camera's current yaw and pitch (as -180..180) and takes the own
    // transform and camera.
    void Initialize();
    void ReAssign();    // viewTarget = t
    void CameraReset(); // own local position zero, local rotation identity
    // One wrap by 360 (below -360 add 360, above 360 subtract 360), then clamped.
    static float ClampAngle(float angle, float min, float max);
    // The smoothing fraction per frame for a speed: 1 / (1 + 80 e^(-0.02 speed)).
    static float TimeSignature(float speed);
    // One shake step (the look step runs it while fCamShakeImpulse is above 0).
    void shakeCamera();

private:
    engine::Transform* ShakenTransform() const;
    void EndShake();
    bool shaking_ = false;
    engine::Vector3 restPosition_{};  // the shaken camera's local position when the shake began
};

}  // namespace Corvale
