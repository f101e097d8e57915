#pragma once
// Buttons. A click is a press and a release over the same button while it is interactable
// (its own switch and every group over it) and hit by the pointer (see UISystem). The click
// list holds scene bindings and listeners added in code; RemoveAllListeners removes the
// code listeners only, as event lists do.
#include "engine/core/event_list.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable {
public:
    static void Bind(Binder<Button>& b);

    EventList<> onClick;

    // What a click does (also for code that clicks on the player's behalf): runs onClick if
    // the button is active and interactable. Returns whether it ran.
    bool Press();

    uint32_t HandledEvents() const override { return Down | Up | Click; }
    void OnPointerClick(PointerEvent& e) override;
};

}  // namespace engine
