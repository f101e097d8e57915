// The task list: ordering, counters, rewards, restore from the store, markers, notifications,
// the door and coffee rules, and starting a new flight's list over.
#include <gtest/gtest.h>

#include "engine/scene/scene_file.h"
#include "kit/tasks/task_hooks.h"
#include "kit_world.h"

using Corvale::TaskItem;
using Corvale::TaskItemUI;
using Corvale::TaskManager;

namespace kittest {
namespace {

TaskItem Task(int id, const std::string& objective = "", int total = 1) {
    TaskItem t;
    t.ID = id;
    t.Title = "Title " + std::to_string(id);
    t.Description = "Do " + std::to_string(id);
    t.ObjectiveName = objective;
    t.TotalAmount = total;
    return t;
}

class TaskListTest : public GameplayWorld {
protected:
    void Build(std::vector<TaskItem> tasks, bool assignOnStart = false) {
        BuildServices();
        panel = w.CreateGameObject("Panel_Task");

        // The row template, kept switched off as scenes keep it.
        templ = w.CreateGameObject("TaskRow");
        templ->SetActive(false);
        auto* ui = templ->AddComponent<TaskItemUI>();
        auto text = [&](const std::string& name, engine::Transform* parent) {
            return w.CreateGameObject(name, parent)->AddComponent<engine::Text>();
        };
        ui->textHeading = text("Heading", &templ->transform());
        ui->textHeading->SetText("Task");
        ui->Description = text("Description", &templ->transform());
        ui->Image = w.CreateGameObject("Icon", &templ->transform())->AddComponent<engine::Image>();
        auto* counter = w.CreateGameObject("Counter", &templ->transform())->AddComponent<engine::Image>();
        ui->Counter_Image = counter;
        ui->Counter_Text = text("Count", &counter->transform());

        tick = engine::Sprite::Create("tick", nullptr);
        tm = Make<TaskManager>("TaskManager");
        tm->Tasks = std::move(tasks);
        tm->TaskTemplate = templ;
        tm->Panel_Task = panel;
        tm->Sprite_Tick = tick;
        tm->AssignTheTaskOnStart = assignOnStart;
        Activate();
        w.Step();  // every Start has run
    }

    // Assigns and waits until the rows are there.
    void Assign(std::initializer_list<int> ids) {
        for (int id : ids) tm->AssignTask(id);
        w.RunFor(1.4);
    }

    TaskItemUI* Row(int id) { return tm->FindRow(id); }
    bool Shown(int id) {
        TaskItemUI* r = Row(id);
        return r && r->gameObject().activeInHierarchy();
    }
    std::string Counter(int id) { return Row(id)->Counter_Text->text; }
    bool CounterShown(int id) { return Row(id)->Counter_Image->gameObject().activeSelf(); }
    int Key(const std::string& k) { return store().GetInt(k, -1); }

