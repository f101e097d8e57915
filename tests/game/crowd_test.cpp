// A crowd of the game's passengers walking at once from a lobby to their seats.
#include <gtest/gtest.h>

#include "tests/support/crowd_cabin.h"

namespace {

// Every passenger sits down in time (none left pushed into another row's legroom), the queue
// keeps moving (so many seated after 30 s: the door and the aisles flow), and at no frame do two
// walking passengers stand closer than their radii allow, beyond a couple of centimetres.
// 150 fill one cabin; 850 board six cabins at once.
struct Flow {
    int passengers;
    int seatedAfter30s;  // at least
    int allSeatedWithin;  // seconds
};

class Crowd : public ::testing::TestWithParam<Flow> {};

TEST_P(Crowd, EveryPassengerSitsSoonAndNoneOverlap) {
    const Flow flow = GetParam();
    const int n = flow.passengers;
    crowd::CrowdCabin cabin(n);
    const auto& nav = engine::NavMeshSystem::Of(cabin.world);
    const int maxPathsPerUpdate = nav.settings().maxPathsPerUpdate;
    int frames = 0, overlapFrames = 0, seatedAt30 = -1, queuedFrames = 0;
    float deepest = 0;
    while (frames < 60 * flow.allSeatedWithin && cabin.Seated() < n) {
        cabin.world.Step(1.0f / 60.0f);
        ++frames;
        if (frames == 60 * 30) seatedAt30 = cabin.Seated();
        ASSERT_LE(nav.pathsPlannedLastUpdate(), maxPathsPerUpdate) << "frame " << frames;
        if (nav.queuedLastUpdate() > 0) ++queuedFrames;
        crowd::CrowdCabin::Overlaps o = cabin.Overlapping(0.02f);
        if (o.pairs > 0) ++overlapFrames;
        deepest = std::max(deepest, o.deepest);
    }
    if (seatedAt30 < 0) seatedAt30 = cabin.Seated();
    EXPECT_EQ(cabin.Seated(), n) << "after " << frames << " frames";
    EXPECT_GE(seatedAt30, flow.seatedAfter30s);
    EXPECT_EQ(overlapFrames, 0) << "deepest overlap " << deepest << " m";
    // Some stood in a queue, out of the crowd's steering, while the one ahead sat down.
    EXPECT_GT(queuedFrames, 0);
}

INSTANTIATE_TEST_SUITE_P(Passengers, Crowd, ::testing::Values(Flow{150, 90, 120}, Flow{850, 120, 180}));

}  // namespace
