#pragma once
// Camera blending. A VirtualCamera is a pose the real camera may take (its own transform, or a
// follow target plus offset, turned to a look-at target). A CameraBrain on the real camera
// shows the live virtual camera (active and enabled) of highest priority; ties go to the one
// enabled most recently. When the choice changes, the brain blends from where the camera is
// to the new pose over blendTime seconds (ease in and out). With no live virtual camera the
// brain leaves the camera to whoever moves it.
//
// The brain runs in the render phase of the frame, after every LateUpdate, so code that aims
// from the camera in Update sees the pose of the previous frame's end.
#include "engine/core/registry.h"
#include "engine/math/math.h"

namespace engine {

class Camera;

enum class CameraBlendStyle { Cut, EaseInOut, Linear };

class VirtualCamera : public Component {
public:
    static void Bind(Binder<VirtualCamera>& b);

    int Priority = 10;
    TransformRef Follow;   // none: the virtual camera's own position
    TransformRef LookAt;   // none: the virtual camera's own rotation (or Follow's, see below)
    // Position = Follow's position + followOffset (in world axes, or in Follow's axes when
    // offsetInTargetSpace is set).
    Vector3 followOffset{0, 0, 0};
    bool offsetInTargetSpace = false;
    float fieldOfView = 0;  // 0: leave the camera's field of view as it is

    // Where this virtual camera puts the camera now; also moves the virtual camera's own
    // transform there when it follows or looks at a target.
    Vector3 StatePosition();
    Quaternion StateRotation();

    // Whether a brain shows it (it is the highest live one).
    bool IsLive() const;

    void OnEnable() override;
    void OnDisable() override;

    uint64_t activationStamp() const { return stamp_; }

private:
    uint64_t stamp_ = 0;
};

class CameraBrain : public Component {
public:
    static void Bind(Binder<CameraBrain>& b);

    float blendTime = 2.0f;
    CameraBlendStyle blendStyle = CameraBlendStyle::EaseInOut;
    bool ignoreTimeScale = false;

    VirtualCamera* activeVirtualCamera() const { return active_.get(); }
    bool isBlending() const { return blending_; }
    // 0..1 through the current blend (1 when not blending).
    float blendProgress() const;

    // One step: pick the live camera of highest priority and move the camera. Called by the
    // render system every frame; tests may call it directly.
    void ManualUpdate(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<VirtualCamera> active_;
    bool blending_ = false;
    float elapsed_ = 0;
    Vector3 fromPos_{};
    Quaternion fromRot_{};
    float fromFov_ = 0;
};

}  // namespace engine

TTU_ENUM_NAMES(engine::CameraBlendStyle, "Cut", "EaseInOut", "Linear");