    engine::GameObject* panel = nullptr;
    engine::GameObject* templ = nullptr;
    std::shared_ptr<engine::Sprite> tick;
    TaskManager* tm = nullptr;
};

TEST_F(TaskListTest, CountsDownThenTicksPaysHidesAndAssignsTheNextTask) {
    TaskItem first = Task(1, "Open", 3);
    first.CoinAmount = 25;
    first.NextTaskIDToAssign = 2;
    first.Icon = engine::Sprite::Create("door_icon", nullptr);
    Build({first, Task(2, "Close")}, /*assignOnStart=*/true);

    w.RunFor(1.2);
    EXPECT_EQ(Row(1), nullptr) << "the row waits 1.3 game seconds";
    w.RunFor(0.2);
    ASSERT_NE(Row(1), nullptr);
    TaskItemUI* row = Row(1);
    EXPECT_EQ(row->textHeading->text, "Title 1");
    EXPECT_EQ(row->Description->text, "Do 1");
    EXPECT_EQ(row->Image->sprite, first.Icon);
    EXPECT_TRUE(CounterShown(1));
    EXPECT_EQ(Counter(1), "3");
    EXPECT_EQ(Key("TaskAssigned1"), 1);
    EXPECT_EQ(sound->PlayCount("assigned"), 1);
    // The row is a copy of the template under the panel, wired to its own parts.
    EXPECT_EQ(row->transform().parent(), &panel->transform());
    EXPECT_TRUE(row->Description->transform().IsChildOf(row->transform()));
    TaskItemUI* templateRow = templ->GetComponent<TaskItemUI>();
    ASSERT_NE(templateRow, nullptr);
    EXPECT_EQ(templateRow->Description->text, "") << "the template itself is left alone";

    tm->CheckTask("Open");
    EXPECT_EQ(Counter(1), "2");
    EXPECT_EQ(Key("Task_Amount1"), 2);
    tm->CheckTask("Close");  // task 2 has no row yet: not counted
    tm->CheckTask("open");   // exact, case-sensitive words only
    EXPECT_EQ(Counter(1), "2");
    tm->CheckTask("Open");
    EXPECT_EQ(Counter(1), "1");
    tm->CheckTask("Open");
    EXPECT_EQ(Key("Task1"), 1);
    EXPECT_EQ(Key("Task_Amount1"), 1) << "not rewritten when the count reaches 0";
    EXPECT_EQ(tm->FindTask(1)->Amount, 0);
    EXPECT_EQ(row->Image->sprite, tick);
    EXPECT_EQ(row->Description->color, engine::Color(0, 1, 0, 1));
    EXPECT_TRUE(Shown(1));

    w.RunFor(1.9);
    EXPECT_TRUE(hud->spendGetShown.empty());
    EXPECT_TRUE(Shown(1));
    w.RunFor(0.2);
    EXPECT_EQ(hud->spendGetShown, std::vector<int>{25});
    EXPECT_EQ(hud->Text_SpendGetNotification->text, "+25");
    EXPECT_EQ(Key("Money"), 75);
    EXPECT_EQ(hud->Text_Money->text, "75");
    EXPECT_EQ(sound->PlayCount("coin"), 1);
    EXPECT_EQ(sound->PlayCount("completed"), 1);
    EXPECT_FALSE(Shown(1));
    EXPECT_EQ(Row(1), row) << "a hidden row stays in the list";

    // Next task: 1 second, then the 1.3 second assignment wait.
    w.RunFor(2.1);
    EXPECT_EQ(Row(2), nullptr);
    w.RunFor(0.3);
    EXPECT_TRUE(Shown(2));
    EXPECT_FALSE(CounterShown(2)) << "a single action shows no counter";
    EXPECT_EQ(tm->TaskUIs.size(), 2u);
}

TEST_F(TaskListTest, OnlyTheNextTaskInIdOrderCounts) {
    TaskItem unassigned = Task(3, "Fix");
    unassigned.CoinAmount = 10;
    unassigned.NextTaskIDToAssign = 4;
    Build({Task(5, "Open", 2), Task(4, "Fix"), unassigned});
    Assign({4, 5});
    ASSERT_TRUE(Shown(4) && Shown(5));

    // Task 3 (unassigned) and task 4 (assigned) are both open below task 5.
    tm->DoneTask(5);
    tm->CheckTask("Open");
    tm->DoneTask(4);
    EXPECT_EQ(tm->FindTask(5)->Amount, 2);
    EXPECT_FALSE(store().HasKey("Task_Amount5"));
    EXPECT_FALSE(tm->FindTask(4)->isDone);

    // An unassigned task still counts; it is stored as done with no reward and no next task.
    tm->DoneTask(3);
    EXPECT_EQ(Key("Task3"), 1);
    tm->DoneTask(5);
    EXPECT_EQ(tm->FindTask(5)->Amount, 2) << "task 4 is still open";
    tm->CheckTask("Fix");  // counts task 4 through its row
    EXPECT_TRUE(tm->FindTask(4)->isDone);
    tm->CheckTask("Open");
    EXPECT_EQ(Counter(5), "1");

    w.RunFor(6);
    EXPECT_EQ(hud->spendGetShown, std::vector<int>{}) << "task 3 had no row: no reward";
    EXPECT_EQ(sound->PlayCount("completed"), 1) << "only task 4 finished through its row";
    EXPECT_EQ(tm->TaskUIs.size(), 2u);
}

TEST_F(TaskListTest, TheWordWalkFollowsRowCreationOrder) {
    // Two pairs of tasks sharing a word, the lower one next in order each time. The walk goes by
    // row creation order: a higher task's row reached after the lower one was just finished
    // counts in the same walk; one reached before does not.
    Build({Task(1, "Open"), Task(2, "Open"), Task(3, "Shut"), Task(4, "Shut")});
    auto assignInOrder = [&](int a, int b) {
        tm->AssignTask(a);
        w.RunFor(0.1);
        tm->AssignTask(b);
        w.RunFor(1.4);
    };

    assignInOrder(1, 2);
    tm->CheckTask("Open");
    EXPECT_TRUE(tm->FindTask(1)->isDone);
    EXPECT_TRUE(tm->FindTask(2)->isDone) << "row 2 comes after row 1";

    assignInOrder(4, 3);
    tm->CheckTask("Shut");
    EXPECT_TRUE(tm->FindTask(3)->isDone);
    EXPECT_FALSE(tm->FindTask(4)->isDone) << "row 4 was walked before task 3 was finished";
}

TEST_F(TaskListTest, TakingAnActionBackHasNoUpperLimitAndNeverReopens) {
    Build({Task(1, "Build", 2), Task(2, "Open")});
    Assign({1});
    tm->ReverseCheckTask("Build");
    EXPECT_EQ(Counter(1), "3");
    EXPECT_EQ(Key("Task_Amount1"), 3);
    for (int i = 0; i < 2; ++i) tm->CheckTask("Build");
    EXPECT_FALSE(tm->FindTask(1)->isDone) << "one more action is needed after the take-back";
    tm->CheckTask("Build");
    EXPECT_TRUE(tm->FindTask(1)->isDone);
    tm->UnDoneTask(1);
    tm->ReverseCheckTask("Build");
    EXPECT_TRUE(tm->FindTask(1)->isDone);
    EXPECT_EQ(tm->FindTask(1)->Amount, 0);
    // Unknown IDs are ignored everywhere.
    tm->DoneTask(99);
    tm->UnDoneTask(99);
    tm->AssignTask(99);
    w.RunFor(2);
    EXPECT_EQ(tm->TaskUIs.size(), 1u);
}

TEST_F(TaskListTest, StartRestoresOpenAssignedRowsWithoutSoundOrNewAssignment) {
    for (int id : {1, 2, 3}) store().SetInt("Task" + std::to_string(id), 1);
    store().SetInt("TaskAssigned4", 1);
    store().SetInt("Task_Amount4", 2);
    store().SetInt("TaskAssigned6", 1);
    store().SetInt("TaskAssigned2", 1);  // done: no row even though assigned

    TaskItem four = Task(4, "Clean", 5);
    four.ShowMarker = true;
    four.MarkerName = "Bin";
    four.Starting_Object = "Galley";
    four.Starting_Event_Name = "Ping";
    TaskItem six = Task(6, "Open");
    six.ShowMarker = true;
    six.MarkerName = "Cart";
    six.Starting_Object = "Nobody";  // not in the scene: skipped
    six.Starting_Event_Name = "Ping";

    // List order decides restore order (and so which marker wins), not ID order.
    Probe* galley = Make<Probe>("Galley");
    engine::GameObject* bin = w.CreateGameObject("Bin");
    w.CreateGameObject("Cart");
    Build({Task(1), Task(2), Task(3), six, four}, /*assignOnStart=*/true);

    ASSERT_EQ(tm->TaskUIs.size(), 2u);
    EXPECT_EQ(tm->TaskUIs[0]->ID, 6);
    EXPECT_EQ(tm->TaskUIs[1]->ID, 4);
    EXPECT_EQ(Counter(4), "2");
    EXPECT_TRUE(CounterShown(4));
    EXPECT_FALSE(CounterShown(6));
    EXPECT_EQ(Row(4)->textHeading->text, "Task") << "restored rows keep the template's heading";
    EXPECT_EQ(Row(4)->Description->text, "Do 4");
    EXPECT_EQ(galley->pings, 1);
    EXPECT_EQ(arrow->PointedTarget.get(), bin);
    EXPECT_TRUE(tm->FindTask(2)->isDone);
    EXPECT_TRUE(tm->FindTask(4)->isAssigned);

    w.RunFor(3);
    EXPECT_EQ(sound->PlayCount("assigned"), 0);
    EXPECT_EQ(tm->TaskUIs.size(), 2u) << "task 1 is done, so nothing is assigned at start";
    // The restored task counts from where it was.
    tm->DoneTask(4);
    tm->DoneTask(4);
    EXPECT_TRUE(tm->FindTask(4)->isDone);
}

TEST_F(TaskListTest, MarkersNotificationsAndTheArrowClearedByAnyFinish) {
    TaskItem first = Task(1, "Grab");
    first.End_Object = "Galley";
    first.End_Event_Name = "Pong";
    TaskItem second = Task(2, "Open");
    second.ShowMarker = true;
    second.MarkerName = "Cart";
    second.Starting_Object = "Galley";
    second.Starting_Event_Name = "Ping";
    TaskItem third = Task(3);
    third.ShowMarker = true;
    third.MarkerName = "Missing";  // not found: the arrow is left alone
    third.End_Object = "Galley";
    third.End_Event_Name = "NoSuchMethod";

    Probe* galley = Make<Probe>("Galley");
    engine::GameObject* cart = w.CreateGameObject("Cart");
    Build({first, second, third});
    arrow->SetEnabled(false);

    Assign({1, 2});
    EXPECT_EQ(galley->pings, 1);
    EXPECT_TRUE(arrow->enabled());
    EXPECT_EQ(arrow->PointedTarget.get(), cart);

    tm->CheckTask("Grab");  // task 1 finishes; task 2's marker is cleared all the same
    EXPECT_EQ(arrow->PointedTarget.get(), nullptr);
    EXPECT_EQ(galley->pongs, 0);
    w.RunFor(2.1);
    EXPECT_EQ(galley->pongs, 1);

    Assign({3});
    EXPECT_EQ(arrow->PointedTarget.get(), nullptr);
    tm->DoneTask(2);
    tm->DoneTask(3);
    w.RunFor(4);
    EXPECT_EQ(galley->pongs, 1) << "a method the object lacks changes nothing";
}

TEST_F(TaskListTest, RewardsOnlyAboveZero) {
    TaskItem none = Task(1);
    TaskItem negative = Task(2);
    negative.CoinAmount = -5;
    TaskItem paid = Task(3);
    paid.CoinAmount = 1;
    Build({none, negative, paid});
    Assign({1, 2, 3});
    for (int id : {1, 2, 3}) tm->DoneTask(id);
    w.RunFor(2.1);
    EXPECT_EQ(hud->spendGetShown, std::vector<int>{1});
    EXPECT_EQ(Key("Money"), 51);
    EXPECT_EQ(sound->PlayCount("completed"), 3);
}

TEST_F(TaskListTest, DoorTaskUnlocksTheTakeOffButtonOnce) {
    auto* takeOff = Make<engine::Button>("TakeOff");
    takeOff->interactable = false;
    Corvale::TaskHooks::Of(w).takeOffButton = [takeOff] { return takeOff; };
    Build({Task(12, "Close")});

    tm->CheckDoorTaskAndEnableButton(takeOff);  // not done yet: nothing
    EXPECT_FALSE(takeOff->interactable);

    Assign({12});
    tm->CheckTask("Close");
    w.RunFor(2.9);
    EXPECT_FALSE(takeOff->interactable) << "unlocked after the reward and the 1 second wait";
    w.RunFor(0.2);
    EXPECT_TRUE(takeOff->interactable);
    EXPECT_EQ(log.Count("All doors shut! Button unlocked"), 1);

    tm->DoneTask(12);  // finishing again is impossible
    w.RunFor(4);
    EXPECT_EQ(log.Count("All doors shut! Button unlocked"), 1);
}

TEST_F(TaskListTest, CoffeeRuleRunsOnEveryAssignmentAndResetShowsTheRowAgain) {
    int coffeeServices = 0;
    Corvale::TaskHooks::Of(w).onCoffeeServiceAssigned = [&] { ++coffeeServices; };
    Build({Task(1), Task(2, "ServeCoffeeToPassengers")});

    Assign({2});
    EXPECT_EQ(coffeeServices, 1);
    EXPECT_EQ(log.Count("coffes "), 1);
    tm->DoneTask(1);
    tm->DoneTask(2);
    w.RunFor(3.5);
    ASSERT_FALSE(Shown(2));

    // The store is cleared for the next flight, but the hidden row is still there: the
    // assignment makes no row and writes no key; only the coffee rule runs.
    store().DeleteAll();
    Assign({2});
    EXPECT_EQ(coffeeServices, 2);
    EXPECT_EQ(log.Count("coffes "), 2);
    EXPECT_FALSE(Shown(2));
    EXPECT_FALSE(store().HasKey("TaskAssigned2"));
    EXPECT_EQ(sound->PlayCount("assigned"), 1);

    // Starting the list over forgets the old rows, so the new flight's row is shown again.
    TaskItemUI* oldRow = Row(2);
    engine::Ref<TaskItemUI> oldRef = oldRow;
    tm->ResetForNewFlight();
    EXPECT_TRUE(tm->TaskUIs.empty());
    EXPECT_FALSE(tm->FindTask(2)->isDone);
    Assign({2});
    EXPECT_FALSE(oldRef) << "the old row is destroyed";
    EXPECT_TRUE(Shown(2));
    EXPECT_EQ(Key("TaskAssigned2"), 1);
    EXPECT_EQ(coffeeServices, 3);
    EXPECT_EQ(sound->PlayCount("assigned"), 2);
}

TEST_F(TaskListTest, ResetStopsTheLastFlightsPendingSteps) {
    TaskItem first = Task(1);
    first.CoinAmount = 5;
    first.NextTaskIDToAssign = 2;
    Build({first, Task(2)});
    Assign({1});
    tm->DoneTask(1);
    w.RunFor(0.5);
    store().DeleteAll();
    tm->ResetForNewFlight();
    w.RunFor(5);
    EXPECT_TRUE(hud->spendGetShown.empty());
    EXPECT_TRUE(tm->TaskUIs.empty());
    EXPECT_FALSE(tm->FindTask(1)->isDone);
}

// A row that cannot be made (no template, or a template without its row component) leaves
// the task unassigned, so assigning again once the template is there still works.
class RowlessTask : public TaskListTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RowlessTask, StaysUnassignedUntilItsRowCanBeMade) {
    Build({Task(1, "Close", 2)});
    if (GetParam()) tm->TaskTemplate = nullptr;
    else tm->TaskTemplate = w.CreateGameObject("BareRow");

