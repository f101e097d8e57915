/*
 * Checks the scalar math helpers against small tables of worked values and, for damping, against
 * simulated frames. The edge cases are the point: ties in rounding, steps larger than the distance
 * left, angles across the 360 seam, and ranges of zero width.
 */
#include <gtest/gtest.h>

#include "engine/math/mathf.h"

namespace Mathf = engine::Mathf;

// Ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4, and -1.5 gives -2. Adding a half and
// flooring would fail on 2.5.
TEST(Mathf, RoundingHalvesGoToEven) {
    struct { float in; int round, floor, ceil; } cases[] = {
        {0.5f, 0, 0, 1},   {1.5f, 2, 1, 2},    {2.5f, 2, 2, 3},   {3.5f, 4, 3, 4},
        {2.4f, 2, 2, 3},   {2.6f, 3, 2, 3},    {-0.5f, 0, -1, 0}, {-1.5f, -2, -2, -1},
        {-2.5f, -2, -3, -2}, {-2.6f, -3, -3, -2}, {0.0f, 0, 0, 0},
    };
    for (auto c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.round) << c.in;
        EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor) << c.in;
        EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceil) << c.in;
    }
}

TEST(Mathf, MoveTowardsNeverOvershoots) {
    // A step past the end lands on it: 9 towards 10 by 3 gives 10, not 12.
    struct { float from, to, step, want; } cases[] = {
        {0, 10, 3, 3}, {9, 10, 3, 10}, {10, 0, 4, 6}, {1, 0, 4, 0}, {5, 5, 1, 5}, {0, 1, 1, 1},
    };
    for (auto c : cases)
        EXPECT_FLOAT_EQ(Mathf::MoveTowards(c.from, c.to, c.step), c.want) << c.from << "->" << c.to;
}

TEST(Mathf, SmoothDampConvergesWithoutPassingTarget) {
    for (float target : {10.0f, -4.0f}) {
        // The caller owns velocity and passes it back each frame; SmoothDamp updates it in place,
        // so every smoothed value needs its own.
        float value = 0.0f, velocity = 0.0f;
        for (int frame = 0; frame < 180; ++frame) {  // 3 s at 60 fps
            float next = Mathf::SmoothDamp(value, target, velocity, 0.3f, Mathf::Infinity, 1.0f / 60);
            EXPECT_LE(std::fabs(target - next), std::fabs(target - value)) << "frame " << frame;
            // Multiplying by the target makes one check serve both signs: for target -4 and next
            // -3 it is -1 * -4 = 4, and it turns negative once next passes -4.
            EXPECT_GE((target - next) * target, 0.0f) << "passed the target at frame " << frame;
            value = next;
        }
        EXPECT_NEAR(value, target, 1e-3f);
        EXPECT_NEAR(velocity, 0.0f, 1e-2f);
    }
}

TEST(Mathf, SmoothDampRespectsMaxSpeed) {
    float value = 0.0f, velocity = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
        float next = Mathf::SmoothDamp(value, 100.0f, velocity, 0.1f, 5.0f, 1.0f / 60);
        // The cap allows 5/60, about 0.083, per frame; the target of 100 is far enough to keep it
        // in force for the whole second.
        EXPECT_LE(next - value, 5.0f / 60 + 1e-4f);
        value = next;
    }
    EXPECT_NEAR(value, 5.0f, 0.5f);
}

// Differences take the short way round, so 350 to 10 is +20. Interpolated angles are not wrapped
// back: halfway reads 360 and the end 370.
TEST(Mathf, AnglesWrapTheShortWay) {
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 180), 180);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(720, -90), -90);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 2.0f), 370);  // t clamps to 1
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 360), 359);
    EXPECT_FLOAT_EQ(Mathf::Repeat(725, 360), 5);
    // With length 2 the value climbs to 2 and falls back over a period of 4, so 3 and 5 both read
    // 1.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1);
    EXPECT_FLOAT_EQ(Mathf::PingPong(5, 2), 1);
}

TEST(Mathf, InterpolationClampsAndHandlesDegenerateRange) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 1.5f), 4);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, -1), 2);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(4, 2, 3.5f), 0.25f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 9), 1);
    // An empty range yields 0 instead of dividing 0 by 0.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(3, 3, 3), 0);
    EXPECT_FLOAT_EQ(Mathf::Sign(0), 1);
    EXPECT_FLOAT_EQ(Mathf::Sign(-0.1f), -1);
    EXPECT_TRUE(Mathf::Approximately(1000.0f, 1000.0001f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
}
