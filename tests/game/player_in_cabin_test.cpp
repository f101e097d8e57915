// The player in the shipped cabin (content/scenes/Gameplay.json), driven by injected input alone:
// look axes to turn, movement axes to walk, the interact key pressed, held and released, and the
// number keys for the tool. These are the steps an autopilot plays a flight with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_system.h"
#include "engine/core/layers.h"
#include "engine/input/input_system.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics.h"
#include "engine/render/register_types.h"
#include "engine/scene/scene_manager.h"
#include "engine/setup/engine_setup.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/flight/boarding_manager.h"
#include "game/flight/flight_manager.h"
#include "game/npc/npc_controller.h"
#include "game/npc/npc_spawner.h"
#include "game/others/timer.h"
#include "game/session/game_manager.h"
#include "game_world.h"
#include "tests/support/cabin_driver.h"
#include "kit/camera/camera_script.h"
#include "kit/doors/door_script.h"
#include "kit/camera/fps_hand_rotator.h"
#include "kit/hud/game_canvas.h"
#include "kit/items/item_script.h"
#include "kit/items/task_props.h"
#include "kit/movement/player_input.h"
#include "kit/player/hero_player_script.h"
#include "kit/player/tool_keys.h"
#include "kit/tasks/task_manager.h"
#include "kit/world/day_night_manager.h"

namespace gametest {
namespace {


class PlayerInCabin : public GameWorld {
protected:
    PlayerInCabin() {
        RegisterAllTypes();
        engine::UsePlaceholderRenderAssets();
        engine::UseContentFolder(TTU_SOURCE_DIR "/content");
        engine::SceneManager::Of(w).SetContentRoot(TTU_SOURCE_DIR "/content");
    }

    void Load() {
        std::string error;
        ASSERT_TRUE(engine::SceneManager::Of(w).LoadSceneNow("Gameplay", &error)) << error;
        player = Corvale::HeroPlayerScript::Instance.get();
        look = Corvale::CameraScript::Instance.get();
        tasks = Corvale::TaskManager::Instance.get();
        ASSERT_TRUE(player && look && tasks);
        w.Step();
    }

    engine::InputSystem& input() { return engine::InputSystem::Of(w); }
    engine::Vector3 Eye() const { return look->transform().position(); }
    testsupport::CabinDriver drive{w};
    Corvale::GameCanvas* Hud() const { return Corvale::GameCanvas::Instance.get(); }
    bool Done(int id) { return tasks->FindTask(id)->isDone; }
    bool Assigned(int id) {
        Corvale::TaskItemUI* row = tasks->FindRow(id);
        return row && row->gameObject().activeInHierarchy();
    }
    void WaitForTask(int id, double maxSeconds = 15) {
        w.RunUntil([&] { return Assigned(id); }, maxSeconds);
        ASSERT_TRUE(Assigned(id)) << "task " << id;
    }

    bool TurnToward(engine::Vector3 p) { return drive.TurnToward(p); }
    void AimAt(engine::Vector3 p) { drive.AimAt(p); }
    void WalkTo(engine::Vector3 p, float reach) { drive.WalkTo(p, reach); }
    void Press() { drive.Press(); }
    void Hold(double seconds) { drive.Hold(seconds); }
    void Key(engine::KeyCode k) {
        input().QueueKeyDown(k);
        w.Step();
        input().QueueKeyUp(k);
        w.Step();
    }
    engine::Vector3 Centre(const std::string& path) {
        engine::GameObject* go = w.Find(path);
        EXPECT_NE(go, nullptr) << path;
        if (!go) return {};
        auto* c = go->GetComponent<engine::Collider>();
        return c ? (c->boundsMin() + c->boundsMax()) * 0.5f : go->transform().position();
    }

