// Boarding: how many passengers come and when, seats handed out in order and given back only
// from the seat itself, the passengers' walk and sit-down, and sending everyone back for the
// next flight.
#include <gtest/gtest.h>

#include <map>

#include "engine/scene/scene_file.h"

#include "tests/game/cabin_fixture.h"

namespace {

using cabin::CabinTest;
using State = FlightManager::FlightState;

TEST_F(CabinTest, ThePassengerCountCoversTheWholeRangeBothEndsIncluded) {
    MakeSpawner(10, 15, 0);  // no passengers: only the draw matters
    std::map<int, int> drawn;
    for (int i = 0; i < 600; ++i) {
        spawner->StartNpcSpawnRoutine();
        drawn[boarding->totalNPCs]++;
        EXPECT_EQ(boarding->seatedNPCs, 0);
    }
    ASSERT_EQ(drawn.size(), 6u);
    EXPECT_EQ(drawn.begin()->first, 10);
    EXPECT_EQ(drawn.rbegin()->first, 15);
}

// Boarding_Complete comes count x spawnDelay after the start, whether or not anyone has sat
// down (here nobody can: there are no seats).
TEST_F(CabinTest, BoardingCompletesCountTimesTheDelayAfterItStarts) {
    struct Case {
        int count;
        float delay;
    };
    for (Case c : {Case{4, 0.5f}, Case{3, 1.0f}, Case{6, 0.25f}}) {
        SCOPED_TRACE(testing::Message() << c.count << " passengers, " << c.delay << " s apart");
        if (spawner) w.Destroy(&spawner->gameObject());
        spawner = nullptr;
        changes.clear();
        w.Step();
        MakeSpawner(c.count, c.count, c.count + 2, c.delay);
        w.Step();
        const double start = w.time().time;
        spawner->StartNpcSpawnRoutine();

        // The count is drawn and the first passenger released before the state is announced.
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].state, State::Boarding_Started);
        EXPECT_EQ(changes[0].activePassengers, 1);
        EXPECT_EQ(boarding->totalNPCs, c.count);

        w.RunUntil([&] { return changes.size() >= 2; }, c.count * c.delay + 1);
        ASSERT_EQ(changes.size(), 2u);
        EXPECT_EQ(changes[1].state, State::Boarding_Complete);
        EXPECT_GE(changes[1].time - start, c.count * c.delay - 1e-6);
        EXPECT_LT(changes[1].time - start, c.count * c.delay + 1.0 / 60);
    }
}

TEST_F(CabinTest, PassengersAreReleasedOneDelayApartAndSeatsFillInReleaseOrder) {
    BuildCabin(12);
    MakeSpawner(15, 15, 15);
    w.Step();
    const double start = w.time().time;
    spawner->StartNpcSpawnRoutine();

    // Watch each passenger come on and (for the three without a seat) go off again.
    std::vector<double> on(15, -1), off(15, -1);
    on[0] = start;
    w.RunUntil(
        [&] {
            for (size_t i = 0; i < 15; ++i) {
                bool active = spawner->npcPool[i]->activeSelf();
                if (active && on[i] < 0) on[i] = w.time().time;
                if (!active && on[i] >= 0 && off[i] < 0) off[i] = w.time().time;
            }
            return changes.size() >= 2 && off[14] >= 0;
        },
        25);
    for (size_t i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(on[i] - start, static_cast<double>(i), 1e-3);
        if (i < 12) {
            EXPECT_LT(off[i], 0) << "a passenger with a seat stays on";
            EXPECT_EQ(Npc(i)->targetSeat.get(), seats[i]);
        } else {
            EXPECT_NEAR(off[i] - on[i], 2.0, 1e-3) << "no seat: switched off after standing 2 s";
        }
    }
    EXPECT_EQ(log.CountContaining("\": No available seats found for NPC"), 3);
    EXPECT_EQ(OccupiedSeats(), 12);

    // Everyone with a seat walks there and sits: on the anchor, agent off, reported seated.
    RunUntilSeated();
    for (size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        NPC_Controller* npc = Npc(i);
        EXPECT_EQ(npc->phase(), NPC_Controller::Phase::Seated);
        EXPECT_EQ(npc->transform().parent(), seats[i]->seatAnchor.get());
        EXPECT_EQ(npc->transform().localPosition(), engine::Vector3());
        EXPECT_FALSE(npc->agent->enabled());
        EXPECT_FALSE(npc->animator->GetBool("Walking"));
        EXPECT_TRUE(npc->animator->IsTriggerSet("Sit"));
    }
    EXPECT_EQ(boarding->seatedNPCs, 12);
    EXPECT_EQ(boarding->seatedNPCsList.size(), 12u);

    // The three went back to the pool: a second boarding releases them again.
    spawner->StartNpcSpawnRoutine();
    EXPECT_TRUE(spawner->npcPool[12]->activeSelf());
}

