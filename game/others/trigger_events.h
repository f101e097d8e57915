#pragma once
// Runs EnterEvent or ExitEvent when a body carrying one of TriggerTags enters or leaves this
// object's trigger volume: once per matching entry, so a tag listed twice runs the list twice.
#include <string>
#include <vector>

#include "engine/core/event_list.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace engine {
class Collider;
}

class TriggerEvents : public engine::Component {
public:
    static void Bind(engine::Binder<TriggerEvents>& b);

    // ---- fields (scene) ----
    std::vector<std::string> TriggerTags{"Player"};
    engine::Multicast EnterEvent;
    engine::Multicast ExitEvent;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // Whether the body's object carries the tag.
    static bool CheckTags(const engine::Collider& other, const std::string& tag);

private:
    void RunForTags(const engine::Collider& other, const engine::Multicast& list);
};
