// Building the mesh from sources, queries on it, the crowd and the registered types.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/nav/register_types.h"
#include "tests/engine/nav/nav_test_util.h"

namespace {

using namespace navtest;
using engine::LogCapture;
using engine::World;

// Checks how source boxes turn into a walkable mesh, what queries and agents get from it, and how
// it changes as sources come and go. Scenes are put together first; the mesh is then built either
// by BuildNavMesh or when an agent, a query or a world step first needs it. Expected positions
// follow from the box sizes, with the walkable area pulled in from edges and obstacles by the
// agent radius of 0.3 m. Later tests put many agents on one mesh, and the last one reaches the
// same components by name.
TEST(NavMeshBuild, EmptyMeshIsReportedAndLeavesAgentsOff) {
    struct Case {
        const char* name;
        void (*scene)(World&);
        // Null where only the common beginning of the message is checked.
        const char* warning;
    };
    // The narrow floor fails because 0.4 m less a radius of 0.3 m on either side leaves nothing to
    // stand on.
    const Case cases[] = {
        {"no sources", [](World&) {}, "Navigation mesh is empty: no NavMeshSource is enabled in the scene"},
        {"only obstacles",
         [](World& w) { Box(w, "Crate", {0, 0.5f, 0}, {4, 1, 4}, NavArea::NotWalkable); },
         "Navigation mesh is empty: none of the 1 NavMeshSource boxes is walkable"},
        {"floor narrower than an agent", [](World& w) { Floor(w, 0, 0, 0.4f, 8); },
         "Navigation mesh is empty: the walkable surfaces are too small or too low for an agent of radius 0.30 m "
         "and height 1.80 m"},
        {"ceiling too low",
         [](World& w) {
             Floor(w, 0, 0, 6, 6);
             // Its underside is at 1.2 - 0.1 = 1.1 m, below the 1.8 m an agent needs, and it
             // overhangs the floor on all sides so no open rim remains.
             Box(w, "Ceiling", {0, 1.2f, 0}, {8, 0.2f, 8}, NavArea::NotWalkable);
         },
         "Navigation mesh is empty: the walkable surfaces are too small or too low for an agent of radius 0.30 m "
         "and height 1.80 m"},
        {"floor tilted too steeply",
         [](World& w) { Box(w, "Ramp", {0, 1, 0}, {4, 0.2f, 6}, NavArea::Walkable, Quaternion::Euler(0, 0, 60)); },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        c.scene(w);
        NavMeshAgent* a = Agent(w, "Walker", {0, 0, 0});
        LogCapture log;
        // Nothing has asked for a build yet. The log capture began after the agent was made, so
        // the warning must come from this question itself.
        EXPECT_FALSE(a->isOnNavMesh());
        if (c.warning) {
            EXPECT_TRUE(log.Contains(c.warning));
        } else {
            EXPECT_TRUE(log.ContainsSubstring("Navigation mesh is empty"));
        }
        // Counts how often the first message occurs; the check for an empty log keeps a missing
        // message from being indexed.
        EXPECT_EQ(log.Count(log.Lines().empty() ? "" : log.Lines()[0].text), 1);  // said once
        EXPECT_FALSE(a->SetDestination({1, 0, 1}));
        w.RunFor(0.5);
        EXPECT_TRUE(ApproxEqual(Pos(a), {0, 0, 0}));
    }
}

TEST(NavMeshBuild, WorldWithoutNavigationBuildsQuietly) {
    World w;
    LogCapture log;
    // With neither sources nor agents the build still returns false but stays silent. The empty
    // scene above does warn, because an agent there needs a mesh.
    EXPECT_FALSE(engine::BuildNavMesh(w));
    w.RunFor(0.5);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(NavMeshBuild, SourcesSwitchedOnLaterRebuildTheMeshAndPlaceWaitingAgents) {
    World w;
    NavMeshAgent* a = Agent(w, "Walker", {0, 0, 0});
    LogCapture log;
    w.Step();
    EXPECT_FALSE(a->isOnNavMesh());

    // As after a scene load: the floor comes, and the agent goes on it at the next update.
    GameObject* floor = Floor(w, 0, 0, 6, 6);
    // One step has to be enough both to rebuild the mesh and to place the agent that was waiting
    // for it.
    w.Step();
    EXPECT_TRUE(a->isOnNavMesh());
    ASSERT_TRUE(a->SetDestination({2, 0, 2}));
    w.RunFor(0.5);
    // Shows the agent is really under way, so that losing the floor below interrupts a walk.
    EXPECT_GT(Pos(a).x, 0.3f);

    // The floor goes away under a walking agent: it stops, off the mesh.
    floor->SetActive(false);
    w.Step();
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->hasPath());
    Vector3 held = Pos(a);
    w.RunFor(0.5);
    EXPECT_TRUE(ApproxEqual(Pos(a), held));

    // It comes back: the agent is placed again, without its old path.
    floor->SetActive(true);
    w.Step();
    EXPECT_TRUE(a->isOnNavMesh());
    // Unlike a rebuild that keeps the floor, losing the mesh ends the walk for good; a new
    // SetDestination is needed.
    EXPECT_FALSE(a->hasPath());
}

TEST(NavMeshBuild, RebuildKeepsWalkingAgentsOnTheirWay) {
    World w;
    NavMeshAgent* a = CorridorWalker(w);
    w.RunFor(1.0);
    float before = a->remainingDistance();
    // Checked without a step in between: the path and its remaining length must already be valid
    // on the new mesh when the call returns.
    EXPECT_TRUE(engine::BuildNavMesh(w));
    EXPECT_TRUE(a->hasPath());
    EXPECT_NEAR(a->remainingDistance(), before, 0.2f);
    w.RunUntil([&] { return a->remainingDistance() <= 0.05f; }, 10.0);
    EXPECT_NEAR(Pos(a).x, 5.0f, 0.1f);
}

TEST(NavMeshBuild, SourcesFollowTheirObjectsTransforms) {
    World w;
    // A long floor along z, given as a box along x turned a quarter about y, on a raised, scaled
    // parent.
    GameObject* parent = w.CreateGameObject("Deck");
    parent->transform().SetPosition({0, 2, 0});
    parent->transform().SetLocalScale({2, 1, 2});
    GameObject* floor = Box(w, "Floor", {0, 0, 0}, {5, 0.2f, 1}, NavArea::Walkable, Quaternion::Euler(0, 90, 0));
    // Passing false keeps the local values, so the parent's position and scale apply. The 5 x 1 m
    // box becomes 10 m along z and 2 m across x, with its top at 2 + 0.1 = 2.1.
    floor->transform().SetParent(&parent->transform(), false);
    NavMeshSystem& nav = NavMeshSystem::Of(w);

    Vector3 hit;
    EXPECT_TRUE(nav.SamplePosition({0, 2, 4}, 0.5f, hit));  // 10 m along z after scaling
    EXPECT_NEAR(hit.y, 2.1f, 0.06f);
    // The floor reaches only to x = 1, so the nearest walkable point is more than 2 m away, far
    // outside the 0.5 m search.
    EXPECT_FALSE(nav.SamplePosition({3, 2, 0}, 0.5f, hit));  // narrow across x
    EXPECT_FALSE(nav.SamplePosition({0, 0, 0}, 0.5f, hit));  // nothing at ground level

    // The box's centre is in its own space too.
    GameObject* pad = Box(w, "Pad", {20, 0, 0}, {2, 0.2f, 2});
    // Moves the box to z from 4 to 6 while its object stays at z = 0. The field is set directly,
    // so the test asks for the rebuild itself before sampling.
    pad->GetComponent<NavMeshSource>()->center = {0, 0, 5};
    engine::BuildNavMesh(w);
    EXPECT_TRUE(nav.SamplePosition({20, 0.1f, 5}, 0.5f, hit));
    EXPECT_FALSE(nav.SamplePosition({20, 0.1f, 0}, 0.5f, hit));
}

TEST(NavMeshBuild, ObstaclesAreSolidInside) {
    World w;
    Floor(w, 0, 0, 14, 14);
    // Taller than an agent and wide enough to hold one: no floor of its own inside.
    Box(w, "Cabinet", {0, 1.5f, 0}, {3, 3, 3}, NavArea::NotWalkable);
    Box(w, "TurnedCabinet", {4, 1.5f, 4}, {2.5f, 3, 2.5f}, NavArea::NotWalkable, Quaternion::Euler(0, 45, 0));
    NavMeshSystem& nav = NavMeshSystem::Of(w);
    Vector3 hit;
    // The nearest standing point is 1.5 + 0.3 = 1.8 m away, so a hit within 0.5 m could only be a
    // floor inside the cabinet.
    EXPECT_FALSE(nav.SamplePosition({0, 0.05f, 0}, 0.5f, hit));
    EXPECT_FALSE(nav.SamplePosition({4, 0.05f, 4}, 0.5f, hit));
    // Turned by 45 degrees, the corner reaches 1.25 x 1.41 = 1.77 m from the middle, to z = 5.77.
    // An unturned box would end at 5.25 and leave walkable floor from about 5.55, within the 0.2 m
    // search, so this point tells the two apart.
    EXPECT_FALSE(nav.SamplePosition({4, 0.05f, 5.4f}, 0.2f, hit));  // the turned corner reaches here
    EXPECT_TRUE(nav.SamplePosition({-4, 0.05f, 0}, 0.2f, hit));

    // A point inside is walked to from outside, not refused.
    NavMeshAgent* a = Agent(w, "Walker", {-5, 0, -5});
    ASSERT_TRUE(a->SetDestination({0, 1, 0}));
    w.Step();
    EXPECT_TRUE(a->hasPath());
    // The destination moves to the nearest point outside: half the cabinet's width plus the
    // agent's radius, 1.5 + 0.3 = 1.8 m from its middle.
    EXPECT_NEAR(Flat(a->destination(), {0, 0, 0}), 1.8f, 0.15f);
}

TEST(NavMeshQueries, CalculatePathGoesAroundObstaclesAndFailsAcrossGaps) {
    World w;
    Floor(w, 0, 0, 10, 10);
    Box(w, "Wall", {0, 0.5f, -1}, {0.4f, 1.2f, 8}, NavArea::NotWalkable);
    Floor(w, 20, 0, 4, 4, "Island");
    NavMeshSystem& nav = NavMeshSystem::Of(w);
    std::vector<Vector3> corners;
    ASSERT_TRUE(nav.CalculatePath({-3, 0, -2}, {3, 0, -2}, corners));
    // A direct path would have two corners, start and end; going round the wall needs at least one
    // more.
    ASSERT_GE(corners.size(), 3u);
    EXPECT_TRUE(ApproxEqual(corners.front(), {-3, 0, -2}, 0.06f));
    EXPECT_TRUE(ApproxEqual(corners.back(), {3, 0, -2}, 0.06f));
    // Every leg that crosses the wall's line does so beyond its end.
    for (size_t i = 1; i < corners.size(); ++i) {
        Vector3 p = corners[i - 1], q = corners[i];
        // Legs with both ends on one side do not cross x = 0. Skipping them also keeps the
        // division below away from zero, since the two x values then differ.
        if ((p.x < 0) == (q.x < 0)) continue;
        // Interpolates z where the leg meets x = 0. A leg from (-0.5, 3.3) to (0.5, 3.3) gives
        // 3.3, beyond the wall's end at z = 3.
        float z = p.z + (q.z - p.z) * (0 - p.x) / (q.x - p.x);
        EXPECT_GT(z, 3.0f);
    }
    // The vector still holds the path found before, so finding it empty shows that a failed search
    // clears it.
    EXPECT_FALSE(nav.CalculatePath({-3, 0, -2}, {20, 0, 0}, corners));
    EXPECT_TRUE(corners.empty());
}

// A hall whose floor is cut into many polygons by rows of posts, longer than one corridor of
// the crowd holds.
void PostHall(World& w, int rows) {
    // Runs from z = -1 to rows + 1, which leaves a metre free before the first row and after the
    // last for the start and the goal.
    Floor(w, 0, rows * 0.5f, 4, rows * 1.0f + 2);
    for (int r = 0; r < rows; ++r) {
        float z = r * 1.0f + 0.5f;
        // Rows are shifted by a quarter metre in turn, left on even rows and right on odd ones, so
        // posts do not line up along z. The strip from x = -0.8 to 0.8 stays clear of all of them,
        // and the walk down the middle remains straight.
        for (float x : {-1.3f, 1.3f})
            Box(w, "Post", {x + (r % 2 ? 0.25f : -0.25f), 0.5f, z}, {0.5f, 1, 0.3f}, NavArea::NotWalkable);
    }
}

TEST(NavMeshAgent, LongWalksArriveInLegs) {
    World w;
    const int rows = 150;
    PostHall(w, rows);
    NavMeshAgent* a = Agent(w, "Walker", {0, 0, -0.5f});
    a->speed = 8;
    a->acceleration = 30;
    engine::BuildNavMesh(w);
    // Guards the premise of the test: with few polygons the whole walk might fit into a single
    // leg.
    ASSERT_GT(NavMeshSystem::Of(w).polygonCount(), 300);
    std::vector<Vector3> corners;
    ASSERT_TRUE(NavMeshSystem::Of(w).CalculatePath({0, 0, -0.5f}, {0, 0, rows + 0.5f}, corners));

    a->SetDestination({0, 0, rows + 0.5f});
    w.Step();
    // The distance must cover the whole 151 m from z = -0.5 to 150.5 and not just the first leg,
    // or an arrival check would pass too early.
    EXPECT_NEAR(a->remainingDistance(), rows + 1.0f, 3.0f);
    // 151 m at 8 m/s takes about 19 s, so the 60 s limit leaves room for slowing between legs.
    w.RunUntil([&] { return a->remainingDistance() <= 0.05f; }, 60.0);
    EXPECT_LT(Flat(Pos(a), {0, 0, rows + 0.5f}), 0.1f);
}

TEST(NavMeshCrowd, AgentsCrossingABlockKeepApartAndTheCrowdGrows) {
    World w;
    Floor(w, 0, 0, 30, 30);
    NavMeshSettings settings;
    // Far fewer than the 60 agents added below, so the crowd has to grow while agents already in
    // it hold destinations.
    settings.initialAgentCapacity = 8;
    NavMeshSystem::Of(w).SetSettings(settings);
    engine::BuildNavMesh(w);
    // A block of 60 walks to a mirrored block across the floor, so every path crosses others.
    std::vector<NavMeshAgent*> agents;
    std::vector<Vector3> goals;
    for (int i = 0; i < 60; ++i) {
        // Ten to a row, 0.9 m apart. The goals run the opposite way in x and z and are 1.5 m
        // apart: agent 0 goes from (-4, -10) to (7, 12), agent 59 from (4.1, -5.5) to (-6.5, 4.5).
        agents.push_back(Agent(w, "Agent" + std::to_string(i), {-4.0f + (i % 10) * 0.9f, 0, -10.0f + (i / 10) * 0.9f}));
        goals.push_back({7.0f - (i % 10) * 1.5f, 0, 12.0f - (i / 10) * 1.5f});
        ASSERT_TRUE(agents.back()->SetDestination(goals.back()));
    }
    EXPECT_GE(NavMeshSystem::Of(w).crowdCapacity(), 60);
    float closest = 1e9f;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        w.Step();
        // Each pair is compared once per frame, 60 x 59 / 2 = 1770 pairs, so even a brief overlap
        // is caught.
        for (size_t i = 0; i < agents.size(); ++i)
            for (size_t j = i + 1; j < agents.size(); ++j)
                closest = std::min(closest, Flat(Pos(agents[i]), Pos(agents[j])));
    }
    EXPECT_GT(closest, 0.45f);  // two radii are 0.6; a little squeeze is allowed
    // Each agent must end at its own goal, so being pushed aside on the way may not leave it
    // standing elsewhere.
    for (size_t i = 0; i < agents.size(); ++i) EXPECT_LT(Flat(Pos(agents[i]), goals[i]), 0.2f) << i;
}

TEST(NavMeshCrowd, AgentsPassEachOtherInACorridor) {
    World w;
    Floor(w, 0, 0, 2.0f, 14);
    NavMeshAgent* a = Agent(w, "North", {0, 0, -6});
    NavMeshAgent* b = Agent(w, "South", {0, 0, 6});
    // Both walk along x = 0 straight at each other. Less a radius on either side, the 2 m floor
    // leaves their centres a band of 1.4 m, enough for two agents that need 0.6 m between them.
    a->SetDestination({0, 0, 6});
    b->SetDestination({0, 0, -6});
    float closest = 1e9f;
    w.RunUntil([&] {
        closest = std::min(closest, Flat(Pos(a), Pos(b)));
        return a->remainingDistance() <= 0.3f && b->remainingDistance() <= 0.3f;
    }, 20.0);
    EXPECT_LE(a->remainingDistance(), 0.3f);
    EXPECT_LE(b->remainingDistance(), 0.3f);
    EXPECT_GT(closest, 0.45f);
}

TEST(NavTypes, FieldsAndMethodsByName) {
    // Comes first because the components below are created by type name.
    engine::RegisterNavTypes();
    World w;
    GameObject* floor = w.CreateGameObject("Floor");
    engine::Component* source = floor->AddComponentByName("NavMeshSource");
    ASSERT_NE(source, nullptr);
    std::string error;
    EXPECT_TRUE(engine::SetField(*source, "size", engine::Json::array({8, 0.2, 8}), error));
    EXPECT_TRUE(engine::SetField(*source, "area", "Walkable", error));
    // An unknown area name is refused and the earlier value stays: the walk further down still
    // finds this floor walkable.
    EXPECT_FALSE(engine::SetField(*source, "area", "Lava", error));

    GameObject* walker = w.CreateGameObject("Walker");
    // The source box is 0.2 m thick and centred on its object at y = 0, so its top is at 0.1.
    walker->transform().SetPosition({0, 0.1f, 0});
    engine::Component* agent = walker->AddComponentByName("NavMeshAgent");
    ASSERT_NE(agent, nullptr);
    for (const char* field : {"speed", "angularSpeed", "acceleration", "stoppingDistance", "radius", "height"})
        EXPECT_TRUE(engine::SetField(*agent, field, 1.5, error)) << field;
    EXPECT_TRUE(engine::SetField(*agent, "obstacleAvoidanceType", "LowQualityObstacleAvoidance", error));
    auto* a = static_cast<NavMeshAgent*>(agent);
    EXPECT_EQ(a->obstacleAvoidanceType, engine::ObstacleAvoidanceType::LowQualityObstacleAvoidance);

    // Called on the object, not the component, so the method has to be found on the agent attached
    // to it.
    engine::CallResult r = engine::CallMethod(*walker, "SetDestination", {engine::Json::array({2, 0, 2})});
    ASSERT_TRUE(r.called());
    EXPECT_EQ(r.returned, engine::Json(true));
    w.RunFor(3.0);
    // The goal is 2.83 m away and the loop above set the stopping distance to 1.5, so the agent
    // walks about 1.3 m and rests just inside that mark.
    EXPECT_LT(Flat(Pos(a), {2, 0, 2}), 1.6f);  // stopped at 1.5 m
    EXPECT_TRUE(engine::CallMethod(*walker, "ResetPath").called());
    EXPECT_FALSE(a->hasPath());
}

}  // namespace
