/*
 * Runs the flight's task list: it restores progress from the store, makes panel rows for open,
 * assigned tasks, counts reported actions, pays for finished tasks and assigns the follow-up. A
 * reported word goes from CheckTask through CountOpenRows to DoneTask, which starts TaskDone when
 * nothing is left to do, and TaskDone calls AssignTask for the next ID. Tasks holds the state,
 * TaskUIs the rows, and the store a copy that outlives the scene. State must be loaded before rows
 * are made, because CreateRow reads Amount. The marker steps share one arrow, TargetPointer, which
 * has a single target.
 */
#include "kit/tasks/task_manager.h"

#include <algorithm>

#include "engine/core/checks.h"
#include "engine/core/log.h"
#include "engine/core/singleton.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "engine/scene/instantiate.h"
#include "engine/store/store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "kit/audio/audio_manager.h"
#include "kit/hud/target_pointer.h"
#include "kit/items/item_script.h"
#include "kit/player/hero_player_script.h"
#include "kit/profile/advanced_game_manager.h"
#include "kit/tasks/task_hooks.h"

namespace Corvale {

namespace {

// Task 12 is stored under "Task12", "Task_Amount12" and "TaskAssigned12". Changing a prefix or a
// task's ID detaches the progress already saved.
std::string DoneKey(int id) { return "Task" + std::to_string(id); }
std::string AmountKey(int id) { return "Task_Amount" + std::to_string(id); }
std::string AssignedKey(int id) { return "TaskAssigned" + std::to_string(id); }

// Saves at once, so each step of progress is on record before the code that follows it runs.
void WriteInt(engine::World& world, const std::string& key, int value) {
    engine::Store& store = engine::StoreOf(world);
    store.SetInt(key, value);
    store.Save();
}

void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
    if (engine::Text* text = t.get()) text->SetText(s);
}

}  // namespace

// The strings are the keys used in scene files. isDone and isAssigned are bound too, but LoadState
// replaces both at start; an authored Amount survives only for a task stored as done.
void TaskItem::BindRecord(engine::RecordBinder<TaskItem>& b) {
    b.Field("Starting_Object", &TaskItem::Starting_Object);
    b.Field("Starting_Event_Name", &TaskItem::Starting_Event_Name);
    b.Field("ID", &TaskItem::ID);
    b.Field("Title", &TaskItem::Title);
    b.Field("Description", &TaskItem::Description);
    b.Field("Icon", &TaskItem::Icon);
    b.Field("isDone", &TaskItem::isDone);
    b.Field("isAssigned", &TaskItem::isAssigned);
    b.Field("CoinAmount", &TaskItem::CoinAmount);
    b.Field("ShowMarker", &TaskItem::ShowMarker);
    b.Field("MarkerName", &TaskItem::MarkerName);
    b.Field("Amount", &TaskItem::Amount);
    b.Field("TotalAmount", &TaskItem::TotalAmount);
    b.Field("ObjectiveName", &TaskItem::ObjectiveName);
    b.Field("End_Object", &TaskItem::End_Object);
    b.Field("End_Event_Name", &TaskItem::End_Event_Name);
    b.Field("NextTaskIDToAssign", &TaskItem::NextTaskIDToAssign);
}

void TaskItemUI::Bind(engine::Binder<TaskItemUI>& b) {
    b.Field("Description", &TaskItemUI::Description);
    b.Field("Counter_Text", &TaskItemUI::Counter_Text);
    b.Field("Image", &TaskItemUI::Image);
    b.Field("Counter_Image", &TaskItemUI::Counter_Image);
    b.Field("textHeading", &TaskItemUI::textHeading);
    b.Field("ID", &TaskItemUI::ID);
}

