// The flight cycle: drawing flights, the state machine and its listeners, landing, the level
// manager's panel and button, boarding counters, proceeding to the next flight with a fresh
// cabin, and the flight board.
#include <gtest/gtest.h>

#include <set>

#include "engine/render/haptics.h"
#include "engine/render/register_types.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/flight/boarding_manager.h"
#include "game/flight/flight_display.h"
#include "game/flight/flight_manager.h"
#include "game/flight/level_manager.h"
#include "game/npc/npc_controller.h"
#include "game/session/game_manager.h"
#include "game_world.h"
#include "kit/inventory/inventory_manager.h"
#include "kit/items/physical_equipment_details.h"
#include "kit/profile/advanced_game_manager.h"
#include "kit/tasks/task_item_ui.h"
#include "kit/tasks/task_manager.h"
#include "kit/world/day_night_manager.h"

namespace gametest {
namespace {

using State = FlightManager::FlightState;

// The route defaults to DEL and BOM, so a test that cares only about the number passes one
// argument. The other values are fixed because later tests compare against them: the day clock
// test works from 09:40 and 11:55, and the board expects "A320 (VT-ABC)".
FlightData Flight(const std::string& number, const std::string& from = "DEL", const std::string& to = "BOM") {
    FlightData f;
    f.flightNumber = number;
    f.departureAirport = from;
    f.destinationAirport = to;
    f.scheduledDeparture = "09:40";
    f.scheduledArrival = "11:55";
    f.aircraftType = "A320";
    f.registrationNumber = "VT-ABC";
    // The sprite's name comes from the airport code, so "DEL" gives "DEL_pic", which is how the
    // board test tells the two pictures apart.
    f.fromSprite = engine::Sprite::Create(from + "_pic", nullptr);
    f.toSprite = engine::Sprite::Create(to + "_pic", nullptr);
    return f;
}

// Build creates the objects, Start brings them to life, and a test can change fields or add
// objects between the two. The pointers stay null until Build has run.
class FlightTest : public GameWorld {
protected:
    // The session, the flight manager and the level manager, as the gameplay scene holds them.
    void Build(std::vector<FlightData> flights) {
        session = Make<GameManager>("GameManager");
        // The audio source must not start by itself, so that the sounds a test counts are the ones
        // the session plays.
        session->gameObject().AddComponent<engine::AudioSource>()->playOnAwake = false;
        session->levelCompleteSound = Clip("complete");
        fm = Make<FlightManager>("FlightManager");
        // The list has to be in place before Start, because the level manager draws the first
        // flight from it as the cycle begins.
        fm->allFlights = std::move(flights);
        level = Make<LevelManager>("LevelManager");
        level->completePanel = w.CreateGameObject("CompletePanel")->AddComponent<engine::Image>();
        // The panel starts hidden, so PanelShown() turns true only if something under test opens
        // it.
        level->completePanel->gameObject().SetActive(false);
        level->nextButton = w.CreateGameObject("Next")->AddComponent<engine::Button>();
        boarding = Make<BoardingManager>("BoardingManager");
    }
    // Activates what has been built and runs one frame, which is enough for the level manager to
    // begin the cycle. Call Build first.
    void Start() {
        Activate();
        w.Step();
    }
    // Reads the panel's own active flag, whatever the state of its parents.
    bool PanelShown() const { return level->completePanel->gameObject().activeSelf(); }

