/*
 * Checks rotations mostly by what they do to vectors, because a quaternion and its negation are
 * the same rotation and their components may differ. The tests fix the Euler order as z, then x,
 * then y, and that the right-hand factor of a product applies first. Conversions, interpolation
 * and stepping are then held to those rules, along with inputs that leave an axis or direction
 * undefined.
 */
#include <gtest/gtest.h>

#include "math_test_util.h"

using engine::Quaternion;
using engine::Vector3;

namespace {
const Vector3 kFwd = Vector3::forward(), kUp = Vector3::up(), kRight = Vector3::right();
}

TEST(Quaternion, EulerTurnsAxesAndAppliesZThenXThenY) {
    // Each row rotates one axis vector by a right angle or two, so the expected result is another
    // axis that can be checked by hand.
    struct { Vector3 euler, in, out; } cases[] = {
        {{90, 0, 0}, kFwd, Vector3::down()},
        {{-90, 0, 0}, kFwd, kUp},
        {{0, 90, 0}, kFwd, kRight},
        {{0, -90, 0}, kFwd, Vector3::left()},
        {{0, 0, 90}, kRight, kUp},
        {{0, 180, 0}, kRight, Vector3::left()},
        // Orders differ on these: x before y keeps "down"; y before x would give "right".
        {{90, 90, 0}, kFwd, Vector3::down()},
        // z before y leaves forward alone, then y turns it right (y first would end up).
        {{0, 90, 90}, kFwd, kRight},
        // z turns right to up, then x turns up to forward.
        {{90, 0, 90}, kRight, kFwd},
    };
    for (auto c : cases) EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.in, c.out)) << c.euler;
}

TEST(Quaternion, EulerAnglesRoundTrip) {
    // Results come back within 0 to 360: -30 reads 330 and 400 reads 40. A pitch of 100 is
    // rewritten as 80 with y and z turned by 180.
    struct { Vector3 in, want; } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},        {{10, 20, 30}, {10, 20, 30}},
        {{-30, 400, 10}, {330, 40, 10}}, {{45, 270, 300}, {45, 270, 300}},
        {{80, 190, 5}, {80, 190, 5}},   {{0, 359.5f, 0}, {0, 359.5f, 0}},
        {{100, 0, 0}, {80, 180, 180}},  // past vertical: same rotation, x stays in [-90, 90]
    };
    for (auto c : cases) {
        Vector3 got = Quaternion::Euler(c.in).EulerAngles();
        // The angles are in degrees and get a looser tolerance; the rotation rebuilt from them
        // must still match at the default one.
        EXPECT_TRUE(Near(got, c.want, 2e-3f)) << c.in;
        EXPECT_TRUE(Near(Quaternion::Euler(got), Quaternion::Euler(c.in))) << c.in;
    }
    // Straight up or down: y and z share an axis; the angles need only rebuild the rotation.
    for (Vector3 in : {Vector3{90, 30, 20}, Vector3{-90, 10, 50}}) {
        Vector3 got = Quaternion::Euler(in).EulerAngles();
        for (float a : {got.x, got.y, got.z}) {
            // Even where y and z cannot be told apart, each angle must stay in the usual range.
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
        EXPECT_TRUE(Near(Quaternion::Euler(got), Quaternion::Euler(in), 2e-3f)) << in << got;
    }
}

TEST(Quaternion, LookRotationFacesForwardWithUpright) {
    // The directions are deliberately not all of unit length; only where they point may matter.
    for (Vector3 dir : {Vector3{0, 0, 1}, Vector3{1, 0, 0}, Vector3{0, 0, -3}, Vector3{1, 2, 3},
                        Vector3{-4, -1, 0.5f}}) {
        Quaternion q = Quaternion::LookRotation(dir);
        EXPECT_TRUE(Near(q * kFwd, dir.Normalized())) << dir;
        Vector3 up = q * kUp;
        // Facing dir still leaves roll free. A perpendicular up and a level right axis remove it,
        // and up.y > 0 rules out the upside-down solution that would pass both.
        EXPECT_NEAR(Vector3::Dot(up, dir), 0, 1e-4f) << dir;
        EXPECT_GT(up.y, 0) << dir;
        EXPECT_NEAR((q * kRight).y, 0, 1e-4f) << "roll on " << dir;
    }
    EXPECT_TRUE(Near(Quaternion::LookRotation(kRight), Quaternion::Euler(0, 90, 0)));
    // This up hint is already perpendicular to forward, so it is met exactly.
    EXPECT_TRUE(Near(Quaternion::LookRotation(kFwd, kRight) * kUp, kRight));
    // A zero direction gives no facing at all and yields identity.
    EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3{}), Quaternion::identity()));
    // Up parallel to forward still yields a rotation onto forward.
    EXPECT_TRUE(Near(Quaternion::LookRotation(kUp) * kFwd, kUp));
    EXPECT_TRUE(Near(Quaternion::LookRotation({0, -2, 0}) * kFwd, Vector3::down()));
}

