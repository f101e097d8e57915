// The gameplay scene as the game ships it (content/scenes/Gameplay.json), played through two
// flights in a row by calls standing in for the player: boarding, the task list, the drinks
// service, landing and the next button. The second flight must be as playable as the first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/layers.h"
#include "engine/physics/collider.h"
#include "engine/render/register_types.h"
#include "engine/scene/scene_manager.h"
#include "engine/setup/engine_setup.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/flight/boarding_manager.h"
#include "game/flight/flight_display.h"
#include "game/flight/flight_manager.h"
#include "game/flight/level_manager.h"
#include "game/npc/npc_controller.h"
#include "game/npc/npc_spawner.h"
#include "game/npc/seats_checker.h"
#include "game/others/timer.h"
#include "game/others/tray_script.h"
#include "game/register_types.h"
#include "game/session/game_manager.h"
#include "game_world.h"
#include "kit/doors/bin_script.h"
#include "kit/hud/game_canvas.h"
#include "kit/items/item_script.h"
#include "kit/player/hero_player_script.h"
#include "kit/profile/advanced_game_manager.h"
#include "kit/tasks/task_manager.h"

namespace gametest {
namespace {

using State = FlightManager::FlightState;

std::vector<std::string> WarningsAndErrors(const engine::LogCapture& log) {
    std::vector<std::string> out;
    for (const engine::LogLine& line : log.Lines())
        if (line.level != engine::LogLevel::Info) out.push_back(line.text);
    return out;
}

class GameplayScene : public GameWorld {
protected:
    GameplayScene() {
        RegisterAllTypes();
        engine::UsePlaceholderRenderAssets();  // no picture files headless
        engine::UseContentFolder(TTU_SOURCE_DIR "/content");
        engine::SceneManager::Of(w).SetContentRoot(TTU_SOURCE_DIR "/content");
    }

    void Load() {
        std::string error;
        ASSERT_TRUE(engine::SceneManager::Of(w).LoadSceneNow("Gameplay", &error)) << error;
        flights = FlightManager::Instance.get();
        boarding = BoardingManager::Instance.get();
        tasks = Corvale::TaskManager::Instance.get();
        seats = SeatsChecker::Instance.get();
        engine::GameObject* spawnerObject = w.Find("PassengerSpawner");
        // The tray waits out of sight in the player's hands until it is taken from the cart.
        engine::GameObject* trayObject = nullptr;
        for (const auto& go : w.objects())
            if (go->Path() == "Player/MainCamera/TrayHolder/Tray") trayObject = go.get();
        ASSERT_TRUE(flights && boarding && tasks && seats && spawnerObject && trayObject);
        spawner = spawnerObject->GetComponent<NPC_Spawner>();
        tray = trayObject->GetComponent<TrayScript>();
        ASSERT_TRUE(spawner && tray);
    }

    NPC_Controller* Pooled(size_t i) const { return spawner->npcPool.at(i)->GetComponent<NPC_Controller>(); }
    int ActivePassengers() const {
        int n = 0;
        for (const auto& p : spawner->npcPool) n += (p && p->activeSelf()) ? 1 : 0;
        return n;
    }
    int SeatedPassengers() const {
        int n = 0;
        for (size_t i = 0; i < spawner->npcPool.size(); ++i)
            n += spawner->npcPool[i]->activeSelf() && Pooled(i)->phase() == NPC_Controller::Phase::Seated;
        return n;
    }
    int OccupiedSeats() const {
        int n = 0;
        for (const auto& s : seats->allSeats) n += s->isOccupied ? 1 : 0;
        return n;
    }
    bool RowShown(int id) const {
        Corvale::TaskItemUI* row = tasks->FindRow(id);
        return row && row->gameObject().activeInHierarchy();
    }
    int Money() { return store().GetInt("Money", -1); }
    engine::Button* NextButton() const { return LevelManager::Instance->nextButton.get(); }
    engine::Button* TakeOff() const { return GameManager::Instance->takeOff.get(); }
    Corvale::GameCanvas* Hud() const { return Corvale::GameCanvas::Instance.get(); }
    std::string BoardStatus() const { return FlightDisplay::Instance->statusText->text; }

