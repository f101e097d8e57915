/*
 * Checks 4x4 transforms by sending points through them and comparing with the same result built
 * another way. The conventions pinned here have to agree with each other: column vectors,
 * column-major storage, cameras looking down -z, and depth running from -1 at the near plane to +1
 * at the far one. The last test chains view and projection to catch a mismatch between them.
 */
#include <gtest/gtest.h>

#include "math_test_util.h"

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;
using engine::Vector4;

TEST(Matrix4x4, TrsAppliesScaleThenRotationThenTranslation) {
    Vector3 t{1, 2, 3}, s{2, 3, 4};
    Quaternion r = Quaternion::Euler(20, 50, -30);
    Matrix4x4 m = Matrix4x4::TRS(t, r, s);
    // Points receive the translation; MultiplyVector leaves it out, so directions only scale and
    // rotate.
    Vector3 p{0.5f, -1, 2};
    EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), t + r * Vector3::Scale(s, p)));
    EXPECT_TRUE(Near(m.MultiplyPoint(p), t + r * Vector3::Scale(s, p)));
    EXPECT_TRUE(Near(m.MultiplyVector(p), r * Vector3::Scale(s, p)));
    EXPECT_EQ(m.GetPosition(), t);
    EXPECT_TRUE(Near(m, Matrix4x4::Translate(t) * Matrix4x4::Rotate(r) * Matrix4x4::Scale(s)));
    // Column-major storage: translation sits in m[12..14].
    EXPECT_EQ(m.m[12], 1);
    // Row 1, column 3 is the y translation, the same element as m[13].
    EXPECT_EQ(m(1, 3), 2);
}

TEST(Matrix4x4, InverseOfTrsProjectionAndGeneralMatrices) {
    // A bottom row other than 0, 0, 0, 1 rules out an inverse that handles only affine matrices.
    Matrix4x4 general{{2, 1, 0, 3, 1, 4, 2, -1, 0, 3, 5, 1, 1, -2, 2, 6}};  // no zero bottom row
    Matrix4x4 cases[] = {
        general,
        Matrix4x4::Perspective(50, 1.5f, 0.1f, 30) * general,
        Matrix4x4::TRS({1, -2, 3}, Quaternion::Euler(10, 200, 45), {0.5f, 2, 3}),
        Matrix4x4::Perspective(60, 16.0f / 9, 0.3f, 100),
        Matrix4x4::Ortho(-2, 3, -1, 4, 0.1f, 50),
        Matrix4x4::LookAt({4, 5, 6}, {0, 1, 0}),
    };
    for (const Matrix4x4& m : cases) {
        EXPECT_TRUE(Near(m * m.Inverse(), Matrix4x4::identity())) << m;
        EXPECT_TRUE(Near(m.Inverse() * m, Matrix4x4::identity())) << m;
    }
    // A flattened axis cannot be undone; such a matrix yields all zeros, which callers can test
    // for.
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).Inverse(), Matrix4x4::zero());
}

TEST(Matrix4x4, TransposeSwapsRowsAndColumns) {
    Matrix4x4 m;
    // Sixteen distinct values, so any misplaced element shows.
    for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(i);
    Matrix4x4 t = m.Transpose();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(t(r, c), m(c, r));
    EXPECT_EQ(t.Transpose(), m);
}

TEST(Matrix4x4, PerspectiveMapsNearToMinusOneAndFarToPlusOne) {
    float fov = 60, aspect = 2, n = 0.5f, f = 200;
    Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, n, f);
    // Near and far are positive distances, while the view looks down -z, hence the negated z.
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, -n}), {0, 0, -1}));
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, -f}), {0, 0, 1}, 1e-3f));
    // The top edge of the frustum at the near plane lands on y = 1, the right edge on x = 1.
    float halfH = n * std::tan(fov * 0.5f * engine::Mathf::Deg2Rad);
    // Here halfH is 0.5 * tan(30°), about 0.289, and the aspect of 2 doubles it to about 0.577 for
    // x.
    EXPECT_TRUE(Near(p.MultiplyPoint({halfH * aspect, halfH, -n}), {1, 1, -1}));
    // Before the divide, w holds the distance in front of the camera.
    EXPECT_FLOAT_EQ((p * Vector4{0, 0, -n, 1}).w, n);
}

TEST(Matrix4x4, OrthoMapsBoxCornersToUnitCube) {
    // Near 1 and far 11 are distances too, so the box spans z from -1 to -11.
    Matrix4x4 o = Matrix4x4::Ortho(-2, 6, -1, 3, 1, 11);
    EXPECT_TRUE(Near(o.MultiplyPoint({-2, -1, -1}), {-1, -1, -1}));
    EXPECT_TRUE(Near(o.MultiplyPoint({6, 3, -11}), {1, 1, 1}));
}

TEST(Matrix4x4, LookAtPutsCameraForwardOnMinusZ) {
    Vector3 eye{1, 2, 3};
    struct { Vector3 target, up; } cases[] = {
        {{1, 2, 10}, Vector3::up()}, {{5, 2, 3}, Vector3::up()}, {{-3, 0, 7}, Vector3::up()},
        {{1, 10, 3}, Vector3::up()},  // looking straight up still gives a valid view
    };
    for (auto c : cases) {
        Matrix4x4 view = Matrix4x4::LookAt(eye, c.target, c.up);
        Vector3 fwd = (c.target - eye).Normalized();
        EXPECT_TRUE(Near(view.MultiplyPoint(eye), {0, 0, 0})) << c.target;
        // Two units ahead must land at z = -2, which shows the view keeps distances as well as
        // direction.
        EXPECT_TRUE(Near(view.MultiplyPoint(eye + fwd * 2), {0, 0, -2})) << c.target;
        EXPECT_TRUE(Near(view.MultiplyVector(fwd), {0, 0, -1})) << c.target;
    }
    // Same as the inverted camera pose with z flipped.
    Quaternion rot = Quaternion::LookRotation(Vector3{-4, -2, 4});
    // A pose faces +z and a view faces -z, so inverting the pose and flipping z must give the same
    // matrix. The direction (-4, -2, 4) is the target (-3, 0, 7) minus the eye.
    Matrix4x4 pose = Matrix4x4::TRS(eye, rot, Vector3::one());
    EXPECT_TRUE(Near(Matrix4x4::LookAt(eye, {-3, 0, 7}),
                     Matrix4x4::Scale({1, 1, -1}) * pose.Inverse()));
}

TEST(Matrix4x4, CameraPipelineKeepsRightAndUpOnScreen) {
    // Camera at the origin facing +x (turned right): world +z is to its left.
    Matrix4x4 vp = Matrix4x4::Perspective(90, 1, 1, 100) * Matrix4x4::LookAt({}, {1, 0, 0});
    EXPECT_TRUE(Near(vp.MultiplyPoint({1, 0, 0}), {0, 0, -1}));
    // Two units left at depth 5 with a 90 degree view lands at x = -0.4; a mirrored view would
    // make it positive.
    Vector3 leftPoint = vp.MultiplyPoint({5, 0, 2});
    Vector3 upPoint = vp.MultiplyPoint({5, 2, 0});
    EXPECT_LT(leftPoint.x, 0);
    EXPECT_GT(upPoint.y, 0);
    EXPECT_GT(vp.MultiplyPoint({5, 0, 0}).z, -1);
}
