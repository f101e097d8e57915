#include "kit/hud/target_pointer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/singleton.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/gui.h"

namespace Corvale {

void TargetPointer::Bind(engine::Binder<TargetPointer>& b) {
    b.Field("arrow", &TargetPointer::arrow);
    b.Field("size", &TargetPointer::size);
    b.Field("PointedTarget", &TargetPointer::PointedTarget);
    b.Field("hoverOnScreen", &TargetPointer::hoverOnScreen);
    b.Field("distanceAbove", &TargetPointer::distanceAbove);
    b.Field("blindSpot", &TargetPointer::blindSpot);
    b.Field("hoverAngle", &TargetPointer::hoverAngle);
}

void TargetPointer::Awake() { engine::ClaimSingleton(Instance, this); }

void TargetPointer::Start() {
    if (PointedTarget) CheckSetup();
}

void TargetPointer::CheckSetup() {
    cam = GetComponent<engine::Camera>();
    errorless = cam != nullptr && arrow != nullptr;
}

void TargetPointer::OnGUI() {
    if (!PointedTarget) return;
    // While paused the last check stands.
    if (world().timeScale() != 0) CheckSetup();
    if (!engine::GUI::inRepaint() || !errorless) return;
    std::optional<ArrowPose> pose = Pose();
    if (!pose) return;
    // The pose is in the camera's own pixels, y down from its top edge; the camera may keep to
    // part of the screen (its safe area), and the GUI's y runs down from the screen's top.
    if (engine::Camera* camera = cam.get()) {
        const engine::Rect area = camera->pixelRect();
        const engine::Vector2 shift{area.x, static_cast<float>(engine::Screen::height()) - area.yMax()};
        pose->rect.x += shift.x;
        pose->rect.y += shift.y;
        pose->pivot = pose->pivot + shift;
    }
    engine::GUIUtility::RotateAroundPivot(pose->angle, pose->pivot);
    engine::GUI::DrawTexture(pose->rect, arrow);
    engine::GUIUtility::RotateAroundPivot(-pose->angle, pose->pivot);
}

namespace {
// Where the arrow points on a target: the top middle of its collision shape (the head of a
// person, the lid of a locker), else its position.
engine::Vector3 TargetPoint(engine::GameObject& target) {
    engine::Collider* shape = target.GetComponent<engine::Collider>();
    if (!shape) shape = target.GetComponentInChildren<engine::Collider>();
    if (!shape || !shape->enabled()) return target.transform().position();
    const engine::Vector3 lo = shape->boundsMin();
    const engine::Vector3 hi = shape->boundsMax();
    return {(lo.x + hi.x) * 0.5f, hi.y, (lo.z + hi.z) * 0.5f};
}
}  // namespace

std::optional<TargetPointer::ArrowPose> TargetPointer::Pose() {
    engine::GameObject* target = PointedTarget.get();
    engine::Camera* camera = cam.get();
    if (!target || !camera) return std::nullopt;

    const int width = camera->pixelWidth();
    const int height = camera->pixelHeight();
    const auto W = static_cast<float>(width);
    const auto H = static_cast<float>(height);
    xCenter = static_cast<float>(width / 2);
    yCenter = static_cast<float>(height / 2);
    halfSize = size * 0.5f;
    screenSlope = width == 0 ? 0.0f : H / W;
    pixelWidth_ = W;
    pixelHeight_ = H;
    if (width == 0 || height == 0) return std::nullopt;

    const float h = (hoverAngle - 180.0f) * engine::Mathf::Deg2Rad;
    const float c = std::cos(h);
    const float s = std::sin(h);
    const engine::Transform& view = camera->transform();
    const engine::Vector3 point = TargetPoint(*target);
    auto onScreen = [&](engine::Vector3 vp) { return vp.z > 0 && vp.x >= 0 && vp.x <= 1 && vp.y >= 0 && vp.y <= 1; };
    auto toGui = [&](engine::Vector3 vp) { return engine::Vector2{vp.x * W, H - vp.y * H}; };

    const engine::Vector3 vpTarget = camera->WorldToViewportPoint(point);
    ArrowPose pose;
    if (onScreen(vpTarget)) {
        if (!hoverOnScreen) return std::nullopt;
        // The hover mark sits beside the target's aim point; close up that point can leave the
        // screen while the target is still on it, and then the mark stays by the target itself.
        const engine::Vector3 vpAim = camera->WorldToViewportPoint(point + (view.right() * c + view.up() * s) * distanceAbove);
        const engine::Vector2 at = toGui(onScreen(vpAim) ? vpAim : vpTarget);
        pose.pivot = engine::Vector2{at.x + c * size, at.y - s * size};
        pose.angle = 180.0f - (hoverAngle - 180.0f);
        // Keep the whole arrow on screen: the square it turns into lies half a size round its
        // centre, one half size from the pivot along its direction.
        const float a = pose.angle * engine::Mathf::Deg2Rad;
        const engine::Vector2 centre{pose.pivot.x + std::cos(a) * halfSize, pose.pivot.y + std::sin(a) * halfSize};
        const float dx = std::clamp(centre.x, halfSize, W - halfSize) - centre.x;
        const float dy = std::clamp(centre.y, halfSize, H - halfSize) - centre.y;
        pose.pivot = engine::Vector2{pose.pivot.x + dx, pose.pivot.y + dy};
        pose.rect = engine::Rect{pose.pivot.x, pose.pivot.y - halfSize, size, size};
        return pose;
    }

    // Off screen the arrow sits on the edge towards the target, pointing the short way round.
    float sx = 0, sy = 0;
    if (vpTarget.z > 0) {
        const engine::Vector2 at = toGui(vpTarget);
        sx = at.x;
        sy = at.y;
    } else {
        // Behind: the way to turn is left or right, so the arrow keeps to the side edges (tilted
        // towards up or down, but never onto the top or bottom edge); straight behind turns right.
        const engine::Vector3 d = point - view.position();
        const float across = engine::Vector3::Dot(d, view.right());
        const float along = engine::Vector3::Dot(d, view.forward());
        const float side = across < 0 ? -1.0f : 1.0f;
        // Tilted by the target's height over its distance round the view, not just across it.
        float gx = side * std::sqrt(across * across + along * along);
        float gy = -engine::Vector3::Dot(d, view.up());
        const float tilt = screenSlope * 0.8f;
        if (std::fabs(gy) > std::fabs(gx) * tilt) {
            if (std::fabs(gx) * tilt < 1e-6f) gx = side;
            gy = (gy < 0 ? -1.0f : 1.0f) * std::fabs(gx) * tilt;
        }
        if (gx == 0 && gy == 0) gx = 1;
        const float reach = (W + H) / std::max(std::fabs(gx), std::fabs(gy));
        sx = xCenter + gx * reach;
        sy = yCenter + gy * reach;
    }
    const float dx = sx - xCenter;
    const float dy = sy - yCenter;
    if (dx == 0 && dy == 0) return std::nullopt;  // no direction to point in
    float angle = dx == 0 ? (dy > 0 ? 90.0f : -90.0f) : std::atan(dy / dx) * engine::Mathf::Rad2Deg;
    if (dx < 0) angle += 180;
    pose.onEdge = true;
    pose.pivot = EdgePoint(sx, sy);
    pose.angle = angle;
    pose.rect = engine::Rect{pose.pivot.x - halfSize, pose.pivot.y - halfSize, size, size};
    return pose;
}

engine::Vector2 TargetPointer::EdgePoint(float sx, float sy) const {
    const float dx = sx - xCenter;
    const float dy = sy - yCenter;
    const float slope = dy / dx;
    // A steeper line than the screen's diagonal leaves through the top or bottom. A dx of 0 gives
    // an infinite slope and lands here too, so the division by dx below is never reached with 0.
    if (slope > screenSlope || slope < -screenSlope) {
        const float k = (yCenter - halfSize) / std::fabs(dy);
        return {xCenter + dx * k, dy < 0 ? halfSize : pixelHeight_ - halfSize};
    }
    // On 800 x 600 with size 30, the point (1200, 500) gives k = 385 / 800 = 0.48125 and the
    // result (785, 396.25).
    const float k = (xCenter - halfSize) / std::fabs(dx);
    return {dx < 0 ? halfSize : pixelWidth_ - halfSize, yCenter + dy * k};
}

}  // namespace Corvale
