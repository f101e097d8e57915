#pragma once
// Event lists that scenes hang on a component's life-cycle moments, after a delay, or behind a
// condition, to wire behaviour without code.
#include "engine/core/event_list.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"

// CreatedEvent in Awake, EnabledEvent at every OnEnable, FirstFrameEvent in Start and
// DisabledEvents at every OnDisable. In a scene load every list is bound before Awake.
class EventTriggers : public engine::Component {
public:
    static void Bind(engine::Binder<EventTriggers>& b);

    engine::Multicast CreatedEvent;
    engine::Multicast EnabledEvent;
    engine::Multicast FirstFrameEvent;
    engine::Multicast DisabledEvents;

    void Awake() override { CreatedEvent.Invoke(); }
    void OnEnable() override { EnabledEvent.Invoke(); }
    void Start() override { FirstFrameEvent.Invoke(); }
    void OnDisable() override { DisabledEvents.Invoke(); }
};

// Each time the component is enabled: wait EnableDelay game seconds, then run EnabledEvent.
// Switching the object off before then drops that run.
class EventTriggersDelay : public engine::Component {
public:
    static void Bind(engine::Binder<EventTriggersDelay>& b);

    float EnableDelay = 0;
    engine::Multicast EnabledEvent;

    void OnEnable() override { StartRoutine(RunAfterDelay()); }

private:
    engine::Routine RunAfterDelay();
};

// A second list a button wiring may run as well (OnEvent).
class ConditionalTriggerEvents : public engine::Component {
public:
    static void Bind(engine::Binder<ConditionalTriggerEvents>& b);

    engine::Multicast ConditionEvent;

    void OnEvent() { ConditionEvent.Invoke(); }
};
