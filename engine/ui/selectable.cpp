/*
 * Tracks whether an element is held down and turns that, with its interactable state, into a tint.
 * The pointer events set and clear pressed_, and StateTint reads it on demand.
 */
#include "engine/ui/selectable.h"

#include "engine/ui/canvas.h"

namespace engine {

void ColorBlock::BindRecord(RecordBinder<ColorBlock>& b) {
    b.Field("normalColor", &ColorBlock::normalColor);
    b.Field("highlightedColor", &ColorBlock::highlightedColor);
    b.Field("pressedColor", &ColorBlock::pressedColor);
    b.Field("selectedColor", &ColorBlock::selectedColor);
    b.Field("disabledColor", &ColorBlock::disabledColor);
    b.Field("colorMultiplier", &ColorBlock::colorMultiplier);
}

void Selectable::Bind(Binder<Selectable>& b) {
    b.Field("interactable", &Selectable::interactable);
    b.Field("targetGraphic", &Selectable::targetGraphic);
    b.Field("colors", &Selectable::colors);
    b.Method("SetInteractable", &Selectable::SetInteractable);
}

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::Combined(gameObject()).interactable; }

// Falls back to a Graphic on the own object, so the result may be null.
Graphic* Selectable::target() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return GetComponent<Graphic>();
}

Color Selectable::StateTint() const {
    // Disabled wins over pressed, so an element switched off while held shows the disabled colour
    // at once.
    Color c = !IsInteractable() ? colors.disabledColor : pressed_ ? colors.pressedColor : colors.normalColor;
    return c * colors.colorMultiplier;
}

void Selectable::OnPointerDown(PointerEvent&) {
    if (IsInteractable()) pressed_ = true;
}

// Clears without asking IsInteractable, so an element disabled during a press does not stay
// pressed.
void Selectable::OnPointerUp(PointerEvent&) { pressed_ = false; }

void Selectable::OnDisable() { pressed_ = false; }

}  // namespace engine
