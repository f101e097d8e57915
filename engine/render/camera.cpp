/*
 * Turns a camera's pose and lens settings into matrices, and converts points between world,
 * viewport (0 to 1 across the picture) and screen pixels. Screen conversions go through the
 * viewport ones, and the pixel sizes and aspect all come from the surface the camera draws on.
 * Enabled cameras register with the render system, whose list serves the static lookups.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/render/render_system.h"
#include "engine/render/safe_area.h"
#include "engine/render/screen.h"

namespace engine {

void Camera::Bind(Binder<Camera>& b) {
    b.Field("fieldOfView", &Camera::fieldOfView);
    b.Field("nearClipPlane", &Camera::nearClipPlane);
    b.Field("farClipPlane", &Camera::farClipPlane);
    b.Field("orthographic", &Camera::orthographic);
    b.Field("orthographicSize", &Camera::orthographicSize);
    b.Field("depth", &Camera::depth);
    b.Field("clearFlags", &Camera::clearFlags);
    b.Field("backgroundColor", &Camera::backgroundColor);
    b.Field("cullingMask", &Camera::cullingMask);
    b.Field("targetTexture", &Camera::targetTexture);
    b.Field("safeArea", &Camera::safeArea);
}

namespace {
// What a camera draws on, in pixels: its target texture, else the screen (or its safe area).
Rect Surface(const Camera& c) {
    // The target texture comes first, so safeArea has no effect on a camera that draws into one.
    if (c.targetTexture)
        return {0, 0, static_cast<float>(c.targetTexture->width()), static_cast<float>(c.targetTexture->height())};
    if (c.safeArea) return SafeArea::RectOf(&c.gameObject().world());
    return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}
}  // namespace

// The share is held to 0 to 1 and the result rounded to whole pixels: half of a surface 1921 wide
// is 960.5, which gives 961.
int Camera::pixelWidth() const { return static_cast<int>(std::lround(Surface(*this).width * std::clamp(rect.width, 0.0f, 1.0f))); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(Surface(*this).height * std::clamp(rect.height, 0.0f, 1.0f))); }

Rect Camera::pixelRect() const {
    const Rect s = Surface(*this);
    // The offset starts from the surface's own corner, which need not be 0 for a safe area. It is
    // not clamped, unlike the size.
    return {s.x + std::round(rect.x * s.width), s.y + std::round(rect.y * s.height), static_cast<float>(pixelWidth()),
            static_cast<float>(pixelHeight())};
}

float Camera::aspect() const {
    int h = pixelHeight();
    // A surface without height gives 1 instead of a division by zero.
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // Built with unit scale, so scaling the camera's object does not distort the view.
    Matrix4x4 pose = Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one());
    // The transform looks along +z but view space looks along -z, so z is flipped last: a point 5
    // units ahead ends at z = -5.
    return Matrix4x4::Scale({1, 1, -1}) * pose.Inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    float a = aspect();
    if (orthographic)
        return Matrix4x4::Ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize,
                                nearClipPlane, farClipPlane);
    return Matrix4x4::Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

// The returned z is the distance along the camera's forward axis in world units. It is negative
// behind the camera, where the perspective x and y come out mirrored, so callers must check z
// before using them.
Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    // Camera-local coordinates: x right, y up, z forward.
    const Transform& t = transform();
    Vector3 local = Quaternion::Inverse(t.rotation()) * (world - t.position());
    float a = aspect();
    if (orthographic) {
        float h = orthographicSize > 0 ? orthographicSize : 1e-6f;
        return {0.5f + local.x / (2 * h * a), 0.5f + local.y / (2 * h), local.z};
    }
    // A point in the camera's own plane has no projection; it gets the centre of the view at depth
    // 0.
    if (std::fabs(local.z) < 1e-7f) return {0.5f, 0.5f, 0.0f};
    float tanHalf = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    // With a 90 degree field of view tanHalf is 1; at aspect 2 the local point (2, 1, 2) gives nx
    // = ny = 0.5, so the viewport point is (0.75, 0.75, 2).
    float nx = local.x / (local.z * tanHalf * a);
    float ny = local.y / (local.z * tanHalf);
    return {0.5f + nx * 0.5f, 0.5f + ny * 0.5f, local.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 vp) const {
    Rect r = pixelRect();
    return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect r = pixelRect();
    // An empty pixel rectangle yields 0 on that axis rather than dividing by zero.
    return {r.width > 0 ? (s.x - r.x) / r.width : 0.0f, r.height > 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

// Reverses WorldToViewportPoint, with vp.z as the distance ahead: at 90 degrees and aspect 2,
// (0.75, 0.75, 2) leads back to the local point (2, 1, 2). In perspective a z of 0 always gives
// the camera's position.
Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
    const Transform& t = transform();
    float a = aspect();
    float nx = vp.x * 2 - 1, ny = vp.y * 2 - 1;
    Vector3 local;
    if (orthographic) {
        local = {nx * orthographicSize * a, ny * orthographicSize, vp.z};
    } else {
        float tanHalf = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
        local = {nx * tanHalf * a * vp.z, ny * tanHalf * vp.z, vp.z};
    }
    return t.position() + t.rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Ray Camera::ViewportPointToRay(Vector3 vp) const {
    const Transform& t = transform();
    // Orthographic rays are parallel: the viewport point moves the origin on the near plane, not
    // the direction.
    if (orthographic) return Ray(ViewportToWorldPoint({vp.x, vp.y, nearClipPlane}), t.forward());
    float a = aspect();
    float tanHalf = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    // The local z is exactly 1, so scaling the direction by nearClipPlane below lands on the near
    // plane; normalising it first would fall short away from the centre.
    Vector3 local{(vp.x * 2 - 1) * tanHalf * a, (vp.y * 2 - 1) * tanHalf, 1.0f};
    Vector3 dir = t.rotation() * local;
    return Ray(t.position() + dir * nearClipPlane, dir);
}

Ray Camera::ScreenPointToRay(Vector3 s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

Camera* Camera::main() {
    RenderSystem* rs = RenderSystem::Current();
    if (!rs) return nullptr;
    // With several cameras tagged and active, the first in the render system's list wins.
    for (Camera* c : rs->cameras())
        if (c->CompareTag("MainCamera") && c->isActiveAndEnabled()) return c;
    return nullptr;
}

// Hands out a copy of the list, empty when there is no current render system, so a caller can
// enable or disable cameras while walking it.
std::vector<Camera*> Camera::allCameras() {
    RenderSystem* rs = RenderSystem::Current();
    return rs ? rs->cameras() : std::vector<Camera*>{};
}

int Camera::allCamerasCount() { return static_cast<int>(allCameras().size()); }

void Camera::OnEnable() { world().System<RenderSystem>().Add(this); }
// Must mirror OnEnable: the render system holds plain pointers, and main() dereferences them.
void Camera::OnDisable() { world().System<RenderSystem>().Remove(this); }

}  // namespace engine