TEST(Quaternion, SlerpHitsEndpointsAndMidpointTheShortWay) {
    Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 90, 0);
    // The same rotation as b with every sign flipped. Interpolating towards it without choosing
    // the nearer sign would swing the long way round.
    Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    EXPECT_TRUE(Near(Quaternion::Slerp(a, b, 0), a));
    EXPECT_TRUE(Near(Quaternion::Slerp(a, b, 1), b));
    EXPECT_TRUE(Near(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
    EXPECT_TRUE(Near(Quaternion::Slerp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0)));
    // Slerp limits t to 1, so 3 stops at b; the unclamped form runs on, turning 90 degrees into
    // 180 at t = 2.
    EXPECT_TRUE(Near(Quaternion::Slerp(a, b, 3), b));
    EXPECT_TRUE(Near(Quaternion::SlerpUnclamped(a, b, 2), Quaternion::Euler(0, 180, 0)));
    EXPECT_TRUE(Near(Quaternion::Lerp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0)));
    EXPECT_TRUE(Near(Quaternion::Slerp(b, b, 0.3f), b));  // no 0/0 on equal inputs
}

TEST(Quaternion, InverseUndoesAndComposes) {
    // Angles on all three axes, so a wrong multiplication order cannot cancel out by symmetry.
    Quaternion q = Quaternion::Euler(30, -70, 110);
    // The axis is not of unit length; the checks below hold only if AngleAxis normalises it.
    Quaternion p = Quaternion::AngleAxis(40, {1, 1, 0});
    Vector3 v{1, 2, 3};
    EXPECT_TRUE(Near(q * Quaternion::Inverse(q), Quaternion::identity()));
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));
    EXPECT_TRUE(Near((q * p) * v, q * (p * v)));
    // Undoing q * p means undoing q first, so the inverses swap places.
    EXPECT_TRUE(Near(Quaternion::Inverse(q * p), Quaternion::Inverse(p) * Quaternion::Inverse(q)));
}

TEST(Quaternion, AngleBetweenRotations) {
    Quaternion q = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), q), 90, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion{-q.x, -q.y, -q.z, -q.w}), 0, 1e-3f);
    // A tenth of a degree puts the dot product within about 4e-7 of 1, where a float has few
    // values left, so a plain arc cosine would be coarse here.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 0.1f, 0)), 0.1f, 1e-3f);
    // From 170 to -170 is 340 degrees one way and 20 the other; the smaller counts.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 170, 0), Quaternion::Euler(0, -170, 0)), 20, 1e-3f);
}

TEST(Quaternion, FromToRotationIncludingOppositeDirections) {
    // Opposite vectors have a zero cross product and so no single axis. Any perpendicular one will
    // do, so the test checks only where from lands, and compares unit vectors because lengths
    // differ.
    struct { Vector3 from, to; } cases[] = {
        {kFwd, kRight}, {{1, 2, 3}, {-3, 0, 1}}, {kFwd, {0, 0, -2}}, {kRight, Vector3::left()},
        {kUp, {0, -5, 0}}, {kUp, kUp},
    };
    for (auto c : cases) {
        Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_TRUE(Near(q * c.from.Normalized(), c.to.Normalized())) << c.from << "->" << c.to;
    }
}

TEST(Quaternion, RotateTowardsStepsWithoutOvershoot) {
    Quaternion from = Quaternion::identity(), to = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(Near(Quaternion::RotateTowards(from, to, 30), Quaternion::Euler(0, 30, 0)));
    // The step of 200 exceeds the 90 degrees left, so it ends on the target.
    EXPECT_TRUE(Near(Quaternion::RotateTowards(from, to, 200), to));
    EXPECT_TRUE(Near(Quaternion::RotateTowards(to, to, 5), to));
}

TEST(Quaternion, NormalizedAndApproxEqual) {
    // All zeros has no direction to keep, so normalising falls back to identity instead of
    // dividing by zero.
    EXPECT_TRUE(Near((Quaternion{0, 0, 0, 0}).Normalized(), Quaternion::identity()));
    EXPECT_TRUE(Near((Quaternion{0, 2, 0, 0}).Normalized(), Quaternion{0, 1, 0, 0}));
    EXPECT_TRUE(engine::ApproxEqual(Quaternion{0, 0, 0, 1}, Quaternion{0, 0, 0, -1}));
    // Ignoring the sign must not blur real differences: one degree apart still counts as unequal.
    EXPECT_FALSE(engine::ApproxEqual(Quaternion::identity(), Quaternion::Euler(0, 1, 0)));
    EXPECT_TRUE(Near(Quaternion::AngleAxis(30, Vector3{}), Quaternion::identity()));
}