    Assign({1});
    EXPECT_EQ(Row(1), nullptr);
    EXPECT_FALSE(store().HasKey("TaskAssigned1"));
    EXPECT_FALSE(tm->FindTask(1)->isAssigned);
    EXPECT_EQ(sound->PlayCount("assigned"), 0) << "nothing was assigned";
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "TaskManager on \"" + tm->gameObject().Path() + "\": task 1 is not assigned: its row could not be made"));

    tm->TaskTemplate = templ;
    Assign({1});
    ASSERT_TRUE(Shown(1));
    EXPECT_EQ(Key("TaskAssigned1"), 1);
    tm->CheckTask("Close");
    EXPECT_EQ(Counter(1), "1") << "the row is counted by word";
}

INSTANTIATE_TEST_SUITE_P(Kinds, RowlessTask, ::testing::Values(true, false),
                         [](const auto& p) { return p.param ? "no_template" : "template_without_row"; });

// Scenes name the types, fields and operations; tasks are listed inline.
TEST_F(KitWorld, TaskListLoadsFromASceneAndIsCalledByName) {
    const char* text = R"({
      "format": 1,
      "objects": [
        { "name": "Panel_Task" },
        { "name": "TaskRow", "active": false,
          "components": [ { "type": "TaskItemUI", "Description": "TaskRow/Description" } ],
          "children": [ { "name": "Description", "components": [ { "type": "Text" } ] } ] },
        { "name": "Tasks",
          "components": [ { "type": "TaskManager", "AssignTheTaskOnStart": false,
            "TaskTemplate": "TaskRow", "Panel_Task": "Panel_Task",
            "Tasks": [ { "ID": 3, "Description": "Shut the doors", "ObjectiveName": "Close", "TotalAmount": 2,
                         "CoinAmount": 5, "NextTaskIDToAssign": 4 } ] } ] }
      ]
    })";
    engine::SceneFile scene;
    std::string error;
    ASSERT_TRUE(engine::ParseScene(text, "tasks.json", scene, error)) << error;
    EXPECT_TRUE(scene.warnings.empty()) << scene.warnings.front();
    engine::InstantiateScene(scene, w);
    w.Step();

    TaskManager* tm = TaskManager::Instance.get();
    ASSERT_NE(tm, nullptr);
    ASSERT_EQ(tm->Tasks.size(), 1u);
    EXPECT_EQ(tm->Tasks[0].ObjectiveName, "Close");
    EXPECT_EQ(tm->Tasks[0].NextTaskIDToAssign, 4);
    EXPECT_TRUE(engine::CallByName(w, "Tasks", "AssignTask", {3}).called());
    w.RunFor(1.4);
    ASSERT_NE(tm->FindRow(3), nullptr);
    EXPECT_EQ(tm->FindRow(3)->Description->text, "Shut the doors");
    EXPECT_TRUE(engine::CallByName(w, "Tasks", "CheckTask", {"Close"}).called());
    EXPECT_EQ(store().GetInt("Task_Amount3"), 1);
    EXPECT_TRUE(engine::CallByName(w, "Tasks", "ResetForNewFlight").called());
}

}  // namespace
}  // namespace kittest
