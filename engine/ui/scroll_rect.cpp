/*
 * Scrolls a content element by comparing its screen rectangle with the view's and moving it in
 * screen pixels. Drag and wheel input both end in ScrollBy, which moves the content, lets Clamp
 * pull it back into range and then reports a changed position. Setting a normalized position takes
 * a separate path that computes the target edge directly.
 */
#include "engine/ui/scroll_rect.h"

#include "engine/ui/canvas.h"

namespace engine {

void ScrollRect::Bind(Binder<ScrollRect>& b) {
    b.Field("content", &ScrollRect::content);
    b.Field("viewport", &ScrollRect::viewport);
    b.Field("horizontal", &ScrollRect::horizontal);
    b.Field("vertical", &ScrollRect::vertical);
    b.Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
    b.Field("wheelStep", &ScrollRect::wheelStep);
    b.Field("onValueChanged", &ScrollRect::onValueChanged);
}

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.get()) return v;
    return &RectTransform::Of(gameObject());
}

namespace {
// The part of the content that does not fit, and where the view sits in it (0..1), per axis.
struct AxisState {
    float hidden = 0;
    float position = 0;
};
// Position 0 means the lower or left edges meet, 1 the upper or right ones. A view from 100 to 300
// over content from -50 to 450 has 300 hidden and position 150 / 300 = 0.5.
AxisState Along(const Rect& view, const Rect& content, bool vertical) {
    float vMin = vertical ? view.y : view.x, vSize = vertical ? view.height : view.width;
    float cMin = vertical ? content.y : content.x, cSize = vertical ? content.height : content.width;
    AxisState s;
    s.hidden = cSize - vSize;
    // Content that fits has no range to divide by, so the position is just 0 or 1.
    if (s.hidden <= 0)
        s.position = vMin > cMin ? 1.0f : 0.0f;
    else
        s.position = (vMin - cMin) / s.hidden;
    return s;
}
}  // namespace

float ScrollRect::NormalizedAlong(bool vert) const {
    RectTransform* c = content.get();
    if (!c) return 0;
    return Along(View()->GetScreenRect(), c->GetScreenRect(), vert).position;
}

void ScrollRect::SetNormalizedAlong(bool vert, float t) {
    RectTransform* c = content.get();
    if (!c) return;
    Rect v = View()->GetScreenRect(), r = c->GetScreenRect();
    AxisState s = Along(v, r, vert);
    if (s.hidden <= 0) return;
    // Inverts Along: with the view at 100 and 300 hidden, t 0.25 puts the content's edge at 25.
    float wanted = (vert ? v.y : v.x) - Mathf::Clamp01(t) * s.hidden;
    c->MoveByScreenDelta(vert ? Vector2{0, wanted - r.y} : Vector2{wanted - r.x, 0});
    onValueChanged.Invoke(normalizedPosition());
}

float ScrollRect::verticalNormalizedPosition() const { return NormalizedAlong(true); }
float ScrollRect::horizontalNormalizedPosition() const { return NormalizedAlong(false); }
void ScrollRect::SetVerticalNormalizedPosition(float t) { SetNormalizedAlong(true, t); }
void ScrollRect::SetHorizontalNormalizedPosition(float t) { SetNormalizedAlong(false, t); }

void ScrollRect::Clamp() {
    RectTransform* c = content.get();
    if (!c) return;
    for (bool vert : {false, true}) {
        if (vert ? !vertical : !horizontal) continue;
        // Read again for each axis, because the previous pass may have moved the content.
        Rect v = View()->GetScreenRect(), r = c->GetScreenRect();
        AxisState s = Along(v, r, vert);
        float vMin = vert ? v.y : v.x, cMin = vert ? r.y : r.x;
        float wanted = cMin;
        if (s.hidden <= 0) {
            // Content that fits keeps its top (vertical) or left (horizontal) edge at the view's.
            float vMax = vert ? v.yMax() : v.x, cMax = vert ? r.yMax() : r.x;
            wanted = cMin + (vMax - cMax);
        } else {
            // Content dragged to 130 under a view at 100 has position -0.1, which clamps to 0 and
            // brings the edge back to 100.
            wanted = vMin - Mathf::Clamp01(s.position) * s.hidden;
        }
        if (wanted != cMin) c->MoveByScreenDelta(vert ? Vector2{0, wanted - cMin} : Vector2{wanted - cMin, 0});
    }
}

void ScrollRect::ScrollBy(Vector2 d) {
    RectTransform* c = content.get();
    if (!c) return;
    Vector2 before = normalizedPosition();
    c->MoveByScreenDelta({horizontal ? d.x : 0, vertical ? d.y : 0});
    Clamp();
    Vector2 after = normalizedPosition();
    // Compared after Clamp, so only movement that survives it is reported.
    if (!(after == before)) onValueChanged.Invoke(after);
}

// Empty, but listed in HandledEvents, so the list takes the drag before any handler above it.
void ScrollRect::OnBeginDrag(PointerEvent&) {}
void ScrollRect::OnDrag(PointerEvent& e) { ScrollBy(e.delta * scrollSensitivity); }
void ScrollRect::OnEndDrag(PointerEvent&) {}

void ScrollRect::OnScroll(PointerEvent& e) {
    const Canvas* canvas = View()->canvas();
    // ScrollBy takes pixels, so canvas units are scaled here: a step of 60 at scale 2 moves 120
    // pixels a notch.
    const float step = wheelStep * scrollSensitivity * (canvas ? canvas->EffectiveScale() : 1.0f);
    // Away from the user shows what lies above (or to the left): the content moves down (right).
    const float notches = e.scrollDelta.y;
    if (vertical) ScrollBy({0, -notches * step});
    else ScrollBy({notches * step, 0});
}

}  // namespace engine
