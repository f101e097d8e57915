/*
 * Puts this object's click lists on a button in one of two ways. AssignEvents and CancelEvents
 * take over the button's whole listener list, while AssignCustomEvent and RemoveCustomEvent leave
 * other listeners in place. Both ways lead to OnClick, and handler_ keeps the registration so that
 * it can be taken off singly.
 */
#include "game/others/button_events_assign.h"

#include "engine/core/singleton.h"
#include "engine/ui/button.h"
#include "game/others/event_triggers.h"
#include "game/session/game_manager.h"

void ButtonEventsAssign::Bind(engine::Binder<ButtonEventsAssign>& b) {
    b.Field("Button", &ButtonEventsAssign::Button);
    b.Field("OnButtonClick", &ButtonEventsAssign::OnButtonClick);
    b.Field("ConditionalEvents", &ButtonEventsAssign::ConditionalEvents);
    b.Method("AssignEvents", &ButtonEventsAssign::AssignEvents);
    b.Method("CancelEvents", &ButtonEventsAssign::CancelEvents);
    b.Method("AssignCustomEvent", &ButtonEventsAssign::AssignCustomEvent);
    b.Method("RemoveCustomEvent", &ButtonEventsAssign::RemoveCustomEvent);
    b.Method("AddConditionalEvent", &ButtonEventsAssign::AddConditionalEvent);
    b.Method("RemoveConditionalEvent", &ButtonEventsAssign::RemoveConditionalEvent);
}

// The session's button is stored in Button, so later calls keep using it. The result is null when
// there is neither a button nor a session, and callers then do nothing.
engine::Button* ButtonEventsAssign::TakeButton() {
    if (!Button)
        if (GameManager* session = engine::LookupSingleton(GameManager::Instance)) Button = session->action2;
    return Button.get();
}

void ButtonEventsAssign::AddHandler(engine::Button& button) {
    // The listener holds a Ref instead of a bare this, so a click after this component is gone
    // does nothing.
    engine::Ref<ButtonEventsAssign> self = this;
    handler_ = button.onClick.AddListener([self] {
        if (ButtonEventsAssign* owner = self.get()) owner->OnClick();
    });
}

void ButtonEventsAssign::AssignEvents() {
    engine::Button* button = TakeButton();
    if (!button) return;
    button->gameObject().SetActive(true);
    // Clearing first keeps repeated calls, one per frame while aimed at, from piling up handlers
    // that would all run on one click.
    button->onClick.RemoveAllListeners();
    AddHandler(*button);
}

void ButtonEventsAssign::CancelEvents() {
    engine::Button* button = TakeButton();
    if (!button) return;
    button->gameObject().SetActive(false);
    button->onClick.RemoveAllListeners();
    handler_ = 0;
}

void ButtonEventsAssign::AssignCustomEvent() {
    engine::Button* button = TakeButton();
    if (!button) return;
    button->gameObject().SetActive(true);
    AddHandler(*button);
}

void ButtonEventsAssign::RemoveCustomEvent() {
    // Does not fetch the session's button: if none was taken yet, there is no handler to remove.
    engine::Button* button = Button.get();
    if (!button) return;
    button->gameObject().SetActive(false);
    if (handler_) button->onClick.RemoveListener(handler_);
    handler_ = 0;
}

void ButtonEventsAssign::OnClick() {
    OnButtonClick.Invoke();
    if (ConditionalTriggerEvents* conditional = ConditionalEvents.get()) conditional->OnEvent();
    // Read again after the lists have run, since they may have changed Button.
    if (engine::Button* button = Button.get()) {
        button->onClick.RemoveAllListeners();
        button->gameObject().SetActive(false);
    }
    handler_ = 0;
}
