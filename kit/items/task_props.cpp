/*
 * Switches the use of listed scene objects on and off, and rebuilds a used-up child from a copy
 * kept at the start. Awake and Show both go through SetUsable, which skips references that no
 * longer resolve, while Retire handles one object by itself. PropSet::Start must have stored its
 * copy before ResetProps can do anything; with no copy, Live is left as it is.
 */
#include "kit/items/task_props.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/instantiate.h"
#include "kit/items/item_script.h"

namespace Corvale {

// ---- TaskProps ----

void TaskProps::Bind(engine::Binder<TaskProps>& b) {
    b.Field("items", &TaskProps::items);
    b.Method("Show", &TaskProps::Show);
    b.Method("Retire", &TaskProps::Retire);
}

void TaskProps::Awake() { SetUsable(false); }

void TaskProps::Show() { SetUsable(true); }

// A later Show enables every listed item again, a retired one included.
void TaskProps::Retire(engine::Ref<engine::GameObject> item) {
    if (engine::GameObject* go = item.get())
        for (ItemScript* script : go->GetComponents<ItemScript>()) script->SetEnabled(false);
}

void TaskProps::SetUsable(bool usable) {
    for (const auto& ref : items)
        if (engine::GameObject* item = ref.get())
            for (ItemScript* script : item->GetComponents<ItemScript>()) script->SetEnabled(usable);
}

// ---- PropSet ----

void PropSet::Bind(engine::Binder<PropSet>& b) { b.Method("ResetProps", &PropSet::ResetProps); }

void PropSet::Start() {
    engine::Transform* live = transform().Find(LiveName);
    if (!live) {
        engine::Log::Warning("PropSet on " + gameObject().Path() + " has no child \"Live\" to keep");
        return;
    }
    // Copied while switched off, so the copy does not wake.
    engine::GameObject& liveObject = live->gameObject();
    liveObject.SetActive(false);
    engine::GameObject* copy = engine::Instantiate(liveObject, &transform());
    liveObject.SetActive(true);
    if (!copy) return;
    copy->SetName("Stored");
    copy->transform().SetLocalPositionAndRotation(live->localPosition(), live->localRotation());
    stored_ = copy;
}

void PropSet::ResetProps() {
    engine::GameObject* stored = stored_.get();
    if (!stored) return;
    if (engine::Transform* live = transform().Find(LiveName)) world().Destroy(&live->gameObject());
    // The stored copy is switched off, so the new one starts off too and wakes only after it has
    // its name and place.
    engine::GameObject* fresh = engine::Instantiate(*stored, &transform());
    if (!fresh) return;
    fresh->SetName(LiveName);
    fresh->transform().SetLocalPositionAndRotation(stored->transform().localPosition(),
                                                   stored->transform().localRotation());
    fresh->SetActive(true);
}

}  // namespace Corvale