    Corvale::HeroPlayerScript* player = nullptr;
    Corvale::CameraScript* look = nullptr;
    Corvale::TaskManager* tasks = nullptr;
};

TEST_F(PlayerInCabin, InputAloneReportsForDutyAndSweepsTheAisleWithTheBroom) {
    Load();
    const int money = store().GetInt("Money", 0);
    WaitForTask(1);

    // Turn round to the captain at the cockpit door and talk to him.
    AimAt(Centre("Captain") + engine::Vector3{0, 0.6f, 0});
    EXPECT_EQ(Hud()->InfoText(), "Captain");
    EXPECT_TRUE(Hud()->actionButtonShown);
    Press();
    EXPECT_TRUE(Done(1));
    w.RunFor(2.1);
    EXPECT_GT(store().GetInt("Money", 0), money) << "the first payout, seconds into the flight";

    // Two tasks later (worked elsewhere), the aisle: walk there, take the broom, hold the key.
    WaitForTask(2);
    tasks->CheckTask("CrewLocker");
    WaitForTask(3);
    tasks->CheckTask("Galley");
    WaitForTask(4);
    w.RunUntil([] { return FlightManager::Instance->GetCurrentState() == FlightManager::FlightState::Boarding_Complete; }, 50);
    w.RunFor(8);  // everyone has sat down

    Key(Corvale::ToolKeys::CleanKey);
    EXPECT_EQ(Corvale::FPSHandRotator::Instance->Current_HandType, Corvale::Hand_Type::Clean);
    for (const char* crumbs : {"Props/Live/Crumbs1", "Props/Live/Crumbs2", "Props/Live/Crumbs3"}) {
        SCOPED_TRACE(crumbs);
        const engine::Vector3 at = Centre(crumbs);
        WalkTo(at, 1.3f);
        AimAt(at);
        ASSERT_NE(player->InteractableObject.get(), nullptr);
        EXPECT_EQ(player->InteractableObject->gameObject().Path(), crumbs);
        Hold(2.3);
        EXPECT_EQ(w.Find(crumbs), nullptr) << "swept away";
    }
    EXPECT_TRUE(Done(4));
}

TEST_F(PlayerInCabin, TheTrayIsTakenFromTheCartAndASeatedPassengerServedThroughTheCrosshair) {
    Load();
    // Tasks 1 to 13 worked by their words, as in the two-flight test, up to the coffee service.
    for (int id = 1; id <= 13; ++id) {
        WaitForTask(id);
        Corvale::TaskItem* task = tasks->FindTask(id);
        for (int i = 0; i < task->TotalAmount; ++i) {
            if (id == 13)
                ASSERT_TRUE(GameManager::Instance->takeOff->Press());
            else
                tasks->CheckTask(task->ObjectiveName);
            w.RunFor(0.3);
        }
    }
    // The coffee service follows the cruise the take-off started.
    engine::GameObject* cruise = w.Find("FlightEvents/CruiseTimer");
    ASSERT_NE(cruise, nullptr);
    WaitForTask(14, cruise->GetComponent<Timer>()->TotalTime + 15.0);
    BoardingManager* boarding = BoardingManager::Instance.get();
    ASSERT_EQ(boarding->seatedNPCs, boarding->totalNPCs);
    EXPECT_EQ(tasks->FindTask(14)->Amount, boarding->totalNPCs);
    EXPECT_FALSE(player->isHoldingTray);

    // The tray from the cart.
    AimAt(Centre("Cabin/ServiceCart/TrayOnCart"));
    EXPECT_EQ(Hud()->InfoText(), "TrayOnCart");
    Press();
    EXPECT_TRUE(player->isHoldingTray);

    // A passenger in an aisle seat: walk up to the row and serve them.
    NPC_Controller* guest = nullptr;
    for (const auto& npc : boarding->seatedNPCsList)
        if (npc && std::abs(std::abs(npc->transform().position().x) - 0.75f) < 0.05f) guest = npc.get();
    ASSERT_NE(guest, nullptr);
    auto* body = guest->GetComponent<engine::Collider>();
    const engine::Vector3 torso = (body->boundsMin() + body->boundsMax()) * 0.5f;
    WalkTo({0, 0, torso.z - 0.9f}, 0.3f);
    AimAt(torso);
    EXPECT_TRUE(Hud()->actionButtonShown);
    Press();
    w.RunFor(1.1);
    EXPECT_TRUE(guest->HasGlassInHand());
    EXPECT_EQ(guest->gameObject().layer(), engine::LayerMask::NameToLayer("ServedNPC"));
    EXPECT_EQ(tasks->FindTask(14)->Amount, boarding->totalNPCs - 1);

    // A served passenger is out of the aim: the crosshair looks through them.
    engine::RaycastHit hit;
    const engine::Vector3 eye = Eye();
    if (engine::Physics::Raycast(eye, (torso - eye).Normalized(), hit, player->distance, player->LayersToCheck)) {
        EXPECT_NE(hit.collider, body);
    }

    // From the same spot, over the served one, the middle and the window seat of that side.
    const engine::Vector3 seat = guest->transform().position();
    for (float x : {1.25f, 1.75f}) {
        NPC_Controller* next = nullptr;
        for (const auto& npc : boarding->seatedNPCsList) {
            const engine::Vector3 p = npc->transform().position();
            if (std::abs(p.z - seat.z) < 0.05f && std::abs(p.x - std::copysign(x, seat.x)) < 0.05f) next = npc.get();
        }
        ASSERT_NE(next, nullptr) << "seat at |x| " << x;
        auto* nextBody = next->GetComponent<engine::Collider>();
        AimAt((nextBody->boundsMin() + nextBody->boundsMax()) * 0.5f);
        EXPECT_EQ(player->lastObj.get(), &next->gameObject()) << "seat at |x| " << x;
        Press();
        w.RunFor(1.1);
        EXPECT_TRUE(next->HasGlassInHand()) << "seat at |x| " << x;
    }
}

TEST_F(PlayerInCabin, TheBagIsCarriedAndThrownIntoTheCrewLocker) {
    Load();
    WaitForTask(1);
    tasks->CheckTask("Captain");
    WaitForTask(2);
    const engine::Vector3 bag = Centre("Props/Live/CrewBag");
    WalkTo(bag, 1.2f);
    AimAt(bag);
    Press();
    ASSERT_TRUE(player->isHoldingBox);
    AimAt(Centre("Props/Live/LockerBin") + engine::Vector3{0, 0.4f, 0});
    w.RunFor(0.6);  // the items' guard between the two uses
    Press();
    EXPECT_FALSE(player->isHoldingBox);
    w.RunFor(1.5);
    EXPECT_EQ(w.Find("Props/Live/CrewBag"), nullptr) << "swallowed by the locker";
    EXPECT_TRUE(Done(2));
}

TEST_F(PlayerInCabin, ThePlayerShutsBothCabinDoorsAndTakeOffUnlocks) {
    Load();
    for (int id = 1; id <= 11; ++id) {
        WaitForTask(id);
        Corvale::TaskItem* task = tasks->FindTask(id);
        for (int i = 0; i < task->TotalAmount; ++i) {
            tasks->CheckTask(task->ObjectiveName);
            w.RunFor(0.3);
        }
    }
    WaitForTask(12);
    w.RunUntil([] { return BoardingManager::Instance->seatedNPCs > 0 &&
                           BoardingManager::Instance->seatedNPCs == BoardingManager::Instance->totalNPCs; },
               60);
    EXPECT_FALSE(GameManager::Instance->takeOff->interactable);

    AimAt(Centre("Props/Live/FrontDoor"));
    EXPECT_EQ(Hud()->InfoText(), "FrontDoor");
    Press();
    EXPECT_EQ(tasks->FindTask(12)->Amount, 1);
    w.RunFor(0.6);
    Press();  // a shut door is not used again
    EXPECT_EQ(tasks->FindTask(12)->Amount, 1);

    WalkTo({0, 0, 5.3f}, 0.3f);
    // The open rear door swings out into the cabin: face it from the front.
    WalkTo({-1.1f, 0, 5.8f}, 0.3f);
    AimAt(Centre("Props/Live/RearDoor"));
    EXPECT_EQ(Hud()->InfoText(), "RearDoor");
    Press();
    EXPECT_TRUE(Done(12));
    w.RunFor(3.5);
    EXPECT_TRUE(GameManager::Instance->takeOff->interactable);
}

TEST_F(PlayerInCabin, SeatedPassengersSitOnTheCushionsNotInsideTheSeats) {
    Load();
    w.RunUntil([] { return BoardingManager::Instance->seatedNPCs > 0 &&
                           BoardingManager::Instance->seatedNPCs == BoardingManager::Instance->totalNPCs; },
               40);
    BoardingManager* boarding = BoardingManager::Instance.get();
    ASSERT_GT(boarding->seatedNPCs, 0);
    const float skin = 0.01f;
    for (const auto& npc : boarding->seatedNPCsList) {
        auto* body = npc->GetComponent<engine::Collider>();
        const engine::Vector3 lo = body->boundsMin(), hi = body->boundsMax();
        for (engine::Collider* other : engine::Physics::OverlapSphere((lo + hi) * 0.5f, 1.5f)) {
            const std::string name = other->gameObject().name();
            if (name.rfind("Cushions", 0) != 0 && name.rfind("Backs", 0) != 0) continue;
            const engine::Vector3 a = other->boundsMin(), b = other->boundsMax();
            const bool overlaps = lo.x < b.x - skin && hi.x > a.x + skin && lo.y < b.y - skin && hi.y > a.y + skin &&
                                  lo.z < b.z - skin && hi.z > a.z + skin;
            EXPECT_FALSE(overlaps) << npc->gameObject().Path() << " sits inside " << other->gameObject().Path();
        }
    }
}


// Over a full cabin, from the aisle, the crosshair rests on the bins and lamps above the seated
// passengers, not on their heads; standing again they are their full height.
TEST_F(PlayerInCabin, SeatedPassengersLeaveTheBinsAndLampsAboveThemInTheCrosshair) {
    Load();
    auto* spawner = w.Find("PassengerSpawner")->GetComponent<NPC_Spawner>();
    spawner->minNPCs = spawner->maxNPCs = 30;  // every seat taken
    for (int id = 1; id <= 3; ++id) {
        WaitForTask(id);
        tasks->CheckTask(tasks->FindTask(id)->ObjectiveName);
    }
    BoardingManager* boarding = BoardingManager::Instance.get();
    w.RunUntil([&] { return boarding->totalNPCs == 30 && boarding->seatedNPCs == 30; }, 80);
    ASSERT_EQ(boarding->seatedNPCs, 30);

    struct Case {
        float standZ;  // in the aisle
        const char* target;
    };
    const Case cases[] = {
        {1.0f, "Props/Live/OverheadBin1"},  // beside the row it is over
        {1.9f, "Props/Live/OverheadBin2"},
        {2.8f, "Props/Live/OverheadBin3"},
        {0.1f, "Props/Live/ReadingLight"},  // from in front of the rows it hangs between
        {1.0f, "Props/Live/ReadingLight"},
        {2.8f, "Props/Live/CallLight"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " from z " + std::to_string(c.standZ));
        WalkTo({0, 0, c.standZ}, 0.2f);
        AimAt(Centre(c.target));
        const engine::Transform& view = look->transform();
        engine::RaycastHit hit;
        ASSERT_TRUE(engine::Physics::Raycast(view.position(), view.forward(), hit, player->distance, player->LayersToCheck));
        EXPECT_EQ(hit.collider->gameObject().Path(), c.target);
    }

    // The next flight's boarding starts from a standing passenger.
    NPC_Controller* guest = boarding->seatedNPCsList.front().get();
    auto* body = guest->GetComponent<engine::CapsuleCollider>();
    ASSERT_NE(body, nullptr);
    EXPECT_LT(body->boundsMax().y, 1.5f);
    guest->ReturnToPool();
    // The standing capsule again, in the passenger's own space (its origin rides 0.9 above the floor).
    EXPECT_FLOAT_EQ(body->height(), 1.88f);
    EXPECT_FLOAT_EQ(body->center().y, -0.05f);
}

TEST_F(PlayerInCabin, WalkingPassengersStandOnTheFloorAtAPersonsHeight) {
    Load();
    WaitForTask(1);
    tasks->CheckTask(tasks->FindTask(1)->ObjectiveName);
    // Check every passenger seen walking to its seat during boarding: the capsule drawn for it
    // (a unit-radius, two-high shape about the origin) and its collider both stand on the floor,
    // whose walkable top is about 5 cm up.
    int seen = 0;
    w.RunUntil(
        [&] {
            for (NPC_Controller* npc : w.FindObjectsOfType<NPC_Controller>()) {
                if (npc->phase() != NPC_Controller::Phase::Walking) continue;
                auto* agent = npc->GetComponent<engine::NavMeshAgent>();
                if (!agent || !agent->isActiveAndEnabled()) continue;
                ++seen;
                const float feet = npc->transform().position().y - npc->transform().lossyScale().y;
                const float head = npc->transform().position().y + npc->transform().lossyScale().y;
                EXPECT_NEAR(feet, 0.05f, 0.05f) << npc->gameObject().name();
                EXPECT_GT(head, 1.6f);
                EXPECT_LT(head, 1.95f);
                auto* body = npc->GetComponent<engine::CapsuleCollider>();
                EXPECT_NEAR(body->boundsMin().y, 0.05f, 0.05f);
                EXPECT_NEAR(body->boundsMax().y, 1.75f, 0.05f);
            }
            return seen >= 20;
        },
        40);
    EXPECT_GE(seen, 20);
}

// Jumping and running answer at once: the jump sounds and lifts the view off the floor; running
// sounds its footsteps and covers more of the aisle than walking does in the same half second.
TEST_F(PlayerInCabin, AJumpAndARunAreHeardAndSeenWithinHalfASecond) {
    auto recording = std::make_unique<engine::RecordingAudioBackend>();
    engine::RecordingAudioBackend& heard = *recording;
    engine::AudioSystem::Of(w).SetBackend(std::move(recording));
    Load();
    w.RunFor(1);
    engine::Transform& body = player->transform();

    const float floor = body.position().y;
    heard.Clear();
    input().QueueKeyDown(Corvale::PlayerInput::JumpKey);
    w.Step();
    input().QueueKeyUp(Corvale::PlayerInput::JumpKey);
    float highest = floor;
    for (int frame = 0; frame < 30; ++frame) {
        w.Step();
        highest = std::max(highest, body.position().y);
    }
    EXPECT_EQ(heard.PlayCount("jump"), 1);
    EXPECT_GT(highest, floor + 0.2f) << "the jump lifts the player";
    w.RunFor(1.5);

    // Half a second of walking, then of running, along the same stretch of the aisle.
    const auto stride = [&](bool run) {
        const engine::Vector3 from = body.position();
        heard.Clear();
        if (run) input().QueueKeyDown(Corvale::PlayerInput::SprintKey);
        input().SetAxisOverride(Corvale::PlayerInput::MoveY, 1);
        for (int frame = 0; frame < 30; ++frame) w.Step();
        input().ClearAxisOverrides();
        if (run) input().QueueKeyUp(Corvale::PlayerInput::SprintKey);
        w.RunFor(0.5);
        int steps = 0;
        for (const auto& voice : heard.voices()) steps += voice.clip.rfind("footstep", 0) == 0;
        EXPECT_GT(steps, 0) << (run ? "running" : "walking") << " is heard";
        engine::Vector3 d = body.position() - from;
        d.y = 0;
        return d.Magnitude();
    };
    const float walked = stride(false);
    const float ran = stride(true);
    EXPECT_GT(walked, 0.3f);
    EXPECT_GT(ran, walked * 1.2f) << "running is seen to be faster";
}

TEST_F(PlayerInCabin, TheCrewBunkPutsThePlayerToSleepTillTheNextDay) {
    Load();
    Corvale::DayNightManager* clock = Corvale::DayNightManager::Instance.get();
    ASSERT_NE(clock, nullptr);
    const int day = clock->day;
    const engine::Vector3 bunk = Centre("Cabin/CrewRest/Bunk");
    WalkTo(bunk, 1.4f);
    AimAt(bunk);
    ASSERT_NE(player->InteractableObject.get(), nullptr);
    EXPECT_EQ(player->InteractableObject->gameObject().Path(), "Cabin/CrewRest/Bunk");
    Press();
    w.RunFor(3);
    EXPECT_EQ(clock->day, day + 1);
}

// The two lavatories, at the back on the right and at the front on the left: each door opens on
// the interact key, the player walks in past it and out again, and the key shuts it.
TEST_F(PlayerInCabin, EachLavatoryDoorOpensAndThePlayerWalksInAndOut) {
    struct Cubicle {
        const char* door;
        float aisleZ;      // where the passage in front of the door meets the aisle
        float doorwayX;    // in line with the doorway
        float insideZ;     // a step inside, past the front wall
        float inward;      // +1 when the cubicle lies towards the back of the cabin
    };
    const Cubicle cubicles[] = {
        {"Props/Live/Lavatory", 5.45f, 1.45f, 6.25f, 1},
        {"Props/Live/FrontLavatory/Lavatory", -1.75f, -1.45f, -2.45f, -1},
    };
    Load();
    // An empty cabin: nobody boards, nobody strolls through the passage.
    w.Find("FlightEvents/BoardingStart")->SetActive(false);
    w.Find("Strollers")->SetActive(false);
    auto at = [&] { return player->transform().position(); };
    for (const Cubicle& c : cubicles) {
        SCOPED_TRACE(c.door);
        engine::GameObject* object = w.Find(c.door);
        ASSERT_NE(object, nullptr);
        auto* door = object->GetComponent<Corvale::DoorScript>();
        ASSERT_NE(door, nullptr);
        const engine::Vector3 shut = Centre(c.door);
        const float side = c.doorwayX > 0 ? 1.0f : -1.0f;  // the doorway's side of the aisle

        WalkTo({0, 0, c.aisleZ}, 0.2f);
        WalkTo({c.doorwayX - 0.05f * side, 0, c.aisleZ}, 0.2f);
        AimAt(shut);
        EXPECT_EQ(Hud()->InfoText(), "Lavatory");
        Press();
        w.RunFor(1.5);
        EXPECT_TRUE(door->isOpened);
        EXPECT_GT((Centre(c.door) - shut).Magnitude(), 0.4f) << "the door has swung out of the doorway";

        WalkTo({c.doorwayX, 0, c.insideZ}, 0.1f);
        EXPECT_GT((at().z - shut.z) * c.inward, 0.05f) << "inside, past the front wall";
        WalkTo({c.doorwayX, 0, c.aisleZ}, 0.2f);
        WalkTo({0, 0, c.aisleZ}, 0.2f);
        EXPECT_LT(std::abs(at().x), 0.3f) << "back in the aisle";

        WalkTo({c.doorwayX - 0.05f * side, 0, c.aisleZ}, 0.2f);
        // the open door, along the cubicle's side to the aisle
        AimAt(shut + engine::Vector3{-0.43f * side, 0, 0.45f * c.inward});
        ASSERT_EQ(Hud()->InfoText(), "Lavatory");
        Press();
        w.RunFor(1.5);
        EXPECT_FALSE(door->isOpened);
        EXPECT_LT((Centre(c.door) - shut).Magnitude(), 0.05f);
    }
}

// The bins task opens a bin over every seat row and counts every one of them; closing one swings
// its door down against the bin.
TEST_F(PlayerInCabin, AnOpenBinOverEveryRowSwingsShutWhenClosed) {
    Load();
    w.Find("FlightEvents/BoardingStart")->SetActive(false);
    w.Find("Strollers")->SetActive(false);
    auto* bins = w.Find("Props/Live/BinsProps")->GetComponent<Corvale::TaskProps>();
    ASSERT_NE(bins, nullptr);
    Corvale::TaskItem* task = nullptr;
    for (int id = 1; id <= 15 && !task; ++id)
        if (Corvale::TaskItem* t = tasks->FindTask(id); t && t->ObjectiveName == "OverheadBin") task = t;
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->TotalAmount, static_cast<int>(bins->items.size())) << "every open bin counts, and the task can finish";
    for (int row = 1; row <= 5; ++row) {
        const float z = w.Find("Cabin/Row" + std::to_string(row))->transform().position().z;
        int above = 0;
        for (const auto& bin : bins->items)
            if (bin && std::abs(bin->transform().position().z - z) < 0.3f && bin->transform().position().y > 1.9f) ++above;
        EXPECT_EQ(above, 1) << "row " << row;
    }

