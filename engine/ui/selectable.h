#pragma once
// Elements the player can press: the interactable switch, state colours for a target graphic,
// and the rule that an element is only interactable while every group over it is.
#include "engine/core/registry.h"
#include "engine/math/math.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"

namespace engine {

struct ColorBlock {
    static void BindRecord(RecordBinder<ColorBlock>& b);
    Color normalColor = Color::white();
    Color highlightedColor{0.961f, 0.961f, 0.961f, 1};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color selectedColor{0.961f, 0.961f, 0.961f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
    float colorMultiplier = 1.0f;
};

class Selectable : public Component, public PointerHandler {
public:
    static void Bind(Binder<Selectable>& b);

    bool interactable = true;
    void SetInteractable(bool on) { interactable = on; }
    // Tinted by the state colours; none: the first Graphic on the own object.
    Ref<Graphic> targetGraphic;
    ColorBlock colors;

    // The own switch and every interface group over the element.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }
    Graphic* target() const;
    // The tint for the current state (normal, pressed or disabled).
    Color StateTint() const;

    uint32_t HandledEvents() const override { return Down | Up; }
    void OnPointerDown(PointerEvent& e) override;
    void OnPointerUp(PointerEvent& e) override;
    void OnDisable() override;

protected:
    bool pressed_ = false;
};

}  // namespace engine
