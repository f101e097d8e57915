// Camera projection, rays through screen points, the main camera, and virtual camera blending.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/virtual_camera.h"

using namespace engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(800, 400); }
    void TearDown() override { Screen::Reset(); }
    Camera* MakeCamera(Vector3 pos, Vector3 euler) {
        GameObject* go = w.CreateGameObject("Cam");
        go->transform().SetPosition(pos);
        go->transform().SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }
    World w;
};

TEST_F(CameraTest, PerspectiveViewportPoints) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    cam->fieldOfView = 90;  // tan(45) = 1: at depth d the view spans +-d vertically, +-2d across
    EXPECT_EQ(cam->pixelWidth(), 800);
    EXPECT_EQ(cam->pixelHeight(), 400);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    struct Case {
        Vector3 world;
        Vector3 viewport;
    } cases[] = {
        {{0, 0, 10}, {0.5f, 0.5f, 10}},    // straight ahead
        {{20, 10, 10}, {1, 1, 10}},        // top-right corner of the view
        {{-20, -10, 10}, {0, 0, 10}},      // bottom-left corner
        {{10, 0, 10}, {0.75f, 0.5f, 10}},  // right is +x
        {{10, 5, -10}, {0.25f, 0.25f, -10}},  // behind: negative depth, mirrored through the centre
    };
    for (const Case& c : cases) ExpectNear(cam->WorldToViewportPoint(c.world), c.viewport);
    ExpectNear(cam->WorldToScreenPoint({20, 10, 10}), {800, 400, 10});
    EXPECT_FLOAT_EQ(cam->WorldToViewportPoint({3, 3, 0}).z, 0.0f);  // in the camera's plane: depth 0
}

TEST_F(CameraTest, OrthographicViewportAndRays) {
    Camera* cam = MakeCamera({0, 50, 0}, {90, 0, 0});  // looking straight down
    cam->orthographic = true;
    cam->orthographicSize = 30;
    // Looking down with no yaw: camera right is world +x, camera up is world +z.
    ExpectNear(cam->WorldToViewportPoint({60, 0, 30}), {1, 1, 50});
    ExpectNear(cam->WorldToViewportPoint({0, 10, 0}), {0.5f, 0.5f, 40});
    Ray r = cam->ViewportPointToRay(Vector2{1, 0});
    ExpectNear(r.direction, {0, -1, 0});
    ExpectNear(r.origin, {60, 50 - cam->nearClipPlane, -30});
}

TEST_F(CameraTest, ScreenRaysPassThroughProjectedPoints) {
    Camera* cam = MakeCamera({1, 2, 3}, {20, 35, 10});
    cam->fieldOfView = 50;
    for (Vector3 p : {Vector3{4, 1, 12}, Vector3{-3, 5, 9}, Vector3{1, 2, 30}}) {
        Vector3 s = cam->WorldToScreenPoint(p);
        ASSERT_GT(s.z, 0);
        Ray r = cam->ScreenPointToRay(Vector2{s.x, s.y});
        EXPECT_NEAR(r.direction.Magnitude(), 1.0f, 1e-4f);
        // The point lies on the ray: the distance along it reaches p.
        float along = Vector3::Dot(p - r.origin, r.direction);
        ExpectNear(r.GetPoint(along), p, 2e-3f);
        // And back: a screen point at that depth is the world point.
        ExpectNear(cam->ScreenToWorldPoint(s), p, 2e-3f);
    }
}

TEST_F(CameraTest, CameraRectScalesPixelSize) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    cam->rect = {0.5f, 0, 0.5f, 0.5f};
    EXPECT_EQ(cam->pixelWidth(), 400);
    EXPECT_EQ(cam->pixelHeight(), 200);
    ExpectNear(cam->ViewportToScreenPoint({0, 0, 1}), {400, 0, 1});
    Screen::SetSize(0, 0);
    EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);  // no division by a zero height
}

TEST_F(CameraTest, MainCameraIsFirstEnabledTaggedOne) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* untagged = MakeCamera({}, {});
    Camera* a = MakeCamera({}, {});
    a->gameObject().SetTag("MainCamera");
    Camera* b = MakeCamera({}, {});
    b->gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), a);
    a->SetEnabled(false);
    EXPECT_EQ(Camera::main(), b);
    b->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    a->SetEnabled(true);
    EXPECT_EQ(Camera::main(), a);
    EXPECT_EQ(Camera::allCamerasCount(), 2);  // untagged and a
    (void)untagged;
}

class BlendTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        cam = MakeCamera({0, 0, 0}, {0, 0, 0});
        brain = cam->gameObject().AddComponent<CameraBrain>();
        brain->blendTime = 1.0f;
    }
    VirtualCamera* MakeVcam(const char* name, Vector3 pos, int priority) {
        GameObject* go = w.CreateGameObject(name);
        go->transform().SetPosition(pos);
        auto* v = go->AddComponent<VirtualCamera>();
        v->Priority = priority;
        return v;
    }
    Camera* cam = nullptr;
    CameraBrain* brain = nullptr;
};

TEST_F(BlendTest, HighestPriorityWinsWithEaseInOut) {
    VirtualCamera* player = MakeVcam("Player", {0, 0, 0}, 10);
    w.Step(0.1f);
    EXPECT_EQ(brain->activeVirtualCamera(), player);
    VirtualCamera* focus = MakeVcam("Focus", {10, 0, 0}, 11);
    w.Step(0.25f);  // a quarter through: smoothstep(0.25) = 0.15625
    EXPECT_EQ(brain->activeVirtualCamera(), focus);
    EXPECT_TRUE(focus->IsLive());
    EXPECT_FALSE(player->IsLive());
    EXPECT_NEAR(cam->transform().position().x, 1.5625f, 1e-3f);
    w.Step(0.25f);  // halfway
    EXPECT_NEAR(cam->transform().position().x, 5.0f, 1e-3f);
    w.Step(0.5f);
    EXPECT_FALSE(brain->isBlending());
    EXPECT_NEAR(cam->transform().position().x, 10.0f, 1e-4f);
    // Lowering the focus camera hands back to the player's, blending from where the camera is.
    focus->Priority = 0;
    w.Step(0.5f);
    EXPECT_EQ(brain->activeVirtualCamera(), player);
    EXPECT_NEAR(cam->transform().position().x, 5.0f, 1e-3f);
}

TEST_F(BlendTest, TiesGoToTheLatestEnabledAndCutSkipsTheBlend) {
    VirtualCamera* a = MakeVcam("A", {1, 0, 0}, 10);
    VirtualCamera* b = MakeVcam("B", {2, 0, 0}, 10);
    brain->blendStyle = CameraBlendStyle::Cut;
    w.Step(0.1f);
    EXPECT_EQ(brain->activeVirtualCamera(), b);
    EXPECT_FLOAT_EQ(cam->transform().position().x, 2.0f);
    a->SetEnabled(false);
    a->SetEnabled(true);  // enabled again: now the latest
    w.Step(0.1f);
    EXPECT_EQ(brain->activeVirtualCamera(), a);
    EXPECT_FLOAT_EQ(cam->transform().position().x, 1.0f);
    // No live virtual camera: the brain lets go and the camera stays where it was.
    a->gameObject().SetActive(false);
    b->gameObject().SetActive(false);
    w.Step(0.1f);
    EXPECT_EQ(brain->activeVirtualCamera(), nullptr);
    EXPECT_FLOAT_EQ(cam->transform().position().x, 1.0f);
}

TEST_F(BlendTest, FollowOffsetAndLookAt) {
    brain->blendStyle = CameraBlendStyle::Cut;
    GameObject* target = w.CreateGameObject("Target");
    target->transform().SetPosition({5, 0, 5});
    target->transform().SetEulerAngles({0, 90, 0});
    VirtualCamera* v = MakeVcam("V", {0, 0, 0}, 10);
    v->Follow = &target->transform();
    v->followOffset = {0, 2, -5};
    v->offsetInTargetSpace = true;  // behind the target as it faces +x
    v->LookAt = &target->transform();
    w.Step(0.1f);
    ExpectNear(cam->transform().position(), {0, 2, 5});
    Vector3 toTarget = (Vector3{5, 0, 5} - Vector3{0, 2, 5}).Normalized();
    ExpectNear(cam->transform().forward(), toTarget);
    // The target moves: the camera follows in the next frame.
    target->transform().SetPosition({6, 0, 5});
    w.Step(0.1f);
    ExpectNear(cam->transform().position(), {1, 2, 5});
}

}  // namespace
