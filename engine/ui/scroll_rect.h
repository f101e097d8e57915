#pragma once
// Scroll lists: a content element moved inside a viewport by dragging or by setting the
// normalized positions (vertical 1 = top of the content shown, 0 = bottom; horizontal 0 =
// left, 1 = right). Content smaller than the viewport stays where it is. Elements outside the
// viewport are clipped when the viewport carries a Mask or RectClip. The mouse wheel over the
// list scrolls it by wheelStep canvas units a notch (a list that only scrolls sideways takes
// the wheel sideways).
#include "engine/core/event_list.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class ScrollRect : public Component, public PointerHandler {
public:
    static void Bind(Binder<ScrollRect>& b);

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // none: the scroll rect's own rectangle
    bool horizontal = true;
    bool vertical = true;
    float scrollSensitivity = 1.0f;
    float wheelStep = 60.0f;  // canvas units a wheel notch moves the content
    // Called with (horizontal, vertical) normalized positions when dragging or setting moves them.
    EventList<Vector2> onValueChanged;

    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v);
    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    // Moves the content by a screen-pixel delta, kept inside the viewport's range.
    void ScrollBy(Vector2 screenDelta);

    uint32_t HandledEvents() const override { return BeginDrag | Drag | EndDrag | Scroll; }
    void OnBeginDrag(PointerEvent& e) override;
    void OnDrag(PointerEvent& e) override;
    void OnEndDrag(PointerEvent& e) override;
    void OnScroll(PointerEvent& e) override;

private:
    RectTransform* View() const;
    float NormalizedAlong(bool vert) const;
    void SetNormalizedAlong(bool vert, float t);
    void Clamp();
};

}  // namespace engine
