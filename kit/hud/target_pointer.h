#pragma once
// The arrow that points the player at the current task's target. On screen it hovers beside
// the target (above it with the defaults, pointing down at it) and never leaves the screen, also
// close up; off screen it slides along the screen edge on the target's side, pointing outwards,
// and for a target behind the camera on the side the player should turn to. The task list sets
// PointedTarget and switches the component on; it draws in the GUI pass, for the camera on its
// own object. It points at the top of the target's collision shape when it has one.
//
// Lifecycle:
//   Awake   takes the class-wide Instance slot (every instance does).
//   Start   checks the camera and arrow once when a target is already set.
//   OnGUI   draws (see Pose for the geometry).
#include <memory>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/math/math.h"
#include "engine/render/texture.h"

namespace engine {
class Camera;
}

namespace Corvale {

class TargetPointer : public engine::Component {
public:
    static inline engine::Ref<TargetPointer> Instance;
    static void Bind(engine::Binder<TargetPointer>& b);

    // ---- fields (scene) ----
    std::shared_ptr<engine::Texture2D> arrow;      // pointing to the right
    float size = 30;                               // drawn width and height, pixels
    engine::Ref<engine::GameObject> PointedTarget; // none draws nothing
    bool hoverOnScreen = true;
    float distanceAbove = 20;                      // world units from the target to the aim point
    float blindSpot = 0.5f;                        // viewport fraction
    float hoverAngle = 270;                        // degrees

    // ---- computed ----
    float xCenter = 0, yCenter = 0;  // whole-pixel halves of the camera's size
    float halfSize = 15;
    float screenSlope = 0;           // pixel height / pixel width
    bool errorless = false;          // camera and arrow present
    engine::Ref<engine::Camera> cam;

    // Where and how the arrow is drawn, in GUI pixels (origin top left, y down): the square
    // `rect`, turned by `angle` degrees (clockwise) around `pivot`.
    struct ArrowPose {
        bool onEdge = false;
        engine::Vector2 pivot;
        float angle = 0;
        engine::Rect rect;
    };

    void Awake() override;
    void Start() override;
    void OnGUI() override;

    // The arrow for the current target and camera; none when nothing is to be drawn.
    std::optional<ArrowPose> Pose();
    // The point of the screen edge the arrow sits on for a screen point (GUI pixels) that
    // lies off screen. Uses the computed fields of the last Pose.
    engine::Vector2 EdgePoint(float sx, float sy) const;

private:
    void CheckSetup();
    float pixelWidth_ = 0, pixelHeight_ = 0;
};

}  // namespace Corvale