    // Row 2's bin is on the right: close it from the aisle.
    bins->Show();
    const engine::Vector3 open = Centre("Props/Live/OverheadBin2");
    ASSERT_GT(open.x, 1.0f);
    WalkTo({0, 0, open.z - 0.6f}, 0.2f);
    AimAt(open);
    ASSERT_EQ(Hud()->InfoText(), "OverheadBin2");
    Press();
    w.RunFor(0.6);
    const engine::Vector3 shut = Centre("Props/Live/OverheadBin2");
    EXPECT_LT(shut.y, open.y - 0.1f) << "the door swung down";
    EXPECT_GT(shut.x, open.x + 0.1f) << "against the bin, out of the aisle's headroom";
}

// A locked TAKE OFF says why when clicked; once the doors are shut the same click takes off.
TEST_F(PlayerInCabin, ALockedTakeOffSaysToShutTheDoorsFirst) {
    Load();
    engine::GameObject* button = w.Find("HUD/GameUI/TakeOffButton");
    ASSERT_NE(button, nullptr);
    engine::GameObject* reason = nullptr;
    for (int i = 0; i < button->transform().childCount(); ++i)
        if (button->transform().GetChild(i)->gameObject().name() == "Reason") reason = &button->transform().GetChild(i)->gameObject();
    ASSERT_NE(reason, nullptr);
    auto* rect = button->GetComponent<engine::RectTransform>();
    const engine::Rect r = rect->GetScreenRect();
    const engine::Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
    auto click = [&] {  // a finger on the button, as the on-screen controls take it
        engine::UISystem::Of(w).TouchDown(0, centre);
        w.Step();
        engine::UISystem::Of(w).TouchUp(0);
        w.Step();
    };
    EXPECT_FALSE(reason->activeSelf());
    click();
    ASSERT_TRUE(reason->activeSelf());
    EXPECT_EQ(reason->transform().GetChild(0)->gameObject().GetComponent<engine::Text>()->text, "Shut all the doors first");
    w.RunFor(3.1);
    EXPECT_FALSE(reason->activeSelf());

    for (int id = 1; id <= 12; ++id) {
        WaitForTask(id, 30);
        while (!Done(id)) tasks->DoneTask(id);
    }
    w.RunUntil([&] { return button->GetComponent<engine::Button>()->interactable; }, 10);
    WaitForTask(13);
    click();
    EXPECT_FALSE(reason->activeSelf());
    EXPECT_TRUE(Done(13));
}

}  // namespace
}  // namespace gametest
