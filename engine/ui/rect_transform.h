#pragma once
// The rectangle of an interface element, laid out against its parent element's rectangle
// (or, for a canvas, the screen):
//   anchorMin / anchorMax  fractions of the parent rectangle (0,0 bottom left, 1,1 top right)
//   pivot                  fraction of the own rectangle that anchoredPosition places
//   sizeDelta              size beyond the anchors' span (the size itself when they meet)
//   anchoredPosition       the pivot's offset from the anchor reference point
// The object's local scale (x, y) scales the rectangle and everything under it around the
// pivot. Rotation is not used.
//
// Screen positions are pixels with the origin at the bottom-left corner, y up (the pointer's
// convention). The element's Transform position is NOT kept in step with its rectangle: ask
// the RectTransform (position(), GetScreenRect()).
#include "engine/core/registry.h"
#include "engine/math/math.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
public:
    static void Bind(Binder<RectTransform>& b);

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};
    Vector2 anchoredPosition{0, 0};

    // The rectangle in its own units with the pivot at the origin (x = -pivot.x * width ...).
    Rect rect() const;
    // The rectangle on the screen, in pixels (canvas scale and local scales applied).
    Rect GetScreenRect() const;
    // The pivot's point on the screen, in pixels (z = 0).
    Vector3 position() const;
    // Moves the element so that its pivot lands on this screen point.
    void SetPosition(Vector3 screenPoint);

    // Moves the element by a distance in screen pixels (changes anchoredPosition).
    void MoveByScreenDelta(Vector2 screenDelta);

    // Edges relative to the anchors: offsetMin = lower-left corner, offsetMax = upper-right.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Stretch to fill the parent (anchors 0..1, offsets 0).
    void Stretch();
    enum class Axis { Horizontal, Vertical };
    // Sets the size along one axis in the current anchors' terms.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The parent element, or null at the top of a tree.
    RectTransform* parentRect() const;
    // The canvas this element belongs to (nearest canvas upwards, itself included).
    Canvas* canvas() const;

    // Screen mapping of the own units: screen = offset + scale * local (pivot-origin units).
    struct Mapping {
        Vector2 offset{0, 0};
        Vector2 scale{1, 1};
        Vector2 Apply(Vector2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
    };
    Mapping ScreenMapping() const;

    // Layout of one element inside its parent: from the parent's mapping and rect (own units,
    // pivot at the origin) to the element's. A null element fills its parent (objects
    // without a RectTransform).
    struct Layout {
        Mapping mapping;
        Rect rect{};
    };
    static Layout ChildLayout(const Layout& parent, const RectTransform* child);
    // The layout of a root canvas (or of an element with no parent element) on the screen.
    static Layout ScreenLayout(const RectTransform* element);
    Layout ComputeLayout() const;

    // The element's RectTransform, added when the object has none.
    static RectTransform& Of(GameObject& go);
};

}  // namespace engine
