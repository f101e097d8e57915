/*
 * Routes a pointer click through the same Press that code can call, so both share the active and
 * interactable checks.
 */
#include "engine/ui/button.h"

namespace engine {

void Button::Bind(Binder<Button>& b) {
    b.Inherit<Selectable>();
    b.Field("onClick", &Button::onClick);
    b.Method("Press", &Button::Press);
}

bool Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerClick(PointerEvent&) { Press(); }

}  // namespace engine
