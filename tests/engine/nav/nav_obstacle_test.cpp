// Obstacles the crowd keeps clear of (NavMeshObstacle): a walker steps round one or waits before
// it, and one moving into walkers pushes them out of its way.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/nav/nav_mesh_obstacle.h"
#include "tests/engine/nav/nav_test_util.h"

namespace {

using namespace navtest;
using engine::NavMeshObstacle;
using engine::ObstacleAvoidanceType;
using engine::World;

NavMeshObstacle* Obstacle(World& w, Vector3 pos, float radius) {
    GameObject* go = w.CreateGameObject("Player");
    go->transform().SetPosition(pos);
    auto* o = go->AddComponent<NavMeshObstacle>();
    o->radius = radius;
    o->height = 1.8f;
    return o;
}

// Walkers of both kinds (queueing, and steering round others) sent straight through an obstacle
// on a floor with room beside it go round it and arrive; in a corridor too narrow to pass they
// wait before it, and walk on once it has gone. Neither ever stands inside it.
TEST(NavMeshObstacle, WalkersStepRoundItOrWaitBeforeIt) {
    struct Case {
        const char* name;
        float floorWidth;
        bool roomToPass;
        ObstacleAvoidanceType avoidance;
    };
    const Case cases[] = {
        {"open floor, queueing walker", 4.0f, true, ObstacleAvoidanceType::NoObstacleAvoidance},
        {"open floor, avoiding walker", 4.0f, true, ObstacleAvoidanceType::LowQualityObstacleAvoidance},
        {"narrow corridor, queueing walker", 1.0f, false, ObstacleAvoidanceType::NoObstacleAvoidance},
        {"narrow corridor, avoiding walker", 1.0f, false, ObstacleAvoidanceType::LowQualityObstacleAvoidance},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        Floor(w, 0, 0, 12, c.floorWidth);
        NavMeshObstacle* obstacle = Obstacle(w, {0, 0, 0.05f}, 0.45f);
        NavMeshAgent* a = Agent(w, "Walker", {-5, 0, 0});
        a->obstacleAvoidanceType = c.avoidance;
        a->speed = 2;
        ASSERT_TRUE(a->SetDestination({5, 0, 0}));
        const float keep = obstacle->radius + a->radius;
        float closest = 1e9f;
        auto arrived = [&] { return a->remainingDistance() <= 0.05f; };
        for (int frame = 0; frame < 60 * 15 && !arrived(); ++frame) {
            w.Step(1.0f / 60.0f);
            closest = std::min(closest, Flat(Pos(a), obstacle->transform().position()));
        }
        EXPECT_GE(closest, keep - 0.02f);
        EXPECT_EQ(arrived(), c.roomToPass);
        if (!c.roomToPass) {
            EXPECT_LT(Pos(a).x, 0.0f);  // still before it
            obstacle->gameObject().SetActive(false);
            w.RunUntil(arrived, 10.0);
            EXPECT_TRUE(arrived());
        }
    }
}

// An obstacle walking down a corridor where a queue stands pushes each of them ahead of it and
// out at the end: none is ever inside it, so that it is never held up (a player walking into
// passengers is not trapped by them).
TEST(NavMeshObstacle, MovingIntoWalkersPushesThemOutOfItsWay) {
    World w;
    Floor(w, 0, 0, 8, 1.2f, "Corridor");
    Floor(w, 6, 0, 4, 6, "Room");
    std::vector<NavMeshAgent*> queue;
    for (int i = 0; i < 4; ++i) {
        queue.push_back(Agent(w, "Waiting" + std::to_string(i), {-2.0f + static_cast<float>(i), 0, 0}));
        queue.back()->obstacleAvoidanceType = ObstacleAvoidanceType::NoObstacleAvoidance;
        ASSERT_TRUE(queue.back()->SetDestination({-2.0f + static_cast<float>(i), 0, 0}));
    }
    NavMeshObstacle* obstacle = Obstacle(w, {-3.8f, 0, 0}, 0.45f);
    w.RunFor(0.5);
    float worst = 0;
    for (int frame = 0; frame < 60 * 4; ++frame) {
        Vector3 p = obstacle->transform().position();
        obstacle->transform().SetPosition({std::min(p.x + 2.5f / 60.0f, 7.0f), 0, p.z});
        w.Step(1.0f / 60.0f);
        for (NavMeshAgent* a : queue)
            worst = std::max(worst, obstacle->radius + a->radius - Flat(Pos(a), obstacle->transform().position()));
    }
    EXPECT_LT(worst, 0.02f) << "a walker stood this deep inside the obstacle";
}

}  // namespace
