/*
 * Keeps a number within a range and mirrors it in the anchors of the fill and handle. Pointer
 * input becomes a fraction of the track, then a value, and passes through Set like values from
 * code. Set stores, redraws and only then notifies.
 */
#include "engine/ui/slider.h"

#include <cmath>

namespace engine {

void Slider::Bind(Binder<Slider>& b) {
    b.Inherit<Selectable>();
    b.Field("minValue", &Slider::minValue);
    b.Field("maxValue", &Slider::maxValue);
    b.Field("wholeNumbers", &Slider::wholeNumbers);
    b.Field("direction", &Slider::direction);
    b.Field("fillRect", &Slider::fillRect);
    b.Field("handleRect", &Slider::handleRect);
    // Binds the stored number directly, bypassing Set; Awake brings a loaded value into range.
    b.Field("value", &Slider::m_Value);
    b.Field("onValueChanged", &Slider::onValueChanged);
    b.Method("SetValue", &Slider::SetValue);
}

// Clamps again on reading, because the public range fields can change after the value was stored.
float Slider::value() const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    float v = Mathf::Clamp(m_Value, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
    // An empty range has no meaningful fraction, so it reads as 0.
    if (Mathf::Approximately(minValue, maxValue)) return 0.0f;
    return Mathf::InverseLerp(minValue, maxValue, value());
}

void Slider::SetNormalizedValue(float t) { Set(Mathf::Lerp(minValue, maxValue, t), true); }

void Slider::Set(float v, bool notify) {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    bool changed = v != m_Value;
    m_Value = v;
    // Runs even when the value is unchanged, since the range or direction may have changed, and
    // before the callback, so listeners find the visuals up to date.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(v);
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    if (RectTransform* f = fillRect.get()) {
        Vector2 mn{0, 0}, mx{1, 1};
        float& lo = horizontal ? mn.x : mn.y;
        float& hi = horizontal ? mx.x : mx.y;
        // The fill grows from the end where the value starts: t 0.25 gives anchors 0 to 0.25, or
        // 0.75 to 1 when reversed.
        if (reverse)
            lo = 1 - t;
        else
            hi = t;
        f->anchorMin = mn;
        f->anchorMax = mx;
    }
    // Both anchors meet at the value along the slider and span the whole parent across it.
    if (RectTransform* h = handleRect.get()) {
        Vector2 mn{0, 0}, mx{1, 1};
        float p = reverse ? 1 - t : t;
        if (horizontal)
            mn.x = mx.x = p;
        else
            mn.y = mx.y = p;
        h->anchorMin = mn;
        h->anchorMax = mx;
    }
}

void Slider::SetFromPointer(Vector2 p) {
    // The track: the fill's or the handle's parent when set, else the slider itself.
    RectTransform* track = nullptr;
    if (RectTransform* f = fillRect.get()) track = f->parentRect();
    if (!track)
        if (RectTransform* h = handleRect.get()) track = h->parentRect();
    if (!track) track = &RectTransform::Of(gameObject());
    Rect r = track->GetScreenRect();
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    float len = horizontal ? r.width : r.height;
    if (len <= 0) return;
    // On a track starting at x 100 and 200 wide, a pointer at 150 gives 0.25, or 0.75 when
    // reversed.
    float t = Mathf::Clamp01(horizontal ? (p.x - r.x) / len : (p.y - r.y) / len);
    if (reverse) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEvent& e) {
    // The base call records the press for the tint; the value then jumps to the pointer without
    // waiting for a drag.
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnBeginDrag(PointerEvent&) {}

void Slider::OnDrag(PointerEvent& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

// Silent, so putting the loaded value in range and placing the visuals does not call listeners.
void Slider::Awake() { Set(m_Value, false); }

}  // namespace engine
