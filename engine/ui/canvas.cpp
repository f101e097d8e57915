/*
 * Works out how large interface units are on screen and how nested groups combine. A canvas
 * registers with its world's UISystem while enabled; its scale comes from an enabled CanvasScaler,
 * fed with the size of the canvas's own screen area, or else from its own scaleFactor. Group state
 * is not stored: it is gathered on request by walking from an object up through its parents.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/render/safe_area.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

void Canvas::Bind(Binder<Canvas>& b) {
    b.Field("renderMode", &Canvas::renderMode);
    b.Field("sortingOrder", &Canvas::sortingOrder);
    b.Field("scaleFactor", &Canvas::scaleFactor);
    b.Field("safeArea", &Canvas::safeArea);
}

Rect Canvas::ScreenArea() const {
    if (safeArea && renderMode != RenderMode::WorldSpace) return SafeArea::RectOf(&gameObject().world());
    return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

// The scaler's answer counts only when positive; otherwise the canvas's own factor is tried, then
// 1. The result is therefore above zero, which RectTransform::ScreenLayout needs because it
// divides by it.
float Canvas::EffectiveScale() const {
    if (auto* sc = GetComponent<CanvasScaler>(); sc && sc->enabled()) {
        const Rect area = ScreenArea();
        float s = sc->ComputeScale(static_cast<int>(std::lround(area.width)), static_cast<int>(std::lround(area.height)),
                                   Screen::dpi());
        if (s > 0) return s;
    }
    return scaleFactor > 0 ? scaleFactor : 1.0f;
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* top = this;
    // The walk goes on past parents that have no canvas, so the last canvas found is the outermost
    // one.
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) top = c;
    return const_cast<Canvas*>(top);
}

void Canvas::Awake() { RectTransform::Of(gameObject()); }

void Canvas::OnEnable() {
    UISystem& ui = UISystem::Of(world());
    // Each enable takes a new stamp, and takes it before Add, so the system receives a canvas that
    // already carries its place among equal sorting orders.
    stamp_ = ui.NextStamp();
    ui.Add(this);
}

void Canvas::OnDisable() { UISystem::Of(world()).Remove(this); }

void CanvasScaler::Bind(Binder<CanvasScaler>& b) {
    b.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
    b.Field("scaleFactor", &CanvasScaler::scaleFactor);
    b.Field("referenceResolution", &CanvasScaler::referenceResolution);
    b.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    b.Field("physicalUnitDpi", &CanvasScaler::physicalUnitDpi);
}

float CanvasScaler::ComputeScale(int w, int h, float dpi) const {
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize:
            return scaleFactor;
        case ScaleMode::ScaleWithScreenSize: {
            if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1.0f;
            // Blend in log space so that doubling one side and halving the other cancels out.
            float lw = std::log2(static_cast<float>(w) / referenceResolution.x);
            float lh = std::log2(static_cast<float>(h) / referenceResolution.y);
            // With an 800x600 reference, a 1600x600 screen gives lw 1 and lh 0; a match of 0.5
            // then yields 2^0.5, about 1.41.
            float m = Mathf::Clamp01(matchWidthOrHeight);
            return std::exp2(lw + (lh - lw) * m);
        }
        case ScaleMode::ConstantPhysicalSize:
            return physicalUnitDpi > 0 ? dpi / physicalUnitDpi : 1.0f;
    }
    return 1.0f;
}

void CanvasGroup::Bind(Binder<CanvasGroup>& b) {
    b.Field("alpha", &CanvasGroup::alpha);
    b.Field("interactable", &CanvasGroup::interactable);
    b.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    b.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

CanvasGroup::OwnGroups CanvasGroup::OnObject(const GameObject& go) {
    OwnGroups own;
    go.ForEachComponent<CanvasGroup>([&own](const CanvasGroup& g) {
        // Skips this one group; the others on the object still count.
        if (!g.enabled()) return;
        own.state.alpha *= Mathf::Clamp01(g.alpha);
        own.state.interactable = own.state.interactable && g.interactable;
        own.state.blocksRaycasts = own.state.blocksRaycasts && g.blocksRaycasts;
        own.ignoresParents = own.ignoresParents || g.ignoreParentGroups;
    });
    return own;
}

CanvasGroup::State CanvasGroup::Combined(const GameObject& go) {
    State s;
    for (const Transform* t = &go.transform(); t; t = t->parent()) {
        OwnGroups own = OnObject(t->gameObject());
        s.alpha *= own.state.alpha;
        s.interactable = s.interactable && own.state.interactable;
        s.blocksRaycasts = s.blocksRaycasts && own.state.blocksRaycasts;
        // Tested after this object's groups are mixed in, so they still count and only the groups
        // above are cut off.
        if (own.ignoresParents) break;
    }
    return s;
}

}  // namespace engine
