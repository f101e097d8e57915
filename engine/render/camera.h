#pragma once
// Cameras. A camera looks along its transform's forward (+z), with its up as up.
//
// Spaces:
//   screen    pixels of the camera's part of the screen, origin bottom left, y up
//             (Screen::width x Screen::height scaled by `rect`; the target texture's size
//             when it has one)
//   viewport  0..1 across the camera's rectangle, origin bottom left
//   z         of a returned screen or viewport point: the distance in world units along the
//             camera's forward from the camera (negative behind it). A point behind a
//             perspective camera comes out mirrored through the centre (x and y flipped), as
//             the projection's divide makes it.
//
// Camera::main() is the first enabled camera (object active) tagged "MainCamera", in the
// order cameras were enabled; null when there is none.
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/registry.h"
#include "engine/math/math.h"
#include "engine/physics/ray.h"  // header-only value type
#include "engine/render/texture.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    static void Bind(Binder<Camera>& b);

    float fieldOfView = 60.0f;       // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;   // half the view's height in world units
    float depth = 0.0f;              // drawing order, lowest first
    Rect rect{0, 0, 1, 1};           // viewport fraction of the screen (of its safe area, below)
    // A camera that draws on the screen keeps to the screen's safe area (engine/render/safe_area.h):
    // `rect` is then a fraction of that area, so the picture never runs under a reserved strip.
    bool safeArea = true;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.192f, 0.302f, 0.475f, 0.0f};
    LayerMask cullingMask = LayerMask::Everything();
    // Draw into this picture instead of the screen (a minimap shown by a raw image). The
    // camera's pixels are then the texture's: its size replaces the screen's in every space.
    std::shared_ptr<Texture2D> targetTexture;

    // The camera's size in pixels (whole pixels of the surface's size times rect; the surface is
    // the target texture, else the screen's safe area).
    int pixelWidth() const;
    int pixelHeight() const;
    Rect pixelRect() const;
    float aspect() const;  // width / height (1 when the height is 0)

    Matrix4x4 worldToCameraMatrix() const;  // OpenGL view convention (see engine/math/matrix.h)
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // z: distance along forward from the camera.
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;

    // A ray from the near plane through the point (z is ignored), direction normalised.
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ScreenPointToRay(Vector2 screen) const { return ScreenPointToRay(Vector3{screen.x, screen.y, 0}); }
    Ray ViewportPointToRay(Vector3 viewport) const;
    Ray ViewportPointToRay(Vector2 viewport) const { return ViewportPointToRay(Vector3{viewport.x, viewport.y, 0}); }

    static Camera* main();
    // Every enabled camera of the current world, in the order they were enabled.
    static std::vector<Camera*> allCameras();
    static int allCamerasCount();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine

TTU_ENUM_NAMES(engine::CameraClearFlags, "Skybox", "SolidColor", "Depth", "Nothing");