    GameManager* session = nullptr;
    FlightManager* fm = nullptr;
    LevelManager* level = nullptr;
    BoardingManager* boarding = nullptr;
};

// Nobody calls the flight manager here: one frame after Start a flight is chosen and the state is
// set by the level manager alone. The button stays locked until a landing unlocks it.
TEST_F(FlightTest, LevelManagerStartsTheCycleWithTheNextButtonLocked) {
    Build({Flight("AI101", "DEL", "BOM")});
    Start();
    ASSERT_TRUE(fm->GetCurrentFlight().has_value());
    EXPECT_EQ(fm->GetCurrentFlight()->flightNumber, "AI101");
    EXPECT_EQ(fm->GetCurrentState(), State::Not_Started);
    EXPECT_FALSE(level->nextButton->interactable);
    EXPECT_TRUE(log.Contains("Selected flight: AI101 from DEL to BOM"));
    EXPECT_TRUE(log.Contains("Flight state changed to: Not_Started"));
}

TEST_F(FlightTest, EveryDrawFromOneFlightReturnsIt) {
    Build({Flight("AI101")});
    Start();
    for (int i = 0; i < 5; ++i) fm->ProceedToNextLevel();
    // Six lines: one draw when the cycle starts and five from the loop.
    EXPECT_EQ(log.Count("Selected flight: AI101 from DEL to BOM"), 6);
}

// With even draws, the chance that 60 of them miss a given flight out of three is (2/3)^60, about
// 3 in 100 billion, so the random choice does not make this test flicker.
TEST_F(FlightTest, DrawsCoverTheWholeListAndMayRepeat) {
    Build({Flight("A"), Flight("B"), Flight("C")});
    Start();
    std::set<std::string> seen;
    bool repeated = false;
    // The opening flight serves only for comparison with the next one. It is not put in the set,
    // so the 60 draws of the loop must cover all three flights themselves.
    std::string last = fm->GetCurrentFlight()->flightNumber;
    for (int i = 0; i < 60; ++i) {
        fm->ProceedToNextLevel();
        std::string now = fm->GetCurrentFlight()->flightNumber;
        seen.insert(now);
        repeated = repeated || now == last;
        last = now;
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_TRUE(repeated);
}

// An empty list is reported as an error and not as a crash: the state machine still reaches
// Not_Started, while the current flight remains an empty optional.
TEST_F(FlightTest, EmptyFlightListLogsAndKeepsTheCurrentFlight) {
    Build({});
    Start();
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "FlightManager on \"FlightManager\": No flights available in FlightManager!"));
    EXPECT_FALSE(fm->GetCurrentFlight().has_value());
    EXPECT_EQ(fm->GetCurrentState(), State::Not_Started);

