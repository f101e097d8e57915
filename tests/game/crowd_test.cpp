// A crowd of the game's passengers walking at once from a lobby to their seats.
#include <gtest/gtest.h>

#include "tests/support/crowd_cabin.h"

namespace {

// All 150 sit down (none left pushed into another row's legroom), and at no frame do two
// walking passengers stand closer than their radii allow, beyond a couple of centimetres.
TEST(Crowd, EveryPassengerSitsAndNoneOverlap) {
    crowd::CrowdCabin cabin(150);
    const auto& nav = engine::NavMeshSystem::Of(cabin.world);
    const int maxPathsPerUpdate = nav.settings().maxPathsPerUpdate;
    int frames = 0, overlapFrames = 0;
    float deepest = 0;
    while (frames < 60 * 180 && cabin.Seated() < 150) {
        cabin.world.Step(1.0f / 60.0f);
        ++frames;
        ASSERT_LE(nav.pathsPlannedLastUpdate(), maxPathsPerUpdate) << "frame " << frames;
        crowd::CrowdCabin::Overlaps o = cabin.Overlapping(0.02f);
        if (o.pairs > 0) ++overlapFrames;
        deepest = std::max(deepest, o.deepest);
    }
    EXPECT_EQ(cabin.Seated(), 150) << "after " << frames << " frames";
    EXPECT_EQ(overlapFrames, 0) << "deepest overlap " << deepest << " m";
}

}  // namespace