TEST_F(CabinTest, SeatCheckerHandsOutFreeAnchoredSeatsInListOrderThenNone) {
    BuildCabin(4);
    seats[0]->isOccupied = true;
    seats[1]->seatAnchor = engine::TransformRef();
    EXPECT_EQ(checker->GetAvailableSeat().get(), seats[2]);
    EXPECT_TRUE(seats[2]->isOccupied);
    EXPECT_EQ(checker->GetAvailableSeat().get(), seats[3]);
    EXPECT_EQ(checker->GetAvailableSeat().get(), nullptr);
    EXPECT_FALSE(seats[1]->isOccupied);
}

// The seat comes back only from the seat itself.
TEST_F(CabinTest, SwitchedOffWhileWalkingKeepsTheSeatWhileSeatedFreesIt) {
    BuildCabin(2);
    MakeSpawner(2, 2, 2);
    spawner->StartNpcSpawnRoutine();
    NPC_Controller* walker = Npc(0);
    w.RunUntil([&] { return walker->phase() == NPC_Controller::Phase::Walking; }, 5);
    w.RunFor(0.5);
    ASSERT_EQ(walker->phase(), NPC_Controller::Phase::Walking);
    walker->gameObject().SetActive(false);
    EXPECT_TRUE(seats[0]->isOccupied);
    EXPECT_FALSE(walker->isActive);

    NPC_Controller* sitter = Npc(1);
    w.RunUntil([&] { return sitter->phase() == NPC_Controller::Phase::Seated; }, 15);
    ASSERT_EQ(sitter->phase(), NPC_Controller::Phase::Seated);
    ASSERT_TRUE(seats[1]->isOccupied);
    sitter->gameObject().SetActive(false);
    EXPECT_FALSE(seats[1]->isOccupied);
    EXPECT_TRUE(seats[0]->isOccupied);
}

TEST_F(CabinTest, ASeatThatLosesItsAnchorOnTheWayIsAnInvalidAssignment) {
    BuildCabin(1);
    MakeSpawner(1, 1, 1);
    spawner->StartNpcSpawnRoutine();
    NPC_Controller* npc = Npc(0);
    w.RunUntil([&] { return npc->phase() == NPC_Controller::Phase::Walking; }, 5);
    w.Destroy(seats[0]->seatAnchor.object().get());
    w.RunUntil([&] { return !npc->gameObject().activeSelf(); }, 10);
    EXPECT_FALSE(npc->gameObject().activeSelf());
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "NPC_Controller on \"" + npc->gameObject().Path() + "\": Invalid seat assignment"));
}

TEST_F(CabinTest, OnlyADirectChildOfTheHandTaggedGlassCounts) {
    NPC_Controller* npc = IdlePassenger("P", {});
    engine::Transform* hand = npc->GetHandPosition();
    EXPECT_FALSE(npc->HasGlassInHand());

    engine::GameObject* cup = w.CreateGameObject("Cup", hand);  // untagged
    engine::GameObject* deep = w.CreateGameObject("Glass", &cup->transform());
    deep->SetTag("Glass");
    EXPECT_FALSE(npc->HasGlassInHand()) << "a grandchild glass is not in the hand";

    w.CreateGameObject("Glass", hand)->SetTag("Glass");
    EXPECT_TRUE(npc->HasGlassInHand());
    // The tray reaches both by name as well.
    EXPECT_TRUE(engine::CallMethod(*npc, "GetHandPosition").called());
    EXPECT_TRUE(engine::CallMethod(*npc, "HasGlassInHand").called());
}

