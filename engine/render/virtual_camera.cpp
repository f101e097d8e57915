/*
 * Moves a real camera to the pose of the best enabled virtual camera, blending when the choice
 * changes. RenderSystem holds the candidates and calls CameraBrain::ManualUpdate, which picks one,
 * asks it for its pose and writes the result to the brain's own transform and camera.
 * StatePosition and StateRotation are not plain reads: they first move the virtual camera's
 * transform to track its targets.
 */
#include "engine/render/virtual_camera.h"

#include "engine/render/camera.h"
#include "engine/render/render_system.h"

namespace engine {

void VirtualCamera::Bind(Binder<VirtualCamera>& b) {
    b.Field("Priority", &VirtualCamera::Priority);
    b.Field("Follow", &VirtualCamera::Follow);
    b.Field("LookAt", &VirtualCamera::LookAt);
    b.Field("followOffset", &VirtualCamera::followOffset);
    b.Field("offsetInTargetSpace", &VirtualCamera::offsetInTargetSpace);
    b.Field("fieldOfView", &VirtualCamera::fieldOfView);
}

Vector3 VirtualCamera::StatePosition() {
    if (Transform* f = Follow.get()) {
        // A rotated offset turns with the target, so the camera stays behind it, say; otherwise
        // the offset keeps to the world axes.
        Vector3 off = offsetInTargetSpace ? f->rotation() * followOffset : followOffset;
        transform().SetPosition(f->position() + off);
    }
    return transform().position();
}

Quaternion VirtualCamera::StateRotation() {
    if (Transform* l = LookAt.get()) {
        // Calling StatePosition applies the follow step first, so the direction is right whichever
        // of the two methods is called first.
        Vector3 dir = l->position() - StatePosition();
        // With camera and target at the same point there is no direction to face, so the current
        // rotation stays.
        if (dir.SqrMagnitude() > 1e-12f) transform().SetRotation(Quaternion::LookRotation(dir));
    }
    return transform().rotation();
}

bool VirtualCamera::IsLive() const {
    if (!isActiveAndEnabled()) return false;
    RenderSystem* rs = gameObject().world().FindSystem<RenderSystem>();
    if (!rs) return false;
    for (CameraBrain* b : rs->brains())
        if (b->activeVirtualCamera() == this) return true;
    return false;
}

void VirtualCamera::OnEnable() {
    RenderSystem& rs = world().System<RenderSystem>();
    // Each enable takes a higher stamp, so the camera enabled last wins a tie in priority.
    stamp_ = rs.NextStamp();
    rs.Add(this);
}
void VirtualCamera::OnDisable() { world().System<RenderSystem>().Remove(this); }

void CameraBrain::Bind(Binder<CameraBrain>& b) {
    b.Field("blendTime", &CameraBrain::blendTime);
    b.Field("blendStyle", &CameraBrain::blendStyle);
    b.Field("ignoreTimeScale", &CameraBrain::ignoreTimeScale);
}

float CameraBrain::blendProgress() const {
    if (!blending_ || blendTime <= 0) return 1.0f;
    return Mathf::Clamp01(elapsed_ / blendTime);
}

void CameraBrain::ManualUpdate(float dt) {
    RenderSystem& rs = world().System<RenderSystem>();
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : rs.virtualCameras()) {
        if (!v->isActiveAndEnabled()) continue;
        // Priorities 10, 20, 20 with stamps 5, 3, 4 pick the third camera.
        if (!best || v->Priority > best->Priority ||
            (v->Priority == best->Priority && v->activationStamp() > best->activationStamp()))
            best = v;
    }
    if (!best) {
        // The transform stays where it is, and the next camera found counts as a change.
        active_ = nullptr;
        blending_ = false;
        return;
    }
    Camera* cam = GetComponent<Camera>();
    Transform& t = transform();
    // A blend starts from the brain's present pose, even halfway through another blend, so a
    // switch does not jump.
    if (best != active_.get()) {
        fromPos_ = t.position();
        fromRot_ = t.rotation();
        fromFov_ = cam ? cam->fieldOfView : 0;
        elapsed_ = 0;
        blending_ = blendStyle != CameraBlendStyle::Cut && blendTime > 0;
        active_ = best;
    }
    // Asked for again on every update, so a blend heads for where the target is now.
    Vector3 pos = best->StatePosition();
    Quaternion rot = best->StateRotation();
    float fov = best->fieldOfView > 0 ? best->fieldOfView : (cam ? cam->fieldOfView : 0);
    if (blending_) {
        elapsed_ += dt;
        float k = Mathf::Clamp01(elapsed_ / blendTime);
        // pos and rot still hold the full target pose here, so the last step lands exactly on it.
        if (k >= 1) {
            blending_ = false;
        } else {
            // The eased curve is slow at both ends: k = 0.25 gives 0.0625 * 2.5 = 0.15625, and k =
            // 0.5 gives 0.5.
            float e = blendStyle == CameraBlendStyle::EaseInOut ? k * k * (3 - 2 * k) : k;
            pos = Vector3::Lerp(fromPos_, pos, e);
            rot = Quaternion::Slerp(fromRot_, rot, e);
            if (best->fieldOfView > 0) fov = fromFov_ + (fov - fromFov_) * e;
        }
    }
    t.SetPositionAndRotation(pos, rot);
    // A virtual camera with a fieldOfView of 0 or less leaves the camera's own value alone.
    if (cam && best->fieldOfView > 0) cam->fieldOfView = fov;
}

void CameraBrain::OnEnable() { world().System<RenderSystem>().Add(this); }
void CameraBrain::OnDisable() {
    world().System<RenderSystem>().Remove(this);
    // Forgetting the choice makes the first update after re-enabling start as a fresh switch.
    active_ = nullptr;
    blending_ = false;
}

}  // namespace engine
