#pragma once
// Turns a button (by default the session's shared action button) into this object's button
// while the player aims at it: the player's interaction calls AssignEvents every frame it aims
// here. A click runs OnButtonClick, then the conditional list, then clears the button's
// listeners and hides it, so each wiring clicks once.
#include "engine/core/event_list.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace engine {
class Button;
}
class ConditionalTriggerEvents;

class ButtonEventsAssign : public engine::Component {
public:
    static void Bind(engine::Binder<ButtonEventsAssign>& b);

    // ---- fields (scene) ----
    engine::Ref<engine::Button> Button;  // empty: GameManager's action button, taken on first use
    engine::Multicast OnButtonClick;
    engine::Ref<ConditionalTriggerEvents> ConditionalEvents;  // may be empty

    // ---- operations ----
    void AssignEvents();
    void CancelEvents();
    void AssignCustomEvent();
    void RemoveCustomEvent();
    void AddConditionalEvent(engine::Ref<ConditionalTriggerEvents> events) { ConditionalEvents = events; }
    void RemoveConditionalEvent() { ConditionalEvents = nullptr; }

private:
    engine::Button* TakeButton();
    void AddHandler(engine::Button& button);
    void OnClick();
    engine::ListenerId handler_ = 0;  // 0: not on any click list
};