    // This flight is not in the list, so it can still be there after proceeding only if a failed
    // draw leaves the current flight untouched.
    fm->currentFlight = Flight("KEPT");
    fm->ProceedToNextLevel();
    EXPECT_EQ(fm->GetCurrentFlight()->flightNumber, "KEPT");
}

// The first manager of each kind keeps the Instance. A later one removes its whole game object,
// not just its component.
TEST_F(FlightTest, SecondManagersDestroyTheirOwnObjects) {
    Build({Flight("AI101")});
    Start();
    auto* fm2 = Make<FlightManager>("FlightManager2");
    auto* level2 = Make<LevelManager>("LevelManager2");
    // Set before Activate, as Build does it, so the duplicate would have a flight to draw if it
    // ever started. Do not use fm2 or level2 after the step below, which takes their objects away.
    fm2->allFlights = {Flight("OTHER")};
    Activate();
    w.Step();
    EXPECT_EQ(FlightManager::Instance.get(), fm);
    EXPECT_EQ(LevelManager::Instance.get(), level);
    EXPECT_EQ(w.Find("FlightManager2"), nullptr);
    EXPECT_EQ(w.Find("LevelManager2"), nullptr);
    EXPECT_EQ(log.Count("Flight state changed to: Not_Started"), 1);  // the duplicate never started a cycle
    (void)level2;
}

TEST_F(FlightTest, EveryChangeIsAnnouncedWithoutGuardsAndLandingOpensThePanelEachTime) {
    Build({Flight("AI101")});
    Start();
    std::vector<State> heard;
    // The listener joins after Start, so the opening change to Not_Started is not in the list and
    // the three calls below account for everything heard.
    fm->onFlightStateChanged.AddListener([&](State s) { heard.push_back(s); });
    int completes = 0;
    fm->onLevelComplete.AddListener([&] { ++completes; });

    fm->ReadyForLandingState();  // out of order: nothing enforces the road of a flight
    fm->InFlightState();
    fm->InFlightState();         // the same state again is announced again
    // In_Flight appears twice because the setter announces every call and does not compare with
    // the state it already has. Listeners must therefore cope with repeats.
    EXPECT_EQ(heard, (std::vector<State>{State::ReadyForLanding, State::In_Flight, State::In_Flight}));
    EXPECT_EQ(log.Count("Flight state changed to: In_Flight"), 2);
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(completes, 0);

    // One landing reaches the level manager, which shows the panel and unlocks the button, and
    // also the session's sound and the level complete event. The second landing repeats the sound,
    // the event and the log line, hence the counts of 2.
    fm->LandedState();
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(level->nextButton->interactable);
    fm->LandedState();
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(sound->PlayCount("complete"), 2);
    EXPECT_EQ(log.Count("Level complete! Ready for next flight."), 2);
}

TEST_F(FlightTest, BoardingCompleteSetsTheStateThenRunsTheBoardingList) {
    Build({Flight("AI101")});
    Start();
    // Starts at a value other than the expected one, so the check fails if the list never runs as
    // well as if it runs before the state is set.
    State seenInList = State::Not_Started;
    boarding->OnBoardingComplete.AddListener([&] { seenInList = fm->GetCurrentState(); });
    fm->BoardingCompleteState();
    EXPECT_EQ(seenInList, State::Boarding_Complete);
}

// The counter and the list follow different rules: reporting a, a, b gives a count of 3 but a list
// of 2. Code that needs the number of distinct passengers has to use the list.
TEST_F(FlightTest, SeatedPassengersAreCountedEveryTimeAndListedOnce) {
    Build({Flight("AI101")});
    Start();
    // Passengers kept switched off: only their identity matters here.
    auto passenger = [&](const std::string& name) {
        engine::GameObject* go = w.CreateGameObject(name);
        // Switched off before the controller is added, so the component never sits on an active
        // object and none of its behaviour starts.
        go->SetActive(false);
        return go->AddComponent<NPC_Controller>();
    };
    NPC_Controller* a = passenger("A");
    NPC_Controller* b = passenger("B");
    boarding->StartBoarding(12);
    boarding->NotifyNPCSeated(a);
    boarding->NotifyNPCSeated(a);
    boarding->NotifyNPCSeated(b);
    // The total comes from StartBoarding alone; seating passengers does not change it.
    EXPECT_EQ(boarding->totalNPCs, 12);
    EXPECT_EQ(boarding->seatedNPCs, 3);
    ASSERT_EQ(boarding->GetAllSeatedNPCs().size(), 2u);
    // Comparing addresses proves that the getter returns a reference and no copy. A caller that
    // holds it will see the list emptied by ResetForNewFlight.
    EXPECT_EQ(&boarding->GetAllSeatedNPCs(), &boarding->seatedNPCsList);  // the list itself

    boarding->ResetForNewFlight();
    EXPECT_EQ(boarding->totalNPCs, 0);
    EXPECT_EQ(boarding->seatedNPCs, 0);
    EXPECT_TRUE(boarding->seatedNPCsList.empty());
}

// The gameplay scene names these components, fields and methods in its file.
TEST_F(FlightTest, SceneFileWiresTheCycleByName) {
    // Has to come before the scene is built, so that sprite names such as "del" resolve to a
    // placeholder without an image file.
    engine::UsePlaceholderRenderAssets();
    // Build is not used here, so the fixture's own pointers stay null and the test reaches the
    // managers through their Instance. Every reference in the text is by object name or path, such
    // as "Board/Status" for the child of Board.
    const char* text = R"({"format": 1, "objects": [
      {"name": "GameManager", "components": [{"type": "AudioSource", "playOnAwake": false},
                                             {"type": "GameManager", "playerCart": "Cart"}]},
      {"name": "Cart", "active": false},
      {"name": "Board", "children": [{"name": "Status", "components": [{"type": "Text"}]}],
       "components": [{"type": "FlightDisplay", "statusText": "Board/Status", "landedColor": [0, 1, 0, 1]}]},
      {"name": "Flights", "components": [{"type": "FlightManager",
         "allFlights": [{"flightNumber": "AI101", "departureAirport": "DEL", "destinationAirport": "BOM",
                         "fromSprite": "del", "toSprite": "bom", "flightDuration": 2.5}],
         "onFlightChanged": [{"object": "Boarding", "method": "ResetForNewFlight"}],
         "onLevelComplete": [{"object": "Haptics", "method": "SuccessButton"}]}]},
      {"name": "Boarding", "components": [{"type": "BoardingManager", "totalNPCs": 3}]},
      {"name": "Level", "components": [{"type": "LevelManager", "completePanel": "Panel", "nextButton": "Next"}]},
      {"name": "Panel", "active": false, "components": [{"type": "Image"}]},
      {"name": "Next", "components": [{"type": "Button",
         "onClick": [{"object": "Board", "method": "OnNextButtonClicked"}]}]},
      {"name": "Haptics", "components": [{"type": "HapticManager"}]}
    ]})";
    engine::SceneFile scene;
    std::string error;
    ASSERT_TRUE(engine::ParseScene(text, "gameplay.json", scene, error)) << error;
    // The message is evaluated only when the check fails, which means the list is not empty, so
    // front() is valid there.
    EXPECT_TRUE(scene.warnings.empty()) << scene.warnings.front();
    engine::InstantiateScene(scene, w);
    w.Step();

    FlightManager* flights = FlightManager::Instance.get();
    ASSERT_NE(flights, nullptr);
    EXPECT_EQ(flights->GetCurrentFlight()->fromSprite->name(), "del");
    EXPECT_EQ(BoardingManager::Instance->totalNPCs, 3);

    // The panel is inactive in the scene text, so the landing has to open it through the level
    // manager's completePanel reference.
    EXPECT_TRUE(engine::CallByName(w, "Flights", "LandedState").called());
    EXPECT_NE(w.Find("Panel"), nullptr);
    // The flight manager knows nothing of haptics: this single Success preset arrives through the
    // onLevelComplete binding to SuccessButton.
    EXPECT_EQ(engine::Haptics::played(), (std::vector<engine::HapticPreset>{engine::HapticPreset::Success}));
    auto* status = w.Find("Board/Status")->GetComponent<engine::Text>();
    EXPECT_EQ(status->text, "LANDED");
    EXPECT_EQ(status->color, engine::Color(0, 1, 0, 1));

    // One press runs through the whole chain: the button's onClick calls the board, the board
    // tells the flight manager to proceed, and onFlightChanged calls ResetForNewFlight, which
    // takes totalNPCs from 3 to 0. The press works only because the landing above unlocked the
    // button.
    ASSERT_TRUE(w.Find("Next")->GetComponent<engine::Button>()->Press());
    EXPECT_EQ(flights->GetCurrentState(), State::Not_Started);
    EXPECT_EQ(BoardingManager::Instance->totalNPCs, 0);
    EXPECT_EQ(status->text, "NOT_STARTED");
}