void TaskManager::Bind(engine::Binder<TaskManager>& b) {
    b.Field("Tasks", &TaskManager::Tasks);
    b.Field("TaskUIs", &TaskManager::TaskUIs);
    b.Field("TaskTemplate", &TaskManager::TaskTemplate);
    b.Field("Panel_Task", &TaskManager::Panel_Task);
    b.Field("Sprite_Tick", &TaskManager::Sprite_Tick);
    b.Field("AssignTheTaskOnStart", &TaskManager::AssignTheTaskOnStart);
    b.Method("AssignTask", &TaskManager::AssignTask);
    b.Method("DoneTask", &TaskManager::DoneTask);
    b.Method("UnDoneTask", &TaskManager::UnDoneTask);
    b.Method("SetTaskAmount", &TaskManager::SetTaskAmount);
    b.Method("CheckTask", &TaskManager::CheckTask);
    b.Method("ReverseCheckTask", &TaskManager::ReverseCheckTask);
    b.Method("CheckDoorTaskAndEnableButton", &TaskManager::CheckDoorTaskAndEnableButton);
    b.Method("RemoveTarget", &TaskManager::RemoveTarget);
    b.Method("CheckTaskAssignment", &TaskManager::CheckTaskAssignment);
    b.Method("ResetForNewFlight", &TaskManager::ResetForNewFlight);
}

void TaskManager::Awake() { engine::ClaimSingleton(Instance, this); }

void TaskManager::Start() {
    // Restore: state of every task first, then the rows of the open, assigned ones.
    for (TaskItem& task : Tasks) LoadState(task);
    for (TaskItem& task : Tasks) {
        if (task.isDone || !task.isAssigned) continue;
        // Restored rows keep the template's heading, play no sound and skip the assignment rule.
        CreateRow(task);
        // Runs on every start while the task is open, not only at its first assignment, so the
        // named method has to cope with being called again.
        NotifyStartingObject(task);
        // The arrow has one target: with several restored tasks, the last one in list order whose
        // marker is found wins.
        PointMarker(task);
    }
    if (!AssignTheTaskOnStart || Tasks.empty()) return;
    // The lowest ID; on a tie the earlier task in the list.
    auto lowest = std::min_element(Tasks.begin(), Tasks.end(),
                                   [](const TaskItem& a, const TaskItem& b) { return a.ID < b.ID; });
    // With IDs 7, 3 and 12, task 3 is assigned. If 3 is already done, nothing is assigned here,
    // and play goes on from the restored rows. If 3 was restored above, its row is found later and
    // no second one is made.
    if (!lowest->isDone) AssignTask(lowest->ID);
}

// A missing key reads as not done, not assigned and the full amount. With TotalAmount 3 and a
// stored amount of 2, two actions remain; with nothing stored, three do.
void TaskManager::LoadState(TaskItem& task) {
    const engine::Store& store = engine::StoreOf(world());
    if (store.GetInt(DoneKey(task.ID), 0) != 0) {
        task.isDone = true;  // Amount stays as it is
    } else {
        task.isDone = false;
        task.Amount = store.GetInt(AmountKey(task.ID), task.TotalAmount);
    }
    task.isAssigned = store.GetInt(AssignedKey(task.ID), 0) != 0;
}

// Returns at once; the row appears 1.3 seconds later, unless ResetForNewFlight stops the routine
// first.
void TaskManager::AssignTask(int taskID) { StartRoutine(WaitAndAssign(taskID)); }