// The next flight: passengers seated, served or still walking all go back, every seat frees
// and a new boarding fills the cabin again.
TEST_F(CabinTest, ReturningEveryoneToThePoolFreesTheCabinForTheNextBoarding) {
    BuildCabin(4);
    MakeSpawner(4, 4, 6);
    spawner->StartNpcSpawnRoutine();
    RunUntilSeated();
    ASSERT_EQ(OccupiedSeats(), 4);
    engine::Ref<engine::GameObject> glass = w.CreateGameObject("Glass", Npc(0)->GetHandPosition());
    glass->SetTag("Glass");
    const engine::Layer servedLayer(17);
    const engine::Layer restLayer = Npc(1)->gameObject().layer();
    Npc(1)->gameObject().SetLayer(servedLayer);

    spawner->ReturnAllToPool();
    w.Step();
    EXPECT_EQ(OccupiedSeats(), 0);
    EXPECT_EQ(ActivePassengers(), 0);
    EXPECT_FALSE(glass) << "the glass leaves the hand";
    EXPECT_FALSE(Npc(0)->HasGlassInHand());
    EXPECT_EQ(Npc(1)->gameObject().layer(), restLayer);
    for (auto& p : spawner->npcPool) EXPECT_EQ(p->transform().parent(), &spawner->transform());

    // A second flight, sent back while some are still on their way.
    spawner->StartNpcSpawnRoutine();
    w.RunFor(3.5);
    ASSERT_GT(ActivePassengers(), 0);
    spawner->ReturnAllToPool();
    EXPECT_EQ(OccupiedSeats(), 0);

    // And a third boards in full.
    spawner->StartNpcSpawnRoutine();
    w.RunFor(4.0);
    RunUntilSeated();
    EXPECT_EQ(OccupiedSeats(), 4);
    EXPECT_EQ(log.CountContaining("\": No available seats found for NPC"), 0);
}

// Sending everyone back in the middle of boarding ends that boarding: nobody else is released
// and it never completes.
TEST_F(CabinTest, ReturningEveryoneToThePoolEndsABoardingUnderWay) {
    BuildCabin(6);
    MakeSpawner(5, 5, 6);
    spawner->StartNpcSpawnRoutine();
    w.RunFor(1.5);
    ASSERT_EQ(ActivePassengers(), 2);

    spawner->ReturnAllToPool();
    w.RunFor(8);
    EXPECT_EQ(ActivePassengers(), 0);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].state, State::Boarding_Started);

    // The next boarding completes once, on its own schedule.
    spawner->StartNpcSpawnRoutine();
    w.RunFor(6);
    RunUntilSeated();
    EXPECT_EQ(OccupiedSeats(), 5);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[2].state, State::Boarding_Complete);
}

TEST_F(CabinTest, WithoutASpawnPointPassengersAppearAtTheSpawner) {
    engine::GameObject* go = w.CreateGameObject("Spawner");
    go->SetActive(false);
    go->transform().SetPosition({2, 0, -3});
    auto* s = go->AddComponent<NPC_Spawner>();
    s->initialPoolSize = 2;
    s->npcTemplates = {MakeTemplate()};
    go->SetActive(true);
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "NPC_Spawner on \"Spawner\": No spawn point assigned! Using spawner's position."));
    ASSERT_EQ(s->npcPool.size(), 2u);
    for (auto& p : s->npcPool) {
        EXPECT_FALSE(p->activeSelf());
        EXPECT_EQ(p->transform().parent(), &go->transform());
        EXPECT_EQ(p->transform().position(), engine::Vector3(2, 0, -3));
        EXPECT_EQ(p->tag(), "NPC");
    }
}

TEST_F(CabinTest, SceneFilesCannotAskForMorePassengersThanAPoolCanHold) {
    struct Case {
        const char* field;
        const char* value;
    } cases[] = {{"maxNPCs", "2147483647"}, {"initialPoolSize", "20000000"}, {"minNPCs", "-1"}, {"maxNPCs", "1001"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field + std::string(" ") + c.value);
        const std::string text = std::string(R"({"format": 1, "objects": [{"name": "Door", "components": [{"type": "NPC_Spawner", ")") +
                                 c.field + "\": " + c.value + "}]}]}";
        engine::SceneFile scene;
        std::string error;
        EXPECT_FALSE(engine::ParseScene(text, "cabin.json", scene, error));
        EXPECT_EQ(error, std::string("scene \"cabin.json\": object \"Door\": field \"") + c.field + "\" of NPC_Spawner: " +
                             c.value + " is out of range (0 to 1000)");
    }
    engine::SceneFile scene;
    std::string error;
    EXPECT_TRUE(engine::ParseScene(R"({"format": 1, "objects": [{"name": "Door", "components": [
        {"type": "NPC_Spawner", "minNPCs": 0, "maxNPCs": 1000, "initialPoolSize": 1000}]}]})", "cabin.json", scene, error))
        << error;
}

}  // namespace