// Tasks form a chain through next, the ID of the task to assign afterwards. The last one leaves it
// at 0.
Corvale::TaskItem Task(int id, int next = 0) {
    Corvale::TaskItem t;
    t.ID = id;
    t.Title = "Task " + std::to_string(id);
    t.NextTaskIDToAssign = next;
    return t;
}

// Adds a task list to the flight fixture. BuildTasks uses fm and boarding, so it goes after Build
// and before Start; tests that do not look at rows leave it out.
class ProceedTest : public FlightTest {
protected:
    // A task list with rows, and the scene's reset bindings on the flight manager's list.
    void BuildTasks() {
        templ = w.CreateGameObject("TaskRow");
        templ->SetActive(false);
        templ->AddComponent<Corvale::TaskItemUI>();
        tasks = Make<Corvale::TaskManager>("TaskManager");
        // The chain runs 1, 2, 3, so finishing one task leads to the next row.
        tasks->Tasks = {Task(1, 2), Task(2, 3), Task(3)};
        tasks->TaskTemplate = templ;
        tasks->Panel_Task = w.CreateGameObject("Panel_Task");
        // No task is assigned at the start, so a row can appear only after the test or a proceed
        // to the next flight asks for it.
        tasks->AssignTheTaskOnStart = false;
        // The bindings go by method name, as in a scene file. Without them a new flight would
        // leave the old boarding counts and the old task rows in place.
        fm->onFlightChanged.AddBinding(&boarding->gameObject(), "ResetForNewFlight", {}, false);
        fm->onFlightChanged.AddBinding(&tasks->gameObject(), "ResetForNewFlight", {}, false);
    }
    bool RowShown(int id) {
        // A row that does not exist counts as not shown. The check includes the parents, so a row
        // under a hidden panel is not shown either.
        Corvale::TaskItemUI* row = tasks->FindRow(id);
        return row && row->gameObject().activeInHierarchy();
    }

