#pragma once
// Sliders: a value between minValue and maxValue, set in code or by dragging along the
// slider's rectangle. The fill and handle elements, when set, follow the value (the fill's
// anchorMax and the handle's anchors move along the slider's direction).
#include "engine/core/event_list.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {

class Slider : public Selectable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    static void Bind(Binder<Slider>& b);

    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    // Called with the new value whenever SetValue changes it.
    EventList<float> onValueChanged;

    float value() const;
    // Clamped to the range (rounded when wholeNumbers); notifies only on a change.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    uint32_t HandledEvents() const override { return Down | Up | BeginDrag | Drag; }
    void OnPointerDown(PointerEvent& e) override;
    void OnBeginDrag(PointerEvent& e) override;
    void OnDrag(PointerEvent& e) override;

    void Awake() override;

private:
    friend class UISystem;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vector2 screenPoint);
    float m_Value = 0.0f;
};

}  // namespace engine

TTU_ENUM_NAMES(engine::Slider::Direction, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom");
