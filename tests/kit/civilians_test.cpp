// Civilians: wandering between city points with whole-second pauses, stopping to talk, going
// home and coming out again.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/register_types.h"
#include "engine/physics/collider.h"
#include "hud_world.h"
#include "kit/world/civilian_controller.h"

namespace kittest {
namespace {

// Walks one civilian over a small navigation floor and checks its pauses, talks and trips home by
// its speed, position and flags. The floor holds one spawn point, one target and one door, so
// random picks among them have a single possible outcome and the tests can name it. Most checks
// wait in game time: a test first runs until the civilian walks, then disturbs it and watches it
// stop, turn or set off again.
class CivilianTest : public HudWorld {
protected:
    void SetUp() override {
        engine::RegisterNavTypes();
        BuildHud();
        engine::GameObject* floor = w.CreateGameObject("Street");
        // The slab is 0.2 high and centred 0.1 below zero, so its top lies at y = 0, the height of
        // the points.
        floor->transform().SetPosition({0, -0.1f, 0});
        floor->AddComponent<engine::NavMeshSource>()->size = {40, 0.2f, 40};
        points = Make<Corvale::CityPointsManager>("CityPoints");
        spawn = Point("Spawn", {-10, 0, 0});
        points->SpawnPoints = {spawn};
        points->TargetPoints = {Point("Market", {10, 0, 0})};
        door = Point("Door", {0, 0, 12});
        points->Doors = {door};
        civilian = Make<Corvale::CivilianController>("Walker");
        civilian->Name = "Ana";
        civilian->Conversations = {"Nice day.", "Mind the gap."};
        auto* agent = civilian->gameObject().AddComponent<engine::NavMeshAgent>();
        agent->stoppingDistance = 0.5f;
        // Away from the line z = 0 between spawn and market, until a test moves the player next to
        // the civilian.
        player->transform().SetPosition({15, 0, 15});
        Open();
    }
    engine::Transform* Point(const char* name, engine::Vector3 at) {
        engine::GameObject* go = w.CreateGameObject(name);
        go->transform().SetPosition(at);
        return &go->transform();
    }
    engine::NavMeshAgent* Agent() { return civilian->agent.get(); }
    float Speed() { return Agent()->velocity().Magnitude(); }
    // Seconds until the civilian starts moving, at 0.1 s steps.
    double SecondsUntilWalking(double limit = 20) {
        double t = 0;
        // Returns 0 if it already walks. One that never moves yields about the limit, 20, well
        // above the 9.2 s allowed for a pause.
        while (t < limit && Speed() < 0.05f) {
            w.RunFor(0.1, 0.1f);
            t += 0.1;
        }
        return t;
    }

    Corvale::CityPointsManager* points = nullptr;
    Corvale::CivilianController* civilian = nullptr;
    engine::Transform* spawn = nullptr;
    engine::Transform* door = nullptr;
};

TEST_F(CivilianTest, StartsNearASpawnPointAndWandersAfterAWholeSecondPause) {
    const engine::Vector3 at = civilian->transform().position();
    // Adding 10 measures the offset from the spawn point's x of -10; the start may be up to 1.5
    // off on each axis.
    EXPECT_LE(std::fabs(at.x + 10), 1.5f);
    EXPECT_LE(std::fabs(at.z), 1.5f);

    const double pause = SecondsUntilWalking();
    // The time is counted in 0.1 s steps, so the bounds sit a little outside whole pauses of 3 and
    // 9 s.
    EXPECT_GE(pause, 2.9);
    EXPECT_LE(pause, 9.2);
    EXPECT_TRUE(civilian->hasPath);
    EXPECT_EQ(civilian->target.get(), &w.Find("Market")->transform());
    EXPECT_GE(Agent()->speed, 1.1f);
    EXPECT_LE(Agent()->speed, 1.2f);

    // Arrives, pauses again (stopped), then walks on to a new target.
    w.RunUntil([&] { return !civilian->hasPath; }, 30);
    ASSERT_FALSE(civilian->hasPath);
    // The agent stops within 0.5 of its goal, and 0.6 leaves a little room.
    EXPECT_LT(engine::Vector3::Distance(civilian->transform().position(), {10, 0, 0}), 0.6f);
    // Shorter than the shortest pause of 3 s, so it must still be standing.
    w.RunFor(2.5, 0.1f);
    EXPECT_TRUE(Agent()->isStopped);
}

TEST_F(CivilianTest, TalkingStopsItAtOnceAndItTurnsToThePlayer) {
    SecondsUntilWalking();
    w.RunFor(1.0);
    ASSERT_GT(Speed(), 0.5f);
    // The player is placed 2 units towards -z, so facing the player means a forward z near -1; the
    // -0.9 checked below allows about 26 degrees of error.
    player->transform().SetPosition(civilian->transform().position() + engine::Vector3{0, 0, -2});
    civilian->SpeakwithHero();
    EXPECT_TRUE(Agent()->isStopped);
    w.RunFor(0.5);
    EXPECT_EQ(speech->Text_Speaker->text, "Ana");
    const std::string said = speech->Text_SpeechText->text;
    // The line is picked at random, so either will do. The longer one has 13 characters, about
    // 0.26 s of typing at 20 ms each, and is complete after 0.5 s.
    EXPECT_TRUE(said == "Nice day." || said == "Mind the gap.") << said;
    w.RunFor(2.0);
    EXPECT_LT(Speed(), 0.05f);
    EXPECT_LT(civilian->transform().forward().z, -0.9f);

    // Past the 4 s it still waits while the player stays; stepping out of its volume sends it on.
    w.RunFor(3.0);
    // 0.5 + 2 + 3 = 5.5 s since the talk began.
    EXPECT_TRUE(Agent()->isStopped);
    engine::GameObject* body = w.CreateGameObject("PlayerBody");
    body->SetTag("Player");
    // The exit is reported by a direct call with a collider tagged Player, so no physics contact
    // has to be staged.
    civilian->OnTriggerExit(*body->AddComponent<engine::SphereCollider>());
    EXPECT_GT(SecondsUntilWalking(), 2.9);
}

TEST_F(CivilianTest, SentHomeItDisappearsAtTheDoorAndComesBackOut) {
    SecondsUntilWalking();
    civilian->GoToHome(points->GetRandomDoor());
    EXPECT_TRUE(civilian->isGoingHome);
    // Going home is faster than wandering, which stays between 1.1 and 1.2.
    EXPECT_GE(Agent()->speed, 1.5f);
    EXPECT_LE(Agent()->speed, 1.75f);
    w.RunUntil([&] { return !civilian->gameObject().activeSelf(); }, 40);
    EXPECT_FALSE(civilian->gameObject().activeSelf());
    EXPECT_LT(engine::Vector3::Distance(civilian->transform().position(), door->position()), 0.6f);

    // The object is inactive here, so this call itself has to switch it back on before it can walk
    // again.
    civilian->OutFromHome();
    EXPECT_TRUE(civilian->gameObject().activeSelf());
    EXPECT_FALSE(civilian->isGoingHome);
    const double pause = SecondsUntilWalking();
    EXPECT_GE(pause, 2.9);
    EXPECT_LE(pause, 9.2);
    EXPECT_EQ(civilian->target.get(), &w.Find("Market")->transform());
}

}  // namespace
}  // namespace kittest