    // The scene starts boarding by itself; waits for the last release and for everyone to sit.
    // Returns the number of passengers drawn.
    int BoardAndSit() {
        w.RunUntil([&] { return flights->GetCurrentState() == State::Boarding_Complete; }, 50);
        EXPECT_EQ(flights->GetCurrentState(), State::Boarding_Complete);
        const int drawn = boarding->totalNPCs;
        EXPECT_GE(drawn, spawner->minNPCs);
        EXPECT_LE(drawn, spawner->maxNPCs);
        w.RunUntil([&] { return SeatedPassengers() == drawn; }, 30);
        EXPECT_EQ(ActivePassengers(), drawn);  // the whole count was released...
        EXPECT_EQ(SeatedPassengers(), drawn);  // ...and every one found a seat and sat down
        EXPECT_EQ(OccupiedSeats(), drawn);
        EXPECT_EQ(boarding->seatedNPCs, drawn);
        EXPECT_EQ(static_cast<int>(boarding->seatedNPCsList.size()), drawn);
        return drawn;
    }

    // Waits for the task's row, then does what its objective asks, as often as it asks.
    void WorkTask(int id) {
        SCOPED_TRACE("task " + std::to_string(id));
        w.RunUntil([&] { return RowShown(id); }, 10);
        ASSERT_TRUE(RowShown(id));
        Corvale::TaskItem* task = tasks->FindTask(id);
        ASSERT_NE(task, nullptr);
        const int times = task->TotalAmount;
        const std::string word = task->ObjectiveName;
        for (int i = 0; i < times; ++i) {
            if (id == 13) {
                ASSERT_TRUE(TakeOff()->Press()) << "the take-off button is locked";
            } else {
                tasks->CheckTask(word);
            }
            w.RunFor(0.5);
        }
        EXPECT_TRUE(task->isDone);
    }

    // Takes the tray from the cart and serves every seated passenger from it, as the player
    // holding it would, then waits for the tray to be put away.
    void ServeEveryone() {
        const engine::Layer served = engine::LayerMask::NameToLayer("ServedNPC");
        engine::GameObject* holder = tray->transform().parent() ? &tray->transform().parent()->gameObject() : nullptr;
        ASSERT_NE(holder, nullptr);
        EXPECT_FALSE(holder->activeSelf()) << "the tray is not in the hands before the service";
        engine::GameObject* onCart = w.Find("Cabin/ServiceCart/TrayOnCart");
        ASSERT_NE(onCart, nullptr);
        onCart->GetComponent<Corvale::ItemScript>()->Interact();
        EXPECT_TRUE(holder->activeSelf());
        EXPECT_TRUE(Corvale::HeroPlayerScript::Instance->isHoldingTray);
        EXPECT_EQ(tasks->FindTask(14)->TotalAmount, boarding->totalNPCs);
        std::vector<engine::Ref<NPC_Controller>> seated = boarding->seatedNPCsList;
        for (const auto& npc : seated) {
            ASSERT_TRUE(npc);
            ASSERT_FALSE(npc->HasGlassInHand());
            tray->ServeGlass(npc);
            npc->gameObject().SetLayer(served);
            w.RunFor(1.0);  // on to the next passenger
        }
        w.RunUntil([&] { return !tray->gameObject().activeSelf(); }, 5);
        EXPECT_FALSE(tray->gameObject().activeSelf());
        EXPECT_FALSE(Corvale::HeroPlayerScript::Instance->isHoldingTray);
        for (const auto& npc : seated) EXPECT_TRUE(npc->HasGlassInHand());
        EXPECT_TRUE(tasks->FindTask(14)->isDone);
    }