engine::Routine TaskManager::WaitAndAssign(int taskID) {
    co_await engine::WaitSeconds(1.3);
    // Looked up after the wait, and the state is read again from the store, so that a
    // SetTaskAmount or DoneTask made in the meantime counts.
    TaskItem* task = FindTask(taskID);
    if (!task) co_return;
    const engine::Store& store = engine::StoreOf(world());
    task->isDone = store.GetInt(DoneKey(taskID), 0) != 0;
    task->Amount = store.GetInt(AmountKey(taskID), task->TotalAmount);
    if (task->isDone) co_return;
    // Guards against a second row when a task is assigned twice. For an existing row only the
    // assignment rule at the end runs again, without sound, store write or starting event.
    if (!FindRow(taskID)) {
        TaskItemUI* row = CreateRow(*task);
        if (!row) {
            // Without a row the task could never be counted by word, and a stored assignment
            // would bring it back rowless on the next start; leave it unassigned so that a
            // later AssignTask can try again.
            engine::WarnFrom(*this, "task " + std::to_string(taskID) + " is not assigned: its row could not be made");
            co_return;
        }
        SetText(row->textHeading, task->Title);
        if (AudioManager* audio = AudioManager::Instance.get()) audio->Play_ObjectiveAssigned();
        WriteInt(world(), AssignedKey(taskID), 1);
        NotifyStartingObject(*task);
        // The starting object's method may have run anything; look the task up again.
        task = FindTask(taskID);
        if (!task) co_return;
        // On a first assignment CountOpenRows passes the task over until this is set, so a word
        // reported from inside the starting object's method does not count towards it.
        task->isAssigned = true;
        PointMarker(*task);
        if (task->ShowMarker && !task->MarkerName.empty()) StartRoutine(GuideTheCarry(taskID));
        CheckTaskAssignment(*task);
        // A marker that the assignment's own reaction brought out (the coffee tray comes with
        // its cart) is pointed at now.
        if (TargetPointer* arrow = TargetPointer::Instance.get(); arrow && !arrow->PointedTarget) PointMarker(*task);
        co_return;
    }
    CheckTaskAssignment(*task);
}

// Counts one action. It is refused while a task with a lower ID is open, but does not ask whether
// this task is assigned. With Amount 3, the first two calls store 2 and 1, and the third finishes
// the task.
void TaskManager::DoneTask(int taskID) {
    TaskItem* task = FindTask(taskID);
    if (!task || task->isDone || LowerTaskOpen(taskID)) return;
    task->Amount -= 1;
    if (task->Amount > 0) {
        WriteInt(world(), AmountKey(taskID), task->Amount);
        SetCounters(taskID, task->Amount);
        // The target's position is taken now, by value, because the item may be gone by the next
        // frame, when the search for the nearest remaining one starts from it.
        if (TargetPointer* arrow = TargetPointer::Instance.get(); task->ShowMarker && arrow && arrow->PointedTarget)
            StartRoutine(PointAtNextItem(taskID, arrow->PointedTarget->transform().position()));
        return;
    }
    task->Amount = 0;
    // Set before the routine starts, so reports arriving during its waits are refused and the task
    // cannot finish twice. The stored amount keeps its last value, which LoadState ignores once
    // the task is done.
    task->isDone = true;
    WriteInt(world(), DoneKey(taskID), 1);
    StartRoutine(TaskDone(taskID));
}

// Takes back one counted action, for example from 1 left to 2. A finished task is not reopened.
void TaskManager::UnDoneTask(int taskID) {
    TaskItem* task = FindTask(taskID);
    if (!task || task->isDone || LowerTaskOpen(taskID)) return;
    task->Amount += 1;
    WriteInt(world(), AmountKey(taskID), task->Amount);
    SetCounters(taskID, task->Amount);
}

// Restarts the count: with 2 of 3 left, a total of 5 leaves 5. Zero or less becomes 1, so at least
// one action is needed. Unlike DoneTask, it works while lower tasks are open.
void TaskManager::SetTaskAmount(int taskID, int total) {
    TaskItem* task = FindTask(taskID);
    if (!task || task->isDone) return;
    task->TotalAmount = std::max(total, 1);
    task->Amount = task->TotalAmount;
    WriteInt(world(), AmountKey(taskID), task->Amount);
    SetCounters(taskID, task->Amount);
}

