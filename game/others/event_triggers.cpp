/*
 * Names the event lists for scenes to fill and holds the one delayed run; the other lists are
 * invoked directly by their life-cycle methods or by OnEvent.
 */
#include "game/others/event_triggers.h"

void EventTriggers::Bind(engine::Binder<EventTriggers>& b) {
    b.Field("CreatedEvent", &EventTriggers::CreatedEvent);
    b.Field("EnabledEvent", &EventTriggers::EnabledEvent);
    b.Field("FirstFrameEvent", &EventTriggers::FirstFrameEvent);
    b.Field("DisabledEvents", &EventTriggers::DisabledEvents);
}

void EventTriggersDelay::Bind(engine::Binder<EventTriggersDelay>& b) {
    b.Field("EnableDelay", &EventTriggersDelay::EnableDelay);
    b.Field("EnabledEvent", &EventTriggersDelay::EnabledEvent);
}

engine::Routine EventTriggersDelay::RunAfterDelay() {
    // The delay is read as the wait begins, so changing EnableDelay during a wait affects the next
    // enabling.
    co_await engine::WaitSeconds(EnableDelay);
    EnabledEvent.Invoke();
}

void ConditionalTriggerEvents::Bind(engine::Binder<ConditionalTriggerEvents>& b) {
    b.Field("ConditionEvent", &ConditionalTriggerEvents::ConditionEvent);
    b.Method("OnEvent", &ConditionalTriggerEvents::OnEvent);
}
