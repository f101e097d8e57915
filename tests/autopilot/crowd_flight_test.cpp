// The boarding crowd around a player who is walking about: one flight of the shipped game played
// by the autopilot from the splash screen. No walking passenger ever comes inside the player's
// capsule, and none stands still in the aisle (between the front row and the back row) for 3 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/autopilot/autopilot.h"
#include "app/autopilot/flight_log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/character_controller.h"
#include "engine/render/register_types.h"
#include "engine/scene/scene_manager.h"
#include "engine/setup/engine_setup.h"
#include "game/npc/npc_controller.h"
#include "game/register_types.h"
#include "kit/player/hero_player_script.h"
#include "tests/support/shipped_game.h"

namespace {

// Each frame runs in a fixed order: the pilot reads the world and gives input, the input is
// applied, the world steps, and the log looks at the result. Distances and standing times are then
// taken from the positions after that step. The loop keeps just the extremes and a count, which
// the expectations judge once it ends.
TEST(CrowdInFlight, PassengersKeepOutOfThePlayerAndOutOfEachOthersWay) {
    testsupport::PrepareShippedGame(5);
    engine::World world;
    testsupport::UseShippedScenes(world);
    std::string error;
    ASSERT_TRUE(engine::SceneManager::Of(world).LoadSceneNow("Splash", &error)) << error;

    autopilot::Autopilot pilot;
    autopilot::FlightLog log(true);
    const float dt = 1.0f / 60.0f;
    std::map<const NPC_Controller*, float> still;  // seconds standing in the aisle
    float longestStill = 0, closest = 1e9f, closestAllowed = 0;
    int walkingSeen = 0;
    // The cap is 54,000 frames, 15 minutes of game time, so a flight that stalls ends the loop and
    // fails the count below instead of hanging.
    for (long long frame = 0; frame < 60LL * 60 * 15 && log.nextFlightsStarted() < 1; ++frame) {
        autopilot::FrameInput in = pilot.Next(world);
        ASSERT_TRUE(pilot.failure().empty()) << pilot.failure();
        in.Apply(world);
        world.Step(dt);
        log.AfterFrame(world);
        const Corvale::HeroPlayerScript* hero = Corvale::HeroPlayerScript::Instance.get();
        const auto* body = hero ? hero->GetComponent<engine::CharacterController>() : nullptr;
        if (!body) continue;
        const engine::Vector3 player = hero->transform().position();
        for (const NPC_Controller* p : world.FindObjectsOfType<NPC_Controller>()) {
            const engine::NavMeshAgent* agent = p->agent.get();
            if (p->phase() != NPC_Controller::Phase::Walking || !agent || !agent->isActiveAndEnabled()) {
                still[p] = 0;
                continue;
            }
            ++walkingSeen;
            const engine::Vector3 at = p->transform().position();
            // Distance is measured on the floor plane; a difference in height does not count as
            // being apart.
            const float apart = std::hypot(at.x - player.x, at.z - player.z);
            closest = std::min(closest, apart);
            closestAllowed = body->radius() + agent->radius;
            const bool inAisle = std::abs(at.x) < 0.5f && at.z > 0.5f && at.z < 5.1f;
            const bool standing = agent->velocity().Magnitude() < 0.1f;
            // One frame of moving, or of being outside the aisle, clears the time, so reaching 3 s
            // takes about 180 standing frames in a row.
            still[p] = inAisle && standing ? still[p] + dt : 0.0f;
            longestStill = std::max(longestStill, still[p]);
        }
    }
    EXPECT_EQ(log.nextFlightsStarted(), 1) << log.Verdict(1);
    // This counts passengers times frames: 600 is one passenger walking for ten seconds, or two
    // for five. Without it, a flight with no walkers would pass the next two checks, as closest
    // would still be 1e9.
    EXPECT_GT(walkingSeen, 60 * 10);
    EXPECT_GE(closest, closestAllowed - 0.01f) << "a walking passenger came inside the player's capsule";
    EXPECT_LT(longestStill, 3.0f);
}

}  // namespace
