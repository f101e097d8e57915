#pragma once
// Scene props that belong to the task list.
//
// TaskProps: the items a task is worked with, kept out of reach until the task begins. Every
// listed item's own ItemScript is switched off (it can be seen but not aimed at or used) until
// Show, bound as the task's starting call. Without it an item used up early (a cabinet opened,
// a key taken, a door shut while an earlier task is open) would leave its task nothing to count.
//
// PropSet: puts the cabin's props back for the next flight. It keeps a switched-off copy of its
// child "Live" (everything the tasks use up) from the first frame; ResetProps replaces Live with
// a fresh copy, so references between the props (a drawer and its key, a task's item list) stay
// within the new set.
//
// Lifecycle:
//   TaskProps.Awake  switches the listed items off.
//   PropSet.Start    keeps the copy ("Stored", switched off, beside Live).
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace Corvale {

class TaskProps : public engine::Component {
public:
    static void Bind(engine::Binder<TaskProps>& b);

    std::vector<engine::Ref<engine::GameObject>> items;

    void Awake() override;
    void Show();  // the items can be aimed at and used
    // One item has done its part (a door shut, a bin closed): it stays where it is, can still be
    // seen and blocks the aim, but is no longer used. Bound in the item's own event list.
    void Retire(engine::Ref<engine::GameObject> item);

private:
    void SetUsable(bool usable);
};

class PropSet : public engine::Component {
public:
    static void Bind(engine::Binder<PropSet>& b);

    static constexpr const char* LiveName = "Live";

    void Start() override;
    void ResetProps();

private:
    engine::Ref<engine::GameObject> stored_;
};

}  // namespace Corvale
