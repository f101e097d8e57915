// A crowd of the game's passengers walking at once from a lobby to their seats.
#include <gtest/gtest.h>

#include "tests/support/crowd_cabin.h"

namespace {

// Every passenger sits down (none left pushed into another row's legroom), and at no frame do
// two walking passengers stand closer than their radii allow, beyond a couple of centimetres.
// 150 fill one cabin; 850 board six cabins at once.
class Crowd : public ::testing::TestWithParam<int> {};

TEST_P(Crowd, EveryPassengerSitsAndNoneOverlap) {
    const int n = GetParam();
    crowd::CrowdCabin cabin(n);
    const auto& nav = engine::NavMeshSystem::Of(cabin.world);
    const int maxPathsPerUpdate = nav.settings().maxPathsPerUpdate;
    int frames = 0, overlapFrames = 0;
    float deepest = 0;
    while (frames < 60 * 180 && cabin.Seated() < n) {
        cabin.world.Step(1.0f / 60.0f);
        ++frames;
        ASSERT_LE(nav.pathsPlannedLastUpdate(), maxPathsPerUpdate) << "frame " << frames;
        crowd::CrowdCabin::Overlaps o = cabin.Overlapping(0.02f);
        if (o.pairs > 0) ++overlapFrames;
        deepest = std::max(deepest, o.deepest);
    }
    EXPECT_EQ(cabin.Seated(), n) << "after " << frames << " frames";
    EXPECT_EQ(overlapFrames, 0) << "deepest overlap " << deepest << " m";
}

INSTANTIATE_TEST_SUITE_P(Passengers, Crowd, ::testing::Values(150, 850));

}  // namespace
