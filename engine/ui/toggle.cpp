/*
 * Keeps an on/off state and mirrors it onto the check mark by enabling or disabling that graphic,
 * at Awake and after each setter call.
 */
#include "engine/ui/toggle.h"

namespace engine {

void Toggle::Bind(Binder<Toggle>& b) {
    b.Inherit<Selectable>();
    b.Field("graphic", &Toggle::graphic);
    b.Field("isOn", &Toggle::m_IsOn);
    b.Field("onValueChanged", &Toggle::onValueChanged);
    b.Method("SetIsOn", &Toggle::SetIsOn);
}

void Toggle::SetIsOn(bool on) {
    // Leaving early also ends the loop when a listener sets the same value again.
    if (on == m_IsOn) return;
    m_IsOn = on;
    UpdateGraphic();
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    m_IsOn = on;
    UpdateGraphic();
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic.get()) g->SetEnabled(m_IsOn);
}

void Toggle::OnPointerClick(PointerEvent&) {
    if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!m_IsOn);
}

void Toggle::Awake() { UpdateGraphic(); }

}  // namespace engine