    // Task 15 (assigned once the tray is away) starts the cruise work, each task chaining to the
    // next, up to the landing task: assigning it sets up the approach, finishing it starts the
    // touch-down countdown that lands the flight.
    void Land(int firstCruiseTask = 15) {
        int id = firstCruiseTask;
        for (;;) {
            Corvale::TaskItem* task = tasks->FindTask(id);
            ASSERT_NE(task, nullptr) << "task " << id;
            if (task->Starting_Object == "LandingCalls") break;
            EXPECT_EQ(flights->GetCurrentState(), State::In_Flight) << "the approach came before task " << id;
            WorkTask(id);
            if (::testing::Test::HasFatalFailure()) return;
            ASSERT_GT(task->NextTaskIDToAssign, id);
            id = task->NextTaskIDToAssign;
        }
        w.RunUntil([&] { return RowShown(id); }, 5);
        ASSERT_TRUE(RowShown(id));
        EXPECT_EQ(flights->GetCurrentState(), State::ReadyForLanding);
        EXPECT_EQ(BoardStatus(), "READY FOR LANDING");
        const int completions = sound->PlayCount("level_complete");
        WorkTask(id);
        w.RunUntil([&] { return flights->GetCurrentState() == State::Landed; }, 20);
        ASSERT_EQ(flights->GetCurrentState(), State::Landed);
        EXPECT_EQ(BoardStatus(), "LANDED");
        EXPECT_EQ(sound->PlayCount("level_complete"), completions + 1);
        EXPECT_TRUE(LevelManager::Instance->completePanel->gameObject().activeInHierarchy());
        EXPECT_TRUE(NextButton()->interactable);
        w.RunFor(1.0);  // nothing is left to pay
    }

    // One flight from boarding to Landed; the first task is `firstTask` (2 after proceeding).
    int Fly(int firstTask) {
        const int drawn = BoardAndSit();
        for (int id = firstTask; id <= 13; ++id) {
            WorkTask(id);
            if (::testing::Test::HasFatalFailure()) return drawn;
        }
        // The climb-out: the service waits for the countdown the take-off started.
        engine::GameObject* cruise = w.Find("FlightEvents/CruiseTimer");
        EXPECT_NE(cruise, nullptr);
        if (!cruise) return drawn;
        const float cruiseSeconds = cruise->GetComponent<Timer>()->TotalTime;
        EXPECT_GE(cruiseSeconds, 10.0f);  // a climb the player sees, short of a wait with nothing to do
        w.RunFor(cruiseSeconds - 2.0);
        EXPECT_FALSE(RowShown(14)) << "the coffee service came before the end of the cruise";
        EXPECT_NE(flights->GetCurrentState(), State::In_Flight);
        w.RunUntil([&] { return RowShown(14); }, 10);
        EXPECT_TRUE(RowShown(14));
        EXPECT_EQ(flights->GetCurrentState(), State::In_Flight);  // assigning the coffee service
        EXPECT_TRUE(GameManager::Instance->playerCart->activeSelf());
        ServeEveryone();
        Land();
        return drawn;
    }

    int CoinsOfTasks(int fromId) {
        int sum = 0;
        for (const Corvale::TaskItem& t : tasks->Tasks)
            if (t.ID >= fromId && t.CoinAmount > 0) sum += t.CoinAmount;
        return sum;
    }

