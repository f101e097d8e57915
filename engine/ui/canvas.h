#pragma once
// Canvases (the roots of interface trees, drawn over the 3D picture in sortingOrder, lowest
// first; equal orders in the order they were enabled), the scaler that sets a canvas's units
// from the screen size, and interface groups.
#include "engine/core/registry.h"
#include "engine/math/math.h"

namespace engine {

class RectTransform;

// ScreenSpaceCamera is drawn as a screen overlay. A WorldSpace canvas is a board in the scene:
// its rectangle is its own size in its object's units, a renderer draws it in the 3D picture
// (its commands still come in the overlay list, mapped by the root's ScreenMapping), and the
// screen pointer does not hit it.
enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
public:
    static void Bind(Binder<Canvas>& b);

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // Overlay pixels per object unit of a WorldSpace canvas (what its texts are measured in).
    static constexpr float kWorldPixelsPerUnit = 100.0f;
    int sortingOrder = 0;
    // Canvas units per pixel divisor: the canvas spans screen / scaleFactor units. A
    // CanvasScaler on the same object overrides it.
    float scaleFactor = 1.0f;
    // A root screen canvas spans the screen's safe area (engine/render/safe_area.h), so its
    // elements lay themselves out around a reserved strip; off, it spans the whole screen (a
    // fader, an ad's own view).
    bool safeArea = true;

    // The scale in use (the scaler's when there is an enabled one, for the area it spans).
    float EffectiveScale() const;
    // The screen rectangle a root canvas spans, in pixels.
    Rect ScreenArea() const;
    // The top canvas of this one's tree (itself when it is not nested).
    Canvas* rootCanvas() const;
    bool isRootCanvas() const { return rootCanvas() == this; }
    uint64_t enableStamp() const { return stamp_; }

    void Awake() override;  // adds a RectTransform when the object has none
    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t stamp_ = 0;
};

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
    static void Bind(Binder<CanvasScaler>& b);

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;                    // ConstantPixelSize
    Vector2 referenceResolution{800, 600};       // ScaleWithScreenSize
    float matchWidthOrHeight = 0.0f;             // 0: match width, 1: match height (log blend)
    float physicalUnitDpi = 96.0f;               // ConstantPhysicalSize: units are 1/dpi inch

    float ComputeScale(int screenWidth, int screenHeight, float screenDpi) const;
};

// A group of interface elements that share one opacity and input switches. Nested groups
// multiply their alphas and AND their switches. A group that ignores its parents starts a new
// scope for its object and the children: every group on that object counts (in any component
// order), none above it. A disabled group component has no effect.
class CanvasGroup : public Component {
public:
    static void Bind(Binder<CanvasGroup>& b);

    float alpha = 1.0f;           // read clamped to 0..1
    bool interactable = true;     // elements under it can be pressed
    bool blocksRaycasts = true;   // elements under it are hit by the pointer at all
    bool ignoreParentGroups = false;

    // The combined state of every group over an object (neutral when there are none).
    struct State {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static State Combined(const GameObject& go);

    // The enabled groups on one object alone, and whether one of them ignores its parents.
    struct OwnGroups {
        State state;
        bool ignoresParents = false;
    };
    static OwnGroups OnObject(const GameObject& go);
};

}  // namespace engine

TTU_ENUM_NAMES(engine::RenderMode, "ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace");
TTU_ENUM_NAMES(engine::CanvasScaler::ScaleMode, "ConstantPixelSize", "ScaleWithScreenSize", "ConstantPhysicalSize");
