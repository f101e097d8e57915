#pragma once
// Toggles: an on/off switch flipped by a click, with a check-mark graphic shown while on.
#include "engine/core/event_list.h"
#include "engine/ui/selectable.h"

namespace engine {

class Toggle : public Selectable {
public:
    static void Bind(Binder<Toggle>& b);

    Ref<Graphic> graphic;  // the check mark: shown while on
    EventList<bool> onValueChanged;

    bool isOn() const { return m_IsOn; }
    void SetIsOn(bool on);  // notifies only on a change
    void SetIsOnWithoutNotify(bool on);

    uint32_t HandledEvents() const override { return Down | Up | Click; }
    void OnPointerClick(PointerEvent& e) override;
    void Awake() override;

private:
    void UpdateGraphic();
    bool m_IsOn = true;
};

}  // namespace engine