    engine::GameObject* templ = nullptr;
    Corvale::TaskManager* tasks = nullptr;
};

TEST_F(ProceedTest, KeepsOnlyTheMoneyAndStartsTheTaskListOver) {
    Build({Flight("AI101")});
    BuildTasks();
    Start();
    store().SetInt("Money", 340);
    store().SetInt("Experience", 7);
    store().SetString("ProfileName", "Ana");
    // Task 5 is not in the list, so nothing writes this key again and its absence later proves
    // that the store was cleared.
    store().SetInt("TaskAssigned5", 1);
    store().Save();

    fm->LandedState();
    State atFlightChanged = State::Landed;
    fm->onFlightChanged.AddListener([&] { atFlightChanged = fm->GetCurrentState(); });
    fm->ProceedToNextLevel();

    // Only the money is left, besides what finishing task 1 wrote.
    EXPECT_EQ(store().GetInt("Money", -1), 340);
    EXPECT_FALSE(store().HasKey("Experience"));
    EXPECT_FALSE(store().HasKey("ProfileName"));
    EXPECT_FALSE(store().HasKey("TaskAssigned5"));
    // The test never stored Task1, so the value was written while proceeding, and after the clear,
    // or it would be gone with the other keys.
    EXPECT_EQ(store().GetInt("Task1", 0), 1);
    EXPECT_EQ(atFlightChanged, State::Landed);  // the new flight is announced before Not_Started
    EXPECT_EQ(fm->GetCurrentState(), State::Not_Started);

    // The next task is assigned 2 seconds after proceeding: 1.9 s is just too early, and 0.2 s
    // more brings it to 2.1 s. The log line comes first and the row follows after a further wait,
    // so row 2 is still hidden at that point.
    w.RunFor(1.9);
    EXPECT_FALSE(log.Contains("Assigning next task..."));
    w.RunFor(0.2);
    EXPECT_TRUE(log.Contains("Assigning next task..."));
    EXPECT_FALSE(RowShown(2));
    w.RunFor(1.4);  // the task list's own wait
    EXPECT_TRUE(RowShown(2));
}