// Timeline from the last action: tick, green text and arrow off at 0 s; pay, hidden row, sound and
// end event at 2 s; next assignment requested at 3 s, so its row comes at about 4.3 s.
engine::Routine TaskManager::TaskDone(int taskID) {
    TaskItem* found = FindTask(taskID);
    TaskItemUI* firstRow = FindRow(taskID);
    // Finished without a row (never assigned): stored as done, nothing else.
    if (!found || !firstRow) co_return;
    const TaskItem task = *found;  // the routine works from what the task was when it finished
    // A Ref, because the row may be destroyed during the waits; it is tested again before use.
    engine::Ref<TaskItemUI> row = firstRow;

    if (engine::Image* image = firstRow->Image.get()) image->sprite = Sprite_Tick;
    if (engine::Text* text = firstRow->Description.get()) text->color = engine::Color{0, 1, 0, 1};
    RemoveTarget();

    co_await engine::WaitSeconds(2.0);
    if (AdvancedGameManager* profile = AdvancedGameManager::Instance.get(); profile && task.CoinAmount > 0) {
        profile->Get(CollactableType::Money, task.CoinAmount);
        // Inside the payment condition, so the game hears only of coins that went through the
        // profile.
        if (const TaskHooks& hooks = TaskHooks::Of(world()); hooks.onTaskPaid) hooks.onTaskPaid(task.CoinAmount);
    }
    if (TaskItemUI* r = row.get()) r->gameObject().SetActive(false);  // hidden; it stays in TaskUIs
    if (AudioManager* audio = AudioManager::Instance.get()) audio->Play_ObjectiveCompleted();
    if (!task.End_Object.empty()) engine::CallByName(world(), task.End_Object, task.End_Event_Name);

    co_await engine::WaitSeconds(1.0);
    if (task.NextTaskIDToAssign != 0) AssignTask(task.NextTaskIDToAssign);
    if (taskID == DoorTaskID) {
        const TaskHooks& hooks = TaskHooks::Of(world());
        CheckDoorTaskAndEnableButton(hooks.takeOffButton ? hooks.takeOffButton() : nullptr);
    }
}

void TaskManager::CheckTask(const std::string& objectiveName) { CountOpenRows(objectiveName, &TaskManager::DoneTask); }

void TaskManager::ReverseCheckTask(const std::string& objectiveName) {
    CountOpenRows(objectiveName, &TaskManager::UnDoneTask);
}

// One report can count several tasks. If tasks 3 and 5 share the word, 5 is refused while 3 is
// open; but if this report finishes 3 and the row of 5 comes later in the walk, 5 is counted too,
// provided no other lower task is open.
void TaskManager::CountOpenRows(const std::string& objectiveName, void (TaskManager::*count)(int)) {
    // Index walk: counting never adds rows, but stay safe if an event does.
    for (size_t i = 0; i < TaskUIs.size(); ++i) {
        TaskItemUI* row = TaskUIs[i].get();
        if (!row) continue;
        int id = row->ID;
        TaskItem* task = FindTask(id);
        if (task && !task->isDone && task->isAssigned && task->ObjectiveName == objectiveName) (this->*count)(id);
    }
}

void TaskManager::CheckDoorTaskAndEnableButton(engine::Ref<engine::Button> takeOff) {
    TaskItem* door = FindTask(DoorTaskID);
    if (!door || !door->isDone) return;  // never made non-interactable here
    if (engine::Button* button = takeOff.get()) button->interactable = true;
    engine::Log::Info("All doors shut! Button unlocked");
}

void TaskManager::RemoveTarget() {
    if (TargetPointer* arrow = TargetPointer::Instance.get()) arrow->PointedTarget = nullptr;
}

// Also reached when an already assigned task is assigned again, so the hook can run more than once
// for one task. Rows restored by Start do not come through here.
void TaskManager::CheckTaskAssignment(const TaskItem& task) {
    if (task.ObjectiveName != CoffeeServiceObjective) return;
    // The game shows its drinks cart and sets the flight in flight.
    if (const TaskHooks& hooks = TaskHooks::Of(world()); hooks.onCoffeeServiceAssigned) hooks.onCoffeeServiceAssigned();
    engine::Log::Info("coffes ");
}

