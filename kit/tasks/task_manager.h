#pragma once
// The flight's ordered task list: rows in the task panel, progress counters, money rewards and
// the chain from each finished task to the next. Progress lives in the store and the list is
// rebuilt from it when the manager starts.
//
// Ordering rule: a task can only be counted or finished while every task with a lower ID is
// done. Callers drive the list by ID (DoneTask, AssignTask) or by objective word (CheckTask).
//
// Store keys (each write is followed by a save):
//   "Task<ID>"          int, 1 once finished (non-zero counts as finished)
//   "Task_Amount<ID>"   int, actions still needed while open (default: TotalAmount)
//   "TaskAssigned<ID>"  int, 1 once a row was created by assignment
//
// Lifecycle:
//   Awake   takes the class-wide Instance slot (every instance does; the last one wins).
//   Start   restores tasks and rows from the store, then (AssignTheTaskOnStart) assigns the
//           lowest-ID task if it is not done. Every scene object exists and has had Awake.
//
// Calls out (each a no-op when the component is absent from the scene): TargetPointer (HUD
// arrow), AdvancedGameManager::Get (reward), AudioManager (assigned / completed sounds), and the
// game's hooks in task_hooks.h (coffee service, take-off button).
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "kit/tasks/task_item.h"
#include "kit/tasks/task_item_ui.h"

namespace engine {
class Button;
class Sprite;
}  // namespace engine

namespace Corvale {

class TaskManager : public engine::Component {
public:
    static inline engine::Ref<TaskManager> Instance;
    static void Bind(engine::Binder<TaskManager>& b);

    // ---- fields (scene) ----
    std::vector<TaskItem> Tasks;                       // list order = restore order; ID order rules
    std::vector<engine::Ref<TaskItemUI>> TaskUIs;      // every row made so far, creation order
    engine::Ref<engine::GameObject> TaskTemplate;      // row template; carries a TaskItemUI
    engine::Ref<engine::GameObject> Panel_Task;        // rows are created under it
    std::shared_ptr<engine::Sprite> Sprite_Tick;       // a finished row's picture
    bool AssignTheTaskOnStart = true;

    void Awake() override;
    void Start() override;

    // ---- operations ----
    // Assigns the task 1.3 game seconds from now (the WaitAndAssign routine). Returns at once.
    void AssignTask(int taskID);
    // Counts one action; finishes the task when none remain. Ignored unless every lower ID is done.
    void DoneTask(int taskID);
    // Takes one action back (no upper limit). A finished task is never reopened.
    void UnDoneTask(int taskID);
    // Sets how many actions the open task needs in all (at least 1) and still needs now; for a
    // count known only when the task begins (one glass per boarded passenger).
    void SetTaskAmount(int taskID, int total);
    // DoneTask / UnDoneTask for every row whose task is open, assigned and has this objective.
    void CheckTask(const std::string& objectiveName);
    void ReverseCheckTask(const std::string& objectiveName);
    // Makes the take-off button usable when the door task (12) is done.
    void CheckDoorTaskAndEnableButton(engine::Ref<engine::Button> takeOff);
    // Clears the HUD arrow's target, if there is an arrow.
    void RemoveTarget();
    // The game's reaction to a task being assigned (the coffee-service rule).
    void CheckTaskAssignment(const TaskItem& task);

    // Starts a new flight's list over: stops pending assignments and finishes, destroys the old
    // rows and forgets them, clears the arrow, and reloads isDone / isAssigned / Amount of every
    // task from the (just cleared) store. Call it right after the store is cleared for the next
    // flight and before that flight's first DoneTask / AssignTask; without it a hidden row left
    // from the last flight would swallow every later assignment of the same ID.
    void ResetForNewFlight();

    // ---- timed steps (started by AssignTask and DoneTask) ----
    engine::Routine WaitAndAssign(int taskID);
    engine::Routine TaskDone(int taskID);
    // A task with more to do whose arrow rests on an item now used up (a swept crumb, a shut
    // door): the arrow moves on to the nearest item the task still counts. A frame later, once
    // the item's own reaction has run.
    engine::Routine PointAtNextItem(int taskID, engine::Vector3 from);
    // While a task with a marker is open and something lies ready to be carried (a bag to stow,
    // the trash): with empty hands the arrow points at the nearest such thing, carrying it at
    // the marker it goes to. Looks four times a second.
    engine::Routine GuideTheCarry(int taskID);

    // ---- lookups ----
    TaskItem* FindTask(int taskID);           // the first task with this ID
    TaskItemUI* FindRow(int taskID) const;    // the first live row with this ID (hidden included)

    static constexpr int DoorTaskID = 12;
    static constexpr const char* CoffeeServiceObjective = "ServeCoffeeToPassengers";

private:
    bool LowerTaskOpen(int taskID) const;
    // Calls count (DoneTask / UnDoneTask) for every row whose task is open, assigned and has this objective.
    void CountOpenRows(const std::string& objectiveName, void (TaskManager::*count)(int));
    TaskItemUI* CreateRow(const TaskItem& task);
    void NotifyStartingObject(const TaskItem& task);
    void PointMarker(const TaskItem& task);
    void SetCounters(int taskID, int amount);
    void LoadState(TaskItem& task);  // isDone / Amount / isAssigned from the store
};

}  // namespace Corvale
