/*
 * Checks the vector, rectangle and colour types on small inputs whose results can be worked out by
 * hand. Many of them compare exactly rather than with a tolerance, so a helper must return the end
 * value itself when it clamps. Zero-length vectors appear throughout, because normalising,
 * projecting or measuring an angle would otherwise divide by zero.
 */
#include <gtest/gtest.h>

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "math_test_util.h"

using engine::Color;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

TEST(Vector3, AxesAreLeftHanded) {
    EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
    EXPECT_EQ(-Vector3::forward(), Vector3::back());
    EXPECT_EQ(-Vector3::right(), Vector3::left());
}

TEST(Vector3, NormalizedKeepsZeroAtZero) {
    EXPECT_EQ(Vector3{}.Normalized(), Vector3{});
    // A length of 1e-7 counts as zero; scaling it up to 1 would turn rounding noise into a
    // direction.
    EXPECT_EQ((Vector3{0, 1e-7f, 0}).Normalized(), Vector3{});
    EXPECT_TRUE(Near((Vector3{3, 0, 4}).Normalized(), {0.6f, 0, 0.8f}));
    EXPECT_EQ(Vector2{}.Normalized(), Vector2{});
}

TEST(Vector3, MoveTowardsNeverOvershoots) {
    Vector3 a{0, 0, 0}, b{3, 4, 0};
    EXPECT_TRUE(Near(Vector3::MoveTowards(a, b, 1), {0.6f, 0.8f, 0}));
    // The distance is exactly 5, so a step of 5 must return b itself, not a value close to it.
    EXPECT_EQ(Vector3::MoveTowards(a, b, 5), b);
    EXPECT_EQ(Vector3::MoveTowards(a, b, 50), b);
    EXPECT_EQ(Vector3::MoveTowards(b, b, 1), b);
}

TEST(Vector3, AnglesProjectionsAndClamps) {
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::forward(), Vector3::right()), 90);
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::forward(), Vector3{0, 0, -5}), 180);
    // An angle to a zero vector is undefined; it reads 0 rather than NaN.
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3{}, Vector3::up()), 0);
    Vector3 odd{0.1f, 0.7f, 0.3f};
    EXPECT_NEAR(Vector3::Angle(odd, odd * 3), 0, 0.05f);  // rounding past 1 must not give NaN

    Vector3 v{2, 3, 4};
    // The length of the second vector must not matter: 30 / 100 * 10 = 3.
    EXPECT_EQ(Vector3::Project(v, {0, 10, 0}), (Vector3{0, 3, 0}));
    EXPECT_EQ(Vector3::ProjectOnPlane(v, {0, 10, 0}), (Vector3{2, 0, 4}));
    EXPECT_EQ(Vector3::Project(v, Vector3{}), Vector3{});
    // Length 10 cut to 5 halves each component, keeping the direction.
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 6, 8}, 5), {0, 3, 4}));
    EXPECT_EQ(Vector3::ClampMagnitude({0, 3, 0}, 5), (Vector3{0, 3, 0}));

    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 1.5f), (Vector3{2, 4, 6}));
    EXPECT_EQ(Vector3::LerpUnclamped({0, 0, 0}, {2, 4, 6}, 1.5f), (Vector3{3, 6, 9}));
    EXPECT_EQ(Vector3::Min({1, 5, -2}, {3, 0, -1}), (Vector3{1, 0, -2}));
    EXPECT_EQ(Vector3::Max({1, 5, -2}, {3, 0, -1}), (Vector3{3, 5, -1}));

    Vector3 w{7, 8, 9};
    // Indexing must give access to the component itself, so the write shows in the sum: 7 + 1 + 9
    // = 17.
    w[1] = 1;
    EXPECT_EQ(w[0] + w[1] + w[2], 17);
}

TEST(Rect, ContainsMinEdgesButNotMaxEdges) {
    // Position then size, so the far edges are 10 + 30 = 40 and 20 + 40 = 60. Leaving those edges
    // out means that rectangles placed side by side never both contain a point.
    Rect r{10, 20, 30, 40};
    struct { Vector2 p; bool in; } cases[] = {
        {{10, 20}, true}, {{39.9f, 59.9f}, true}, {{40, 30}, false},
        {{20, 60}, false}, {{9.9f, 30}, false}, {{25, 40}, true},
    };
    for (auto c : cases) EXPECT_EQ(r.Contains(c.p), c.in) << c.p.x << "," << c.p.y;
    EXPECT_EQ(r.center(), (Vector2{25, 40}));
    EXPECT_EQ(r.xMax(), 40);
    EXPECT_EQ(r.yMax(), 60);
}

TEST(Color, LerpClampsAndDefaultsToOpaqueWhite) {
    EXPECT_EQ(Color{}, Color::white());
    // Leaving out alpha gives 1, so three components make an opaque colour.
    EXPECT_EQ((Color{1, 0, 0}), Color::red());
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.5f), (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(Color::Lerp(Color::clear(), Color::white(), 3), Color::white());
}