void TaskManager::ResetForNewFlight() {
    // Comes first, so that no waiting routine adds a row, pays or assigns a follow-up after the
    // list is emptied.
    StopAllRoutines();
    for (auto& row : TaskUIs)
        if (TaskItemUI* r = row.get()) world().Destroy(&r->gameObject());
    TaskUIs.clear();
    RemoveTarget();
    // No key is erased here: which tasks are open again depends on what the store holds at this
    // call. No row is made either, so a later AssignTask has to begin the flight.
    for (TaskItem& task : Tasks) LoadState(task);
}

// Returns the first match, as a pointer into Tasks. Routines keep the ID across a wait and ask
// again.
TaskItem* TaskManager::FindTask(int taskID) {
    for (TaskItem& t : Tasks)
        if (t.ID == taskID) return &t;
    return nullptr;
}

// Rows awaiting destruction are skipped, so a replacement can be made at once. Hidden rows of
// finished tasks still match.
TaskItemUI* TaskManager::FindRow(int taskID) const {
    for (const auto& ref : TaskUIs)
        if (TaskItemUI* r = ref.get(); r && !r->IsDestroyPending() && r->ID == taskID) return r;
    return nullptr;
}

// Goes by ID, not list position, and an unassigned task blocks as well: with 10 done and 11 open,
// 12 has to wait.
bool TaskManager::LowerTaskOpen(int taskID) const {
    return std::any_of(Tasks.begin(), Tasks.end(), [taskID](const TaskItem& t) { return t.ID < taskID && !t.isDone; });
}

TaskItemUI* TaskManager::CreateRow(const TaskItem& task) {
    engine::GameObject* templ = TaskTemplate.get();
    if (!engine::Require(templ, *this, engine::LogLevel::Warning,
                         "no task row template; the row of task " + std::to_string(task.ID) + " is not shown"))
        return nullptr;
    engine::GameObject* panel = Panel_Task.get();
    engine::GameObject* copy = engine::Instantiate(*templ, panel ? &panel->transform() : nullptr);
    if (!copy) return nullptr;  // the template is on its way out (Instantiate says so)
    copy->SetActive(true);      // the template is usually kept switched off; its rows are shown
    TaskItemUI* row = copy->GetComponent<TaskItemUI>();
    if (!row) {
        engine::WarnFrom(*this, "the task row template " + templ->name() + " has no TaskItemUI");
        // Removes the useless copy, so a failed attempt leaves nothing in the panel or in TaskUIs.
        world().Destroy(copy);
        return nullptr;
    }
    SetText(row->Description, task.Description);
    if (engine::Image* image = row->Image.get()) image->sprite = task.Icon;
    row->ID = task.ID;
    // Goes by what is left, not the total: a task restored with 1 of 3 left shows no counter.
    if (engine::Image* counter = row->Counter_Image.get()) counter->gameObject().SetActive(task.Amount > 1);
    if (task.Amount > 1) SetText(row->Counter_Text, std::to_string(task.Amount));
    // From here on FindRow, CountOpenRows and SetCounters see the row, so its ID must already be
    // set.
    TaskUIs.push_back(row);
    return row;
}

void TaskManager::NotifyStartingObject(const TaskItem& task) {
    if (!task.Starting_Object.empty()) engine::CallByName(world(), task.Starting_Object, task.Starting_Event_Name);
}

void TaskManager::PointMarker(const TaskItem& task) {
    if (!task.ShowMarker || task.MarkerName.empty()) return;
    engine::GameObject* marker = world().Find(task.MarkerName);
    TargetPointer* arrow = TargetPointer::Instance.get();
    // Without a marker or an arrow the previous target stays.
    if (!marker || !arrow) return;
    arrow->SetEnabled(true);
    arrow->PointedTarget = marker;
}

