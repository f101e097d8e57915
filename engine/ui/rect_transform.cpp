/*
 * Turns anchors, pivot, sizeDelta and anchoredPosition into a rectangle in the element's own
 * units, with the pivot at the origin, plus a mapping from those units to pixels. ComputeLayout
 * recurses up to a root, where ScreenLayout starts from the canvas or the screen, and ChildLayout
 * applies one parent-to-child step on the way back. Layouts are not cached here, so each query
 * reflects the current fields and costs a walk up the parents. The setters work backwards from a
 * wanted size or place to the fields.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/render/screen.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
Vector2 ScaleOf(const RectTransform& rt) {
    Vector3 s = rt.gameObject().transform().localScale();
    return {s.x, s.y};
}
// Sorts the corners, since a negative local scale can swap them; width and height stay
// non-negative.
Rect Normalized(Vector2 a, Vector2 b) {
    float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

void RectTransform::Bind(Binder<RectTransform>& b) {
    b.Field("anchorMin", &RectTransform::anchorMin);
    b.Field("anchorMax", &RectTransform::anchorMax);
    b.Field("pivot", &RectTransform::pivot);
    b.Field("sizeDelta", &RectTransform::sizeDelta);
    b.Field("anchoredPosition", &RectTransform::anchoredPosition);
}

// Looks at the direct parent only. If that object has no RectTransform, ComputeLayout treats the
// element as a root, whatever lies further up.
RectTransform* RectTransform::parentRect() const {
    Transform* p = gameObject().transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
    for (const Transform* t = &gameObject().transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) return c;
    return nullptr;
}

RectTransform::Layout RectTransform::ScreenLayout(const RectTransform* element) {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const Canvas* c = element ? element->gameObject().GetComponent<Canvas>() : nullptr;
    if (c && c->renderMode == RenderMode::WorldSpace) {
        // A canvas placed in the world keeps its own size, in world units of its object; it is
        // laid out at Canvas::kWorldPixelsPerUnit so texts are measured at a readable size.
        const float s = Canvas::kWorldPixelsPerUnit;
        const Vector2 size = element->sizeDelta;
        const Vector2 pv = element->pivot;
        Layout l;
        l.rect = {-pv.x * size.x, -pv.y * size.y, size.x, size.y};
        // This offset brings the rectangle's lower left corner to (0, 0); a canvas of 2x1 units
        // covers 200x100 pixels.
        l.mapping.offset = Mul(pv, size) * s;
        l.mapping.scale = {s, s};
        return l;
    }
    if (c) {
        // A root canvas spans its screen area (the safe area, or the whole screen) in its own units.
        const Rect area = c->ScreenArea();
        float s = c->EffectiveScale();
        // An area of 1600x1200 pixels at scale 2 gives 800x600 units. The root's own anchors,
        // sizeDelta and anchoredPosition play no part here.
        Vector2 size{area.width / s, area.height / s};
        Vector2 pv = element->pivot;
        Layout l;
        l.rect = {-pv.x * size.x, -pv.y * size.y, size.x, size.y};
        l.mapping.offset = Vector2{area.x, area.y} + Mul(pv, size) * s;
        l.mapping.scale = {s, s};
        return l;
    }
    // The screen itself, as the parent of a lone element.
    Layout screen;
    screen.rect = {0, 0, w, h};
    return element ? ChildLayout(screen, element) : screen;
}

RectTransform::Layout RectTransform::ChildLayout(const Layout& parent, const RectTransform* child) {
    if (!child) return parent;
    const Rect& pr = parent.rect;
    Vector2 pmin{pr.x, pr.y}, psize{pr.width, pr.height};
    Vector2 aMin = pmin + Mul(psize, child->anchorMin);
    Vector2 aMax = pmin + Mul(psize, child->anchorMax);
    // sizeDelta is added to the span between the anchors. In an 800 wide parent, anchors 0 to 1
    // with sizeDelta -20 give 780; with equal anchors the span is 0 and sizeDelta is the size.
    Vector2 size = (aMax - aMin) + child->sizeDelta;
    Vector2 pivotPos = aMin + Mul(aMax - aMin, child->pivot) + child->anchoredPosition;
    Layout l;
    l.rect = {-child->pivot.x * size.x, -child->pivot.y * size.y, size.x, size.y};
    // The pivot is found in the parent's units, so the parent's mapping takes it to pixels. The
    // child's own scale enters only the scale, and so acts around the pivot.
    l.mapping.offset = parent.mapping.Apply(pivotPos);
    l.mapping.scale = Mul(parent.mapping.scale, ScaleOf(*child));
    return l;
}

RectTransform::Layout RectTransform::ComputeLayout() const {
    const Canvas* c = gameObject().GetComponent<Canvas>();
    RectTransform* parent = parentRect();
    // A nested canvas whose parent has a rectangle is laid out like any other child.
    if (!parent || (c && c->isRootCanvas())) return ScreenLayout(this);
    return ChildLayout(parent->ComputeLayout(), this);
}

Rect RectTransform::rect() const { return ComputeLayout().rect; }

RectTransform::Mapping RectTransform::ScreenMapping() const { return ComputeLayout().mapping; }

Rect RectTransform::GetScreenRect() const {
    Layout l = ComputeLayout();
    return Normalized(l.mapping.Apply({l.rect.x, l.rect.y}), l.mapping.Apply({l.rect.xMax(), l.rect.yMax()}));
}

Vector3 RectTransform::position() const {
    Mapping m = ScreenMapping();
    return {m.offset.x, m.offset.y, 0};
}

void RectTransform::MoveByScreenDelta(Vector2 d) {
    // Parent units per pixel: the element's own mapping scale without its own local scale.
    Mapping m = ScreenMapping();
    Vector2 own = ScaleOf(*this);
    // Dividing out the element's own scale leaves the parent's. With a mapping scale of 1 and an
    // own scale of 0.5, sx is 2 and a 10 pixel move adds 5 units. An axis with zero scale is left
    // unmoved.
    float sx = own.x != 0 ? m.scale.x / own.x : 0, sy = own.y != 0 ? m.scale.y / own.y : 0;
    if (sx != 0) anchoredPosition.x += d.x / sx;
    if (sy != 0) anchoredPosition.y += d.y / sy;
}

void RectTransform::SetPosition(Vector3 p) {
    Vector3 now = position();
    MoveByScreenDelta({p.x - now.x, p.y - now.y});
}

// The offsets run from the anchorMin and anchorMax corners to the matching corners of the
// rectangle, in the parent's units.
Vector2 RectTransform::offsetMin() const { return anchoredPosition - Mul(sizeDelta, pivot); }
Vector2 RectTransform::offsetMax() const { return anchoredPosition + Mul(sizeDelta, Vector2{1, 1} - pivot); }

void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 off = v - offsetMin();
    // Size and position change together so that offsetMax stays put. With pivot 0.5, sizeDelta 100
    // and position 0, moving offsetMin from -50 to -30 gives sizeDelta 80 and position 10, and
    // offsetMax is still 50.
    sizeDelta -= off;
    anchoredPosition += Mul(off, Vector2{1, 1} - pivot);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 off = v - offsetMax();
    sizeDelta += off;
    // Weighted by the pivot itself, not its complement, which keeps offsetMin fixed here.
    anchoredPosition += Mul(off, pivot);
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    RectTransform* parent = parentRect();
    const Canvas* c = gameObject().GetComponent<Canvas>();
    Rect pr = (parent && !(c && c->isRootCanvas())) ? parent->rect()
                                                     : Rect{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    // Takes away what the anchors already span: a width of 300 in an 800 wide parent with anchors
    // 0 to 1 needs a sizeDelta of -500.
    if (axis == Axis::Horizontal)
        sizeDelta.x = size - pr.width * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - pr.height * (anchorMax.y - anchorMin.y);
}

RectTransform& RectTransform::Of(GameObject& go) {
    if (auto* rt = go.GetComponent<RectTransform>()) return *rt;
    return *go.AddComponent<RectTransform>();
}

}  // namespace engine