    FlightManager* flights = nullptr;
    BoardingManager* boarding = nullptr;
    Corvale::TaskManager* tasks = nullptr;
    SeatsChecker* seats = nullptr;
    NPC_Spawner* spawner = nullptr;
    TrayScript* tray = nullptr;
};

TEST_F(GameplayScene, LoadsCleanAndStartsTheSessionFromAnEmptyStore) {
    // Left over from an earlier run: the session clears it before the task list restores.
    store().SetInt("Money", 900);
    store().SetInt("Task1", 1);
    store().SetInt("TaskAssigned3", 1);
    store().Save();
    Load();
    w.Step();
    EXPECT_FALSE(store().HasKey("Money"));
    EXPECT_TRUE(tasks->TaskUIs.empty());
    EXPECT_EQ(flights->GetCurrentState(), State::Not_Started);
    EXPECT_TRUE(flights->GetCurrentFlight().has_value());
    EXPECT_FALSE(NextButton()->interactable);
    EXPECT_FALSE(TakeOff()->interactable);
    const Corvale::AdvancedGameManager* profile = Corvale::AdvancedGameManager::Instance.get();
    EXPECT_EQ(profile->playerValues.Money, profile->StartingMoneyAmount);
    w.RunFor(1.4);
    EXPECT_TRUE(RowShown(1));

    // What the content must hold for every draw of the passenger count to be playable: a seat,
    // a pooled passenger and a glass for the largest count, and a coffee task the smallest count
    // finishes (each landed glass counts once, the last one twice).
    const int most = spawner->maxNPCs;
    EXPECT_GE(static_cast<int>(seats->allSeats.size()), most);
    EXPECT_GE(static_cast<int>(spawner->npcPool.size()), most);
    EXPECT_GE(static_cast<int>(tray->glassTrayPositions.size()), most);
    EXPECT_LE(tasks->FindTask(14)->TotalAmount, spawner->minNPCs + 1);
    for (int id = 1; id <= 15; ++id) EXPECT_NE(tasks->FindTask(id), nullptr) << "task " << id;
    // Task texts are read at a glance: ten words at most.
    auto words = [](const std::string& text) {
        int n = 0;
        bool inWord = false;
        for (char c : text) {
            const bool space = c == ' ';
            n += !space && !inWord;
            inWord = !space;
        }
        return n;
    };
    for (const Corvale::TaskItem& t : tasks->Tasks) {
        EXPECT_LE(words(t.Title), 10) << t.Title;
        EXPECT_LE(words(t.Description), 10) << t.Description;
    }

    w.RunFor(6.0);  // boarding has started
    EXPECT_EQ(flights->GetCurrentState(), State::Boarding_Started);
    EXPECT_EQ(WarningsAndErrors(log), std::vector<std::string>{});
}

TEST_F(GameplayScene, TwoFlightsInARowPayEveryRewardAndTheSecondBoardsAFullCabin) {
    engine::Random::InitState(20251);
    Load();
    w.Step();
    const int startMoney = Corvale::AdvancedGameManager::Instance->StartingMoneyAmount;

    // ---- flight 1 ----
    const int drawn1 = Fly(1);
    ASSERT_FALSE(HasFatalFailure());
    const int paid1 = startMoney + CoinsOfTasks(1);
    EXPECT_EQ(Money(), paid1);
    EXPECT_EQ(Hud()->Text_Money->text, std::to_string(paid1));
    EXPECT_FALSE(TakeOff()->gameObject().activeSelf()) << "the take-off button stays on screen after take-off";

    // ---- the next button ----
    ASSERT_TRUE(NextButton()->Press());
    EXPECT_TRUE(TakeOff()->gameObject().activeSelf()) << "the next flight has no take-off button";
    EXPECT_EQ(flights->GetCurrentState(), State::Not_Started);
    EXPECT_EQ(BoardStatus(), "NOT_STARTED");
    // Money kept, every other key of flight 1 gone; only finishing task 1 wrote since.
    EXPECT_EQ(Money(), paid1);
    std::vector<std::string> keys = store().Keys();
    // A next flight that leaves earlier on the clock than the last one landed leaves the next
    // day, and the day clock stores that day.
    std::erase(keys, std::string("Day"));
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"Money", "Task1"}));
    // Flight 1's passengers left their seats and the boarding list; the tray has all its glasses.
    EXPECT_EQ(ActivePassengers(), 0);
    EXPECT_EQ(OccupiedSeats(), 0);
    EXPECT_TRUE(boarding->seatedNPCsList.empty());
    EXPECT_TRUE(tray->gameObject().activeSelf());
    EXPECT_FALSE(tray->gameObject().activeInHierarchy()) << "the refilled tray waits on the cart";
    EXPECT_EQ(tray->availablePoints.size(), tray->glassTrayPositions.size());
    // The cabin looks like a fresh flight: panel away, buttons locked, cart and countdown hidden.
    EXPECT_FALSE(LevelManager::Instance->completePanel->gameObject().activeSelf());
    EXPECT_FALSE(NextButton()->interactable);
    EXPECT_FALSE(TakeOff()->interactable);
    EXPECT_FALSE(GameManager::Instance->playerCart->activeSelf());
    w.RunFor(3.2);
    EXPECT_FALSE(RowShown(2));
    w.RunFor(0.2);  // two seconds in the flight cycle, 1.3 in the task list
    EXPECT_TRUE(RowShown(2));
    EXPECT_FALSE(RowShown(1));  // finished on proceeding, without a row or a reward

    // ---- flight 2 ----
    const int drawn2 = Fly(2);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Money(), paid1 + CoinsOfTasks(2));

    int gains = 0;
    for (int amount : Hud()->spendGetShown) gains += amount;
    EXPECT_EQ(startMoney + gains, Money());
    // One popup a paid task: every task on the first flight, all but the briefing on the second.
    EXPECT_EQ(Hud()->spendGetShown.size(), 2 * tasks->Tasks.size() - 1);
    // The seed draws two counts that only fit the cabin and the pool together because the first
    // flight's passengers left their seats.
    EXPECT_GT(drawn1 + drawn2, static_cast<int>(seats->allSeats.size()));
    EXPECT_GT(drawn1 + drawn2, static_cast<int>(spawner->npcPool.size()));
    EXPECT_FALSE(log.ContainsSubstring("No available seats found for NPC"));
    EXPECT_EQ(WarningsAndErrors(log), std::vector<std::string>{});
}