// The inventory's keys outlast the flight with the money: owned counts, slot counters and every
// field of a saved slot, for each piece the inventory lists, and nothing that only looks alike.
TEST_F(ProceedTest, KeepsTheInventorysKeysOfOwnedAndPlacedPieces) {
    Build({Flight("AI101")});
    auto* inventory = Make<Corvale::InventoryManager>("Inventory");
    // One name has a space in it, which the key matching must accept like any other character.
    for (const char* name : {"Lamp", "Route Map"}) {
        engine::GameObject* go = w.CreateGameObject(name);
        go->SetActive(false);
        auto* piece = go->AddComponent<Corvale::PhysicalEquipmentDetails>();
        piece->Name = name;
        inventory->Equipments.emplace_back(piece);
    }
    Start();
    // A key is kept if it is a listed name, the name with _Count, or the name, a slot number and a
    // known field, as in Lamp12_RotY. The rejected ones each miss by one part: Lamps only begins
    // like a name, Lamp_PosX has no slot number, Lamp3 has no field, Lamp3_Colour has an unknown
    // field and Chair is not listed.
    const struct {
        const char* key;
        bool kept;
    } cases[] = {
        {"Money", true},           {"Lamp", true},           {"Lamp_Count", true},     {"Lamp0_PosX", true},
        {"Lamp12_RotY", true},     {"Lamp3_ScaleZ", true},   {"Lamp3_Health", true},   {"Route Map", true},
        {"Route Map1_PosZ", true}, {"Lamps", false},         {"Lamp_PosX", false},     {"Lamp3_Colour", false},
        {"Lamp3", false},          {"Chair0_PosX", false},   {"Experience", false},    {"TaskAssigned5", false},
        {"Meet_Before_Seller", false},
    };
    for (const auto& c : cases) store().SetInt(c.key, 7);
    store().Save();
    fm->ProceedToNextLevel();
    for (const auto& c : cases) EXPECT_EQ(store().HasKey(c.key), c.kept) << c.key;
    // The loop above checks only that the keys exist; these two lines check that their values
    // survived as well.
    EXPECT_EQ(store().GetInt("Lamp"), 7);
    EXPECT_EQ(store().GetInt("Money"), 7);
}

// Covers the two sources of the starting amount: the constant when there is no profile object, and
// the profile's own StartingMoneyAmount once there is one.
TEST_F(ProceedTest, WithoutStoredMoneyWritesTheStartingAmount) {
    Build({Flight("AI101")});
    Start();
    fm->ProceedToNextLevel();
    EXPECT_EQ(store().GetInt("Money", -1), FlightManager::DefaultStartingMoney);

    auto* profile = Make<Corvale::AdvancedGameManager>("Profile");
    profile->StartingMoneyAmount = 125;
    Activate();
    // The first proceed has stored an amount. Unless it is removed, the second would keep it as
    // the player's money and never ask the profile.
    store().DeleteAll();
    fm->ProceedToNextLevel();
    EXPECT_EQ(store().GetInt("Money", -1), 125);
}

// Proceeding itself works during a pause, but the 2 second delay runs on game time. The 5 seconds
// spent paused count for nothing, and the full delay still has to pass after resuming.
TEST_F(ProceedTest, PauseHoldsTheDelayedAssignment) {
    Build({Flight("AI101")});
    Start();
    session->PauseGame();
    fm->ProceedToNextLevel();
    w.RunFor(5.0);
    EXPECT_FALSE(log.Contains("Assigning next task..."));
    session->ResumeGame();
    w.RunFor(2.1);
    EXPECT_TRUE(log.Contains("Assigning next task..."));
}

// The second flight must be as playable as the first: its task rows appear again and boarding
// starts from empty counters.
TEST_F(ProceedTest, TheNextFlightShowsItsTaskRowsAgainAndBoardsFromNothing) {
    Build({Flight("AI101")});
    BuildTasks();
    Start();
    // First flight: task 1 done (row 2 assigned), task 2 done, row 3 shown.
    tasks->AssignTask(1);
    w.RunFor(1.4);
    tasks->DoneTask(1);
    // Long enough for the next task to be assigned and its row to appear: row 2 after task 1, and
    // row 3 after task 2, when row 2 has to disappear.
    w.RunFor(3.0 + 1.4);
    ASSERT_TRUE(RowShown(2));
    tasks->DoneTask(2);
    w.RunFor(3.0 + 1.4);
    ASSERT_FALSE(RowShown(2));
    ASSERT_TRUE(RowShown(3));
    // Both counters are given values other than zero, so the zeros checked below can come only
    // from the reset. The seated count is set directly, which saves creating nine passengers.
    boarding->StartBoarding(14);
    boarding->seatedNPCs = 9;

    fm->LandedState();
    fm->ProceedToNextLevel();
    EXPECT_EQ(boarding->totalNPCs, 0);
    EXPECT_EQ(boarding->seatedNPCs, 0);
    // The 2 second delay before the assignment plus the row's own 1.4 s. Row 2 is the one to
    // expect, since proceeding already finishes task 1.
    w.RunFor(2.0 + 1.4);
    EXPECT_TRUE(RowShown(2));
    // Row 3 was still showing when the first flight ended, so the reset must hide it and not
    // merely add row 2.
    EXPECT_FALSE(RowShown(3));
}

