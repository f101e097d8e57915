/*
 * Forwards the enter and exit callbacks of a trigger volume to event lists set in the scene, after
 * comparing the other object's tag with the configured ones.
 */
#include "game/others/trigger_events.h"

#include "engine/physics/collider.h"

void TriggerEvents::Bind(engine::Binder<TriggerEvents>& b) {
    b.Field("TriggerTags", &TriggerEvents::TriggerTags);
    b.Field("EnterEvent", &TriggerEvents::EnterEvent);
    b.Field("ExitEvent", &TriggerEvents::ExitEvent);
}

bool TriggerEvents::CheckTags(const engine::Collider& other, const std::string& tag) {
    return other.gameObject().CompareTag(tag);
}

void TriggerEvents::RunForTags(const engine::Collider& other, const engine::Multicast& list) {
    // With an empty TriggerTags nothing matches, so neither list runs.
    for (const std::string& tag : TriggerTags)
        if (CheckTags(other, tag)) list.Invoke();
}

void TriggerEvents::OnTriggerEnter(engine::Collider& other) { RunForTags(other, EnterEvent); }

void TriggerEvents::OnTriggerExit(engine::Collider& other) { RunForTags(other, ExitEvent); }
