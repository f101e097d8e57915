// Agents walking, stopping, waiting on unreachable points, switching off and warping.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "tests/engine/nav/nav_test_util.h"

namespace {

using namespace navtest;
using engine::LogCapture;
using engine::NavMeshPathStatus;
using engine::World;

// Drives agents through small worlds and checks the state they report against where they really
// are. Each test builds its own world, so nothing carries over between them. SetDestination only
// files a request: the path is pending until a world step plans it, and later steps move the
// transform while remainingDistance falls. Game code reads arrival off that distance, so several
// tests check that it stays large while a path is pending or cannot be found. The last test runs
// the same arrival check inside a routine.
TEST(NavMeshAgent, WalksToAPointAndReportsItsRemainingDistance) {
    World w;
    Floor(w, 0, 0, 12, 4);
    NavMeshAgent* a = Agent(w, "Walker", {-5, 0, 0});
    a->speed = 2;
    // Building by hand puts the agent on the mesh before any step has run, which the next
    // assertion relies on.
    engine::BuildNavMesh(w);
    ASSERT_TRUE(a->isOnNavMesh());

    ASSERT_TRUE(a->SetDestination({5, 0, 0}));
    EXPECT_TRUE(a->pathPending());
    EXPECT_FALSE(a->hasPath());
    EXPECT_TRUE(std::isinf(a->remainingDistance()));  // no arrival can be read off a pending path

    w.Step();
    EXPECT_FALSE(a->pathPending());
    EXPECT_TRUE(a->hasPath());
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_NEAR(a->remainingDistance(), 10.0f, 0.15f);

    // Half way: the distance left and the position agree, at walking speed.
    w.RunFor(2.5);
    // 2.5 s at 2 m/s is nearly 5 m of the 10, a little less because the agent has to speed up
    // first. The distance left must match 5 - x, since the path is straight.
    float left = a->remainingDistance();
    EXPECT_NEAR(left, 5.0f - Pos(a).x, 0.05f);
    EXPECT_GT(left, 4.0f);
    EXPECT_LT(left, 6.5f);
    EXPECT_NEAR(a->velocity().Magnitude(), 2.0f, 0.1f);
    EXPECT_GT(a->transform().forward().x, 0.95f);  // faces the way it walks

    w.RunUntil([&] { return a->remainingDistance() <= 0.01f; }, 10.0);
    EXPECT_LE(a->remainingDistance(), 0.01f);
    EXPECT_NEAR(Pos(a).x, 5.0f, 0.05f);
    EXPECT_NEAR(Pos(a).z, 0.0f, 0.05f);
    w.RunFor(1.0);
    EXPECT_NEAR(Pos(a).x, 5.0f, 0.05f);
    EXPECT_LT(a->velocity().Magnitude(), 1e-3f);
    EXPECT_TRUE(a->hasPath());  // the path stays after arrival
}

TEST(NavMeshAgent, StopsAtItsStoppingDistance) {
    for (float stopping : {0.3f, 1.5f}) {
        SCOPED_TRACE(stopping);
        World w;
        Floor(w, 0, 0, 12, 4);
        NavMeshAgent* a = Agent(w, "Walker", {-5, 0, 0});
        a->stoppingDistance = stopping;
        a->SetDestination({5, 0, 0});
        // Ten metres less the 0.3 m mark is 9.7 m in 8 s, so the agent's own speed must average
        // about 1.2 m/s for this to hold.
        w.RunFor(8.0);
        EXPECT_LE(a->remainingDistance(), stopping);
        // For the 0.3 m case the agent must rest between 0.05 and 0.3 m from the point, for the
        // 1.5 m case between 1.25 and 1.5 m.
        EXPECT_GT(a->remainingDistance(), stopping - 0.25f);  // braked near the mark, not short of it
        float x = Pos(a).x;
        w.RunFor(1.0);
        EXPECT_NEAR(Pos(a).x, x, 1e-4f);
    }
}

TEST(NavMeshAgent, WalksAroundAnObstacle) {
    World w;
    Floor(w, 0, 0, 10, 10);
    // A wall across the middle with a gap at its +z end.
    Box(w, "Wall", {0, 0.5f, -1}, {0.4f, 1.2f, 8}, NavArea::NotWalkable);
    NavMeshAgent* a = Agent(w, "Walker", {-3, 0, -2});
    a->SetDestination({3, 0, -2});
    w.Step();
    // The wall covers z from -5 to 3, so the way leads round its end. With a 0.3 m radius that is
    // roughly 5.9 m up to the corner, 1 m past it and 5.9 m back, well over 9.
    EXPECT_GT(a->remainingDistance(), 9.0f);  // not through the wall (6 m straight)

    bool crossedWall = false;
    w.RunUntil([&] {
        Vector3 p = Pos(a);
        // Tested before the return value, so the position at the last check counts too. The 2.9
        // leaves 0.1 m of slack below the wall's end at z = 3.
        if (std::fabs(p.x) < 0.5f && p.z < 2.9f) crossedWall = true;
        return a->remainingDistance() <= 0.05f;
    }, 20.0);
    EXPECT_FALSE(crossedWall);
    EXPECT_NEAR(Pos(a).x, 3.0f, 0.1f);
    EXPECT_NEAR(Pos(a).z, -2.0f, 0.1f);
}

TEST(NavMeshAgent, UnreachableDestinationLeavesTheAgentStanding) {
    // Each reason is the text expected in brackets in the log, so a wrong diagnosis fails as well
    // as a missing one. The island starts at x = 8, 4 m beyond the edge of the first floor at x =
    // 4.
    struct Case {
        const char* name;
        Vector3 destination;
        const char* reason;
    };
    const Case cases[] = {
        {"far from any floor", {40, 0, 0}, "no walkable surface near it"},
        {"high above the floor", {0, 6, 0}, "no walkable surface near it"},
        {"on a floor not joined to this one", {9, 0, 0}, "no walkable connection to it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        Floor(w, 0, 0, 8, 4);
        Floor(w, 10, 0, 4, 4, "Island");
        NavMeshAgent* a = Agent(w, "Walker", {-2, 0, 0});
        a->stoppingDistance = 0.3f;
        // It was walking elsewhere when told to go where it cannot.
        a->SetDestination({3, 0, 0});
        w.RunFor(0.5);
        Vector3 before = Pos(a);
        // Capturing starts after the first, reachable order, so the message found below belongs to
        // the second one.
        LogCapture log;
        // The request itself is accepted; that the point cannot be reached only shows in the path
        // state once planning has run.
        EXPECT_TRUE(a->SetDestination(c.destination));
        w.RunFor(5.0);
        EXPECT_FALSE(a->pathPending());
        EXPECT_FALSE(a->hasPath());
        EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathInvalid);
        // This keeps a plain "remaining distance within stopping distance" check from taking a
        // failed path for an arrival.
        EXPECT_GT(a->remainingDistance(), a->stoppingDistance);
        EXPECT_LT(Flat(Pos(a), before), 0.3f);  // only its own braking
        EXPECT_LT(a->velocity().Magnitude(), 1e-3f);
        EXPECT_TRUE(log.ContainsSubstring(std::string("cannot be reached (") + c.reason + ")"));
    }
}

TEST(NavMeshAgent, DestinationBesideTheMeshIsWalkedToItsNearestPoint) {
    World w;
    Floor(w, 0, 0, 8, 4);
    // A seat-like obstacle: its top is no floor, the point above it is reached from beside it.
    Box(w, "Seat", {3, 0.25f, 0}, {1, 0.5f, 1}, NavArea::NotWalkable);
    NavMeshAgent* a = Agent(w, "Walker", {-3, 0, 0});
    a->SetDestination({3, 0.5f, 0});
    // The seat spans x from 2.5 to 3.5. With a 0.3 m radius the nearest standing point is 0.5 +
    // 0.3 = 0.8 m from its middle, and stopping the wait up to 0.3 m early gives about 1.1 m,
    // inside the 1.3 m bound below.
    w.RunUntil([&] { return !a->pathPending() && a->remainingDistance() <= 0.3f; }, 10.0);
    EXPECT_LE(a->remainingDistance(), 0.3f);
    // Beside the seat (half its width and an agent's radius from its middle), not on it.
    EXPECT_LT(Flat(Pos(a), {3, 0, 0}), 1.3f);
    EXPECT_GT(Flat(Pos(a), {3, 0, 0}), 0.75f);
    // The agent reports the point on the mesh it is really heading for, at floor height, not the y
    // = 0.5 it was given.
    EXPECT_NEAR(a->destination().y, 0.0f, 0.1f);
}

TEST(NavMeshAgent, StoppedAgentHaltsAtOnceKeepsItsPathAndWalksOn) {
    World w;
    NavMeshAgent* a = CorridorWalker(w);
    w.RunFor(1.0);
    // Makes sure the agent is at walking pace, otherwise the halt below would prove nothing.
    ASSERT_GT(a->velocity().Magnitude(), 1.0f);

    a->isStopped = true;
    w.Step();
    // Taken after one step, so any braking glide in later steps would show up as a difference from
    // this position.
    Vector3 held = Pos(a);
    EXPECT_LT(a->velocity().Magnitude(), 1e-3f);
    w.RunFor(2.0);
    EXPECT_LT(Flat(Pos(a), held), 1e-3f);
    EXPECT_TRUE(a->hasPath());
    EXPECT_GT(a->remainingDistance(), 3.0f);

    a->isStopped = false;
    w.RunUntil([&] { return a->remainingDistance() <= 0.05f; }, 10.0);
    EXPECT_NEAR(Pos(a).x, 5.0f, 0.1f);
}

TEST(NavMeshAgent, StandsStillWhileGameTimeIsStoppedButStillPlans) {
    World w;
    NavMeshAgent* a = CorridorWalker(w);
    w.RunFor(0.5);
    Vector3 held = Pos(a);
    w.SetTimeScale(0);
    // Given while time stands still: the path must still be planned from the held position,
    // although no movement follows until the time scale is back at 1.
    a->SetDestination({-5, 0, 1});
    w.RunFor(1.0);
    EXPECT_TRUE(ApproxEqual(Pos(a), held));
    EXPECT_FALSE(a->pathPending());
    // The floor is open, so the planned length equals the straight line.
    EXPECT_NEAR(a->remainingDistance(), Flat(held, {-5, 0, 1}), 0.1f);
    w.SetTimeScale(1);
    w.RunUntil([&] { return a->remainingDistance() <= 0.05f; }, 10.0);
    EXPECT_LT(Flat(Pos(a), {-5, 0, 1}), 0.1f);
}

TEST(NavMeshAgent, SwitchedOffAgentLeavesTheCrowdAndStartsAgainFromItsTransform) {
    World w;
    NavMeshAgent* a = CorridorWalker(w);
    w.RunFor(1.0);

    a->SetEnabled(false);
    // No step runs between switching off and these checks, so the path, the place on the mesh and
    // the crowd entry must all go at once.
    EXPECT_FALSE(a->hasPath());
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_EQ(NavMeshSystem::Of(w).agentCount(), 0);
    a->transform().SetPosition({0, 0, 1.5f});  // moved by someone else while off
    w.RunFor(1.0);
    EXPECT_TRUE(ApproxEqual(Pos(a), {0, 0, 1.5f}));  // the agent leaves an off transform alone
    {
        LogCapture log;
        EXPECT_FALSE(a->SetDestination({5, 0, 0}));
        EXPECT_TRUE(log.ContainsSubstring("SetDestination needs an enabled agent"));
    }

    a->SetEnabled(true);
    EXPECT_TRUE(a->isOnNavMesh());
    ASSERT_TRUE(a->SetDestination({-4, 0, 1.5f}));
    w.Step();
    // From x = 0 to x = -4 along z = 1.5 is 4 m. Planning from where the agent was switched off
    // would give another length.
    EXPECT_NEAR(a->remainingDistance(), 4.0f, 0.2f);

    // Switching the object off does the same as switching the agent off.
    a->gameObject().SetActive(false);
    EXPECT_EQ(NavMeshSystem::Of(w).agentCount(), 0);
    a->gameObject().SetActive(true);
    // Being active again puts the agent back in the crowd, but its old destination is not taken up
    // again.
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(NavMeshSystem::Of(w).agentCount(), 1);
}

TEST(NavMeshAgent, WarpAndOutsideMovesPutTheAgentDownElsewhere) {
    World w;
    NavMeshAgent* a = CorridorWalker(w);
    w.RunFor(0.5);

    // Given 0.3 m above the floor, so the warp has to settle the agent on the surface at y = 0. It
    // also drops the current path.
    EXPECT_TRUE(a->Warp({2, 0.3f, 1}));
    EXPECT_TRUE(ApproxEqual(Pos(a), {2, 0, 1}, 0.06f));  // onto the floor
    EXPECT_FALSE(a->hasPath());
    w.RunFor(0.5);
    EXPECT_TRUE(ApproxEqual(Pos(a), {2, 0, 1}, 0.06f));

    // The floor ends at x = 6. A failed warp must leave both the position and the place on the
    // mesh as they were.
    EXPECT_FALSE(a->Warp({30, 0, 0}));
    EXPECT_TRUE(ApproxEqual(Pos(a), {2, 0, 1}, 0.06f));
    EXPECT_TRUE(a->isOnNavMesh());

    // Moving the transform of a walking agent keeps its destination.
    a->SetDestination({5, 0, 0});
    w.RunFor(0.2);
    a->transform().SetPosition({-4, 0, -1});
    w.Step();
    EXPECT_LT(Flat(Pos(a), {-4, 0, -1}), 0.2f);
    EXPECT_TRUE(a->hasPath());
    // From (-4, -1) to (5, 0) is about 9.06 m, within 0.3 of the expected 9.2. The path has been
    // planned again from the new position within one step.
    EXPECT_NEAR(a->remainingDistance(), 9.2f, 0.3f);
    // Turning it by hand does not disturb it.
    a->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    w.Step();
    EXPECT_TRUE(a->hasPath());
    EXPECT_FALSE(a->pathPending());
}

// Waits for its agent the way a passenger waits for its seat.
class SeatWalker : public engine::Component {
public:
    // Read only after the two-second wait, so it may be set once AddComponent has returned, even
    // if the routine is already running.
    Vector3 seat;
    bool arrived = false;
    void OnEnable() override { StartRoutine(Walk()); }

private:
    engine::Routine Walk() {
        auto* agent = GetComponent<NavMeshAgent>();
        // While the agent is off it leaves the transform alone, so the walker stands exactly where
        // it was put.
        agent->SetEnabled(false);
        co_await engine::WaitSeconds(2);
        agent->SetEnabled(true);
        agent->isStopped = false;
        agent->SetDestination(seat);
        // A pending path has an infinite distance and a failed one stays above the threshold, so
        // for an unreachable seat this wait does not end.
        co_await engine::WaitUntil([agent] {
            return agent->enabled() && !agent->pathPending() && agent->remainingDistance() <= 0.3f;
        });
        arrived = true;
        agent->SetEnabled(false);
    }
};

TEST(NavMeshAgent, ArrivalCheckHoldsOnlyForAReachedPoint) {
    World w;
    Floor(w, 0, 0, 10, 4);
    Floor(w, 8, 0, 2, 2, "Island");
    engine::BuildNavMesh(w);
    // The agent is added before the walker because Walk looks it up and uses it without a null
    // check.
    auto make = [&](const char* name, Vector3 start, Vector3 seat) {
        GameObject* go = w.CreateGameObject(name);
        go->transform().SetPosition(start);
        go->AddComponent<NavMeshAgent>();
        auto* walker = go->AddComponent<SeatWalker>();
        walker->seat = seat;
        return walker;
    };
    SeatWalker* reachable = make("Reachable", {-4, 0, 0}, {3, 0, 1});
    LogCapture log;
    SeatWalker* stranded = make("Stranded", {-4, 0, -1.5f}, {8, 0, 0});

    // Just short of the two-second wait. The 8 s that follow leave about 7.9 s for the 7.07 m to
    // the seat.
    w.RunFor(1.9);
    EXPECT_TRUE(ApproxEqual(reachable->transform().position(), {-4, 0, 0}));  // standing first
    w.RunFor(8.0);
    EXPECT_TRUE(reachable->arrived);
    EXPECT_LT(Flat(reachable->transform().position(), {3, 0, 1}), 0.35f);
    EXPECT_FALSE(stranded->arrived);
    // The stranded walker's agent was switched on and given its order, yet it must not have set
    // off towards the edge of its floor.
    EXPECT_LT(Flat(stranded->transform().position(), {-4, 0, -1.5f}), 0.1f);
    EXPECT_TRUE(log.ContainsSubstring("NavMeshAgent on 'Stranded': destination"));
}

}  // namespace