// The cruise work after the service, through the items themselves: each task brings out what it
// is worked with, each use is answered by a sound and a visible change, and the next flight
// starts with the cabin tidy again.
TEST_F(GameplayScene, TheCruiseTasksBringOutTheirPropsAndAnswerEachUse) {
    engine::Random::InitState(7);
    Load();
    BoardAndSit();
    for (int id = 1; id <= 13; ++id) WorkTask(id);
    ASSERT_FALSE(HasFatalFailure());
    w.RunUntil([&] { return RowShown(14); }, 90);
    ServeEveryone();
    ASSERT_FALSE(HasFatalFailure());
    auto find = [&](const std::string& path) {
        engine::GameObject* top = w.Find("Props");
        engine::Transform* t = top ? top->transform().Find("Live/" + path) : nullptr;
        return t ? &t->gameObject() : nullptr;
    };
    engine::GameObject* bags[] = {find("TrashBag1"), find("TrashBag2")};
    engine::GameObject* bin = find("TrashBin");
    engine::GameObject* lamp = find("CallLight/Lamp");
    engine::GameObject* snacks[] = {find("Snacks1"), find("Snacks2"), find("Snacks3")};
    ASSERT_TRUE(bags[0] && bags[1] && bin && lamp && snacks[0] && snacks[1] && snacks[2]);

    // The trash: the bags appear with the task; each one the bin takes fills it a level.
    w.RunUntil([&] { return RowShown(15); }, 5);
    ASSERT_TRUE(RowShown(15));
    EXPECT_TRUE(bags[0]->activeSelf() && bags[1]->activeSelf());
    EXPECT_FALSE(lamp->activeSelf());
    EXPECT_FALSE(snacks[0]->activeSelf());
    auto* binScript = bin->GetComponent<Corvale::BinScript>();
    ASSERT_NE(binScript, nullptr);
    const int closes = sound->PlayCount("item_close");
    for (int i = 0; i < 2; ++i) {
        binScript->OnTriggerEnter(*bags[i]->GetComponent<engine::Collider>());
        w.RunFor(0.5);
        EXPECT_TRUE(find("TrashBin/TrashLevel" + std::to_string(i + 1))->activeSelf());
    }
    EXPECT_EQ(sound->PlayCount("item_close"), closes + 2);
    EXPECT_FALSE(find("TrashBag1")) << "the bin keeps what it takes";
    EXPECT_TRUE(tasks->FindTask(15)->isDone);

    // The call light: lit with the task, off once answered.
    w.RunUntil([&] { return RowShown(16); }, 10);
    ASSERT_TRUE(RowShown(16));
    EXPECT_TRUE(lamp->activeSelf());
    find("CallLight")->GetComponent<Corvale::ItemScript>()->Interact();
    EXPECT_FALSE(lamp->activeSelf());
    EXPECT_EQ(sound->PlayCount("item_close"), closes + 3);
    w.RunFor(0.5);
    EXPECT_TRUE(tasks->FindTask(16)->isDone);

    // The spilled snacks: out with the task, swept away one by one.
    w.RunUntil([&] { return RowShown(17); }, 10);
    ASSERT_TRUE(RowShown(17));
    for (engine::GameObject* spill : snacks) {
        EXPECT_TRUE(spill->activeSelf());
        spill->GetComponent<Corvale::ItemScript>()->Interact();
        w.RunFor(0.6);
    }
    EXPECT_FALSE(find("Snacks1"));
    EXPECT_TRUE(tasks->FindTask(17)->isDone);

    // Then the approach, the landing and the next flight, whose cabin is tidy again.
    Land(tasks->FindTask(17)->NextTaskIDToAssign);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(NextButton()->Press());
    w.Step();
    for (const char* path : {"TrashBag1", "TrashBag2", "CallLight/Lamp", "Snacks1", "Snacks2", "Snacks3", "TrashBin/TrashLevel1"}) {
        engine::GameObject* again = find(path);
        ASSERT_NE(again, nullptr) << path;
        EXPECT_FALSE(again->activeSelf()) << path;
    }
    EXPECT_EQ(WarningsAndErrors(log), std::vector<std::string>{});
}