class BoardTest : public FlightTest {
protected:
    // Builds and starts everything, so tests that use it must not call Build or Start themselves.
    // Anything else that has to be there from the first frame is made before this call.
    void BuildBoard(bool boardFirst) {
        auto makeBoard = [&] {
            board = Make<FlightDisplay>("Board");
            engine::Transform* t = &board->transform();
            board->flightNumberText = MakeText("Number", t);
            board->departureTimeText = MakeText("Departure", t);
            board->arrivalTimeText = MakeText("Arrival", t);
            board->aircraftText = MakeText("Aircraft", t);
            board->Fromlocation = MakeText("From", t);
            board->ToLocation = MakeText("To", t);
            board->FromSpriteDisplay = w.CreateGameObject("FromPic", t)->AddComponent<engine::Image>();
            board->ToSpriteDisplay = w.CreateGameObject("ToPic", t)->AddComponent<engine::Image>();
            board->statusText = MakeText("Status", t);
            board->flightStatusTxt = MakeText("Status2", t);
            // Four distinct colours, so the colour of the status line tells which state set it
            // last.
            board->boardingColor = engine::Color(1, 0.5f, 0, 1);
            board->inFlightColor = engine::Color(0, 0, 1, 1);
            board->landingColor = engine::Color(1, 1, 0, 1);
            board->landedColor = engine::Color(0, 1, 0, 1);
        };
        if (boardFirst) makeBoard();  // its first frame comes before the level manager's
        Build({Flight("AI101", "DEL", "BOM")});
        if (!boardFirst) makeBoard();
        Start();
    }
    std::string Status() const { return board->statusText->text; }

    FlightDisplay* board = nullptr;
};

TEST_F(BoardTest, ShowsTheFlightEvenWhenItStartsBeforeTheLevelManager) {
    for (bool boardFirst : {true, false}) {
        SCOPED_TRACE(boardFirst ? "board first" : "board last");
        BuildBoard(boardFirst);
        // Start has run one frame already; the board gets one more before its labels are read,
        // whichever of the two objects came first.
        w.Step();
        EXPECT_EQ(board->flightNumberText->text, "AI101");
        EXPECT_EQ(board->departureTimeText->text, "09:40");
        EXPECT_EQ(board->arrivalTimeText->text, "11:55");
        EXPECT_EQ(board->Fromlocation->text, "DEL");
        EXPECT_EQ(board->ToLocation->text, "BOM");
        // One label holds two fields: the type, then the registration in brackets.
        EXPECT_EQ(board->aircraftText->text, "A320 (VT-ABC)");
        ASSERT_NE(board->FromSpriteDisplay->sprite, nullptr);
        EXPECT_EQ(board->FromSpriteDisplay->sprite->name(), "DEL_pic");
        EXPECT_EQ(board->ToSpriteDisplay->sprite->name(), "BOM_pic");
        EXPECT_EQ(Status(), "NOT_STARTED");
        // The second round builds the same managers again. With those of the first round still
        // alive, the new ones would be duplicates and destroy their own objects.
        w.UnloadSceneObjects();
        w.BeginNewScene();
    }
}

