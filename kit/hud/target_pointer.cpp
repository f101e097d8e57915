#include "kit/hud/target_pointer.h"

#include <cmath>

#include "engine/core/singleton.h"
#include "engine/core/world.h"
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

    const float h = (hoverAngle - 180.0f) * engine::Mathf::Deg2Rad;
    const float c = std::cos(h);
    const float s = std::sin(h);
    const engine::Transform& view = camera->transform();
    engine::Vector3 aim = target->transform().position() + (view.right() * c + view.up() * s) * distanceAbove;
    engine::Vector3 vp = camera->WorldToViewportPoint(aim);
    if (vp.z == 0) return std::nullopt;

    const bool behind = vp.z < 0;
    if (behind) {
        vp.x = -vp.x;
        vp.y = -vp.y;
        const float low = 0.5f - blindSpot / 2;
        const float high = 0.5f + blindSpot / 2;
        if ((vp.x >= low && vp.x <= high) || (vp.y >= low && vp.y <= high)) return std::nullopt;
    }

    const float sx = vp.x * W;
    const float sy = H - vp.y * H;
    ArrowPose pose;
    if (behind || sx < 0 || sx > W || sy < 0 || sy > H) {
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
    if (!hoverOnScreen) return std::nullopt;
    pose.pivot = engine::Vector2{sx + c * size, sy - s * size};
    pose.angle = 180.0f - (hoverAngle - 180.0f);
    pose.rect = engine::Rect{pose.pivot.x, pose.pivot.y - halfSize, size, size};
    return pose;
}

engine::Vector2 TargetPointer::EdgePoint(float sx, float sy) const {
    const float dx = sx - xCenter;
    const float dy = sy - yCenter;
    const float slope = dy / dx;
    if (slope > screenSlope || slope < -screenSlope) {
        const float k = (yCenter - halfSize) / std::fabs(dy);
        return {xCenter + dx * k, dy < 0 ? halfSize : pixelHeight_ - halfSize};
    }
    const float k = (xCenter - halfSize) / std::fabs(dx);
    return {dx < 0 ? halfSize : pixelWidth_ - halfSize, yCenter + dy * k};
}

}  // namespace Corvale