engine::Routine TaskManager::PointAtNextItem(int taskID, engine::Vector3 from) {
    // Waiting a frame lets the filter see what the counted item did after reporting, such as being
    // destroyed or marked as interacted.
    co_await engine::NextFrame();
    const TaskItem* task = FindTask(taskID);
    TargetPointer* arrow = TargetPointer::Instance.get();
    if (!task || task->isDone || !arrow) co_return;
    // With stillOpen false it asks whether the object is an item of this objective; with true,
    // also whether it can still be worked on. The arrow moves on only when its target is gone or
    // passes the first test and fails the second.
    auto counts = [&](const engine::GameObject& go, bool stillOpen) {
        const auto* item = go.GetComponent<ItemScript>();
        if (!item || item->Name != task->ObjectiveName) return false;
        return !stillOpen || (go.activeInHierarchy() && !go.IsDestroyPending() && item->enabled() && !item->isInteracted);
    };
    // Pointing at something else, or at an item still to do: it stays. A swept crumb is gone.
    if (const engine::GameObject* current = arrow->PointedTarget.get();
        current && (!counts(*current, false) || counts(*current, true)))
        co_return;
    engine::GameObject* next = nullptr;
    float best = 1e30f;
    for (const auto& go : world().objects()) {
        if (!go || go.get() == arrow->PointedTarget.get() || !counts(*go, true)) continue;
        const engine::Vector3 d = go->transform().position() - from;
        // Squared distance ranks the same as distance and needs no root: an offset of (3, 0, 4)
        // gives 25 and loses to (2, 0, 2) with 8.
        const float far = d.x * d.x + d.y * d.y + d.z * d.z;
        if (far < best) best = far, next = go.get();
    }
    if (next) {
        arrow->SetEnabled(true);
        arrow->PointedTarget = next;
    }
}

// Checks four times a second until the task is done or no longer found. Everything is looked up
// afresh each round, since objects can vanish during a wait; if the arrow, marker or player is
// missing, it tries again next round.
engine::Routine TaskManager::GuideTheCarry(int taskID) {
    for (;;) {
        co_await engine::WaitSeconds(0.25);
        const TaskItem* task = FindTask(taskID);
        if (!task || task->isDone) co_return;
        TargetPointer* arrow = TargetPointer::Instance.get();
        engine::GameObject* marker = world().Find(task->MarkerName);
        const HeroPlayerScript* player = HeroPlayerScript::Instance.get();
        if (!arrow || !marker || !player) continue;
        engine::GameObject* want = nullptr;
        if (player->isHoldingBox) {
            want = marker;
        } else {
            // With empty hands the arrow shows the open box nearest to the marker, not to the
            // player. If there is none, want stays null and the arrow is left alone.
            const engine::Vector3 at = marker->transform().position();
            float best = 1e30f;
            for (const auto& go : world().objects()) {
                const ItemScript* item = go ? go->GetComponent<ItemScript>() : nullptr;
                if (!item || item->itemType != ItemType::Box || !item->enabled() || item->isInteracted ||
                    !go->activeInHierarchy() || go->IsDestroyPending())
                    continue;
                const engine::Vector3 d = go->transform().position() - at;
                const float far = d.x * d.x + d.y * d.y + d.z * d.z;
                if (far < best) best = far, want = go.get();
            }
        }
        if (want && arrow->PointedTarget.get() != want) {
            arrow->SetEnabled(true);
            arrow->PointedTarget = want;
        }
    }
}

// Changes only the number; whether the counter is visible was decided when CreateRow made the row.
void TaskManager::SetCounters(int taskID, int amount) {
    for (auto& ref : TaskUIs)
        if (TaskItemUI* r = ref.get(); r && r->ID == taskID) SetText(r->Counter_Text, std::to_string(amount));
}

}  // namespace Corvale