TEST_F(BoardTest, StatusLineFollowsEveryStateAndTheHudLabelSaysItInWords) {
    BuildBoard(false);
    struct Case {
        State state;
        const char* text;
        engine::Color color;
        const char* words;  // the HUD's label
    };
    const engine::Color unchanged = board->landedColor;  // set by the Landed case just before
    // The order matters: the last two states have no colour of their own and keep the previous
    // one, so Landed has to come directly before them for the expected colour to hold.
    for (const Case& c : {Case{State::Boarding_Started, "BOARDING", board->boardingColor, "Boarding"},
                          Case{State::In_Flight, "IN FLIGHT", board->inFlightColor, "In flight"},
                          Case{State::ReadyForLanding, "READY FOR LANDING", board->landingColor, "Ready for landing"},
                          Case{State::Landed, "LANDED", board->landedColor, "Landed"},
                          Case{State::Boarding_Complete, "BOARDING_COMPLETE", unchanged, "Boarding complete"},
                          Case{State::Not_Started, "NOT_STARTED", unchanged, "Waiting to board"}}) {
        fm->SetFlightState(c.state);
        EXPECT_EQ(Status(), c.text);
        // The same state is written in two ways: the board's line has its own capitals and
        // underscores, while the second label uses ordinary words.
        EXPECT_EQ(board->flightStatusTxt->text, c.words);
        EXPECT_EQ(board->statusText->color, c.color) << c.text;
    }
}

// The day clock keeps to the board's timetable (09:40 to 11:55): it opens boarding 40 minutes
// before departure, waits at departure for the take-off, never runs past the arrival time and
// starts no new day before the landing; the next flight leaving earlier on the clock is the next
// day.
TEST_F(BoardTest, TheDayClockKeepsToTheTimetable) {
    // Made before BuildBoard, which activates the world and runs the first frame, so that the
    // clock is there when the flight is chosen.
    auto* clock = Make<Corvale::DayNightManager>("DayNight");
    clock->timetext = MakeText("Time", &clock->transform());
    clock->daytext = MakeText("Day", &clock->transform());
    BuildBoard(false);
    auto shown = [&] { return clock->timetext->text; };
    EXPECT_EQ(shown(), "09:00");
    // Half of the waiting time covers half of the 40 minutes, so 09:00 becomes 09:20.
    w.RunFor(FlightDisplay::PreFlightSeconds / 2);
    EXPECT_EQ(shown(), "09:20");
    fm->BoardingCompleteState();
    w.RunFor(600);  // a slow crew: the clock waits at departure
    EXPECT_EQ(shown(), "09:40");
    EXPECT_EQ(clock->daytext->text, "DAY 0");

    fm->InFlightState();
    // The cruise ends 10 minutes before arrival, at 11:45, and the extra 300 seconds must not push
    // the clock further. The last 10 minutes belong to the approach.
    w.RunFor(FlightDisplay::CruiseSeconds + 300);
    EXPECT_EQ(shown(), "11:45");
    fm->ReadyForLandingState();
    w.RunFor(FlightDisplay::ApproachSeconds + 60);
    EXPECT_EQ(shown(), "11:55");
    fm->LandedState();
    w.RunFor(120);
    EXPECT_EQ(shown(), "11:55");
    EXPECT_EQ(clock->daytext->text, "DAY 0");

    board->OnNextButtonClicked();  // the same flight again: 09:00 comes the next morning
    w.Step();
    EXPECT_EQ(shown(), "09:00");
    EXPECT_EQ(clock->daytext->text, "DAY 1");
    // Ten past midnight less 20 minutes is minus 10, which wraps round to 23:50 of the day before.
    EXPECT_EQ(FlightDisplay::ShiftClock("00:10", -20), "23:50");
    // Text that is not a time comes back unchanged.
    EXPECT_EQ(FlightDisplay::ShiftClock("late", -20), "late");
}

TEST_F(BoardTest, NextButtonProceedsAndTheBoardShowsNotStartedInTheLastColour) {
    BuildBoard(false);
    fm->InFlightState();
    fm->LandedState();
    board->OnNextButtonClicked();
    EXPECT_EQ(fm->GetCurrentState(), State::Not_Started);
    EXPECT_EQ(Status(), "NOT_STARTED");
    EXPECT_EQ(board->statusText->color, board->landedColor);
    EXPECT_EQ(board->flightNumberText->text, "AI101");
    // One selection when the cycle starts and one from the button, which shows that a click
    // proceeds exactly once.
    EXPECT_EQ(log.Count("Selected flight: AI101 from DEL to BOM"), 2);
}

}  // namespace
}  // namespace gametest
