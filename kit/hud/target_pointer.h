#pragma once
// The arrow that points the player at the current task's target, sliding along the screen edge
// while the target is off screen. The task list sets PointedTarget and switches the component
// on. This holds the state; the HUD proper fills in the drawing.
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace Corvale {

class TargetPointer : public engine::Component {
public:
    static inline engine::Ref<TargetPointer> Instance;
    static void Bind(engine::Binder<TargetPointer>& b);

    float size = 30;                               // drawn width and height, pixels
    engine::Ref<engine::GameObject> PointedTarget; // none draws nothing
    bool hoverOnScreen = true;
    float distanceAbove = 20;                      // world units
    float blindSpot = 0.5f;                        // viewport fraction
    float hoverAngle = 270;                        // degrees

    void Awake() override;
};

}  // namespace Corvale