// Fails every frame in Update and once in a routine; nothing else in the scene depends on it.
class BrokenGadget : public engine::Component {
public:
    engine::Ref<engine::GameObject> never;
    void Update() override { throw std::runtime_error("the gadget is broken"); }
    void Start() override { StartRoutine(Blink()); }
    engine::Routine Blink() {
        co_await engine::WaitSeconds(1.0);
        never->SetActive(false);
    }
};

TEST_F(GameplayScene, ABrokenComponentInTheCabinLeavesTheFlightPlaying) {
    Load();
    w.Find("Cabin/Galley")->AddComponent<BrokenGadget>();

    BoardAndSit();
    EXPECT_GE(log.CountContaining("BrokenGadget.Update on \"Cabin/Galley\" failed and was ended: the gadget is broken"), 60);
    EXPECT_EQ(log.CountContaining("A routine of gametest::(anonymous namespace)::BrokenGadget on \"Cabin/Galley\" failed"), 1);
}

// Boarding in the shipped cabin: no passenger stands still in the aisle (between the front row
// and the back row) for more than 3 seconds, so nobody waits long behind anybody.
TEST_F(GameplayScene, NoPassengerBlocksTheAisleWhileBoarding) {
    Load();
    std::vector<float> still(spawner->npcPool.size(), 0.0f);
    float longest = 0;
    const float dt = 1.0f / 60.0f;
    for (int frame = 0; frame < 60 * 60 && !(flights->GetCurrentState() == State::Boarding_Complete &&
                                               SeatedPassengers() == boarding->totalNPCs);
         ++frame) {
        w.Step(dt);
        for (size_t i = 0; i < spawner->npcPool.size(); ++i) {
            NPC_Controller* p = Pooled(i);
            engine::Vector3 at = p->transform().position();
            bool inAisle = std::abs(at.x) < 0.5f && at.z > 0.5f && at.z < 5.1f;
            bool standing = p->agent && p->agent->velocity().Magnitude() < 0.1f;
            still[i] = p->phase() == NPC_Controller::Phase::Walking && inAisle && standing ? still[i] + dt : 0.0f;
            longest = std::max(longest, still[i]);
        }
    }
    EXPECT_EQ(SeatedPassengers(), boarding->totalNPCs);
    EXPECT_LT(longest, 3.0f);
}

}  // namespace
}  // namespace gametest
