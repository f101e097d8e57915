// The character controller: standing, sliding, steps and slopes, what blocks it, and the touch
// callbacks.
#include "tests/engine/physics/physics_fixture.h"

#include "engine/core/log.h"

using namespace physics_test;

namespace {

class HitRecorder : public Component, public IControllerHitListener {
public:
    void OnControllerColliderHit(const ControllerColliderHit& hit) override { hits.push_back(hit); }
    std::vector<ControllerColliderHit> hits;
};

class Controller : public PhysicsTest {
protected:
    void SetUp() override {
        Floor();
        player = Object("Player", {0, 0.5f, 0})->AddComponent<CharacterController>();
        player->SetCenter({0, 1, 0});
    }
    // Walks for a number of frames the way the player's movement does: horizontal speed plus a
    // vertical speed that gravity pulls down and the ground holds at -2.
    void Walk(Vector3 horizontalSpeed, int frames) {
        const float dt = 1.0f / 60.0f;
        for (int i = 0; i < frames; ++i) {
            world.Step(dt);
            if (player->isGrounded() && vertical < 0) vertical = -2;
            vertical += -15 * dt;
            player->Move(horizontalSpeed * dt + Vector3{0, vertical * dt, 0});
        }
    }
    Vector3 Feet() const { return player->transform().position(); }

    CharacterController* player = nullptr;
    float vertical = 0;
};

TEST_F(Controller, FallsAndStandsOnTheFloorAtItsSkinWidth) {
    EXPECT_FALSE(player->isGrounded());
    Walk({}, 30);
    EXPECT_TRUE(player->isGrounded());
    EXPECT_TRUE(HasFlag(player->collisionFlags(), CollisionFlags::Below));
    EXPECT_NEAR(Feet().y, player->skinWidth(), 0.005f);
    Walk({}, 30);
    EXPECT_TRUE(player->isGrounded()) << "the steady push down keeps it grounded";
    EXPECT_NEAR(Feet().y, player->skinWidth(), 0.005f);

    // No downward motion at all: nothing below is touched.
    player->Move({0, 0.1f, 0});
    EXPECT_FALSE(player->isGrounded());
}

TEST_F(Controller, SlidesAlongAWall) {
    Box("Wall", {2, 1, 0}, {1, 2, 20});  // face at x = 1.5
    Walk({}, 20);
    Walk({3, 0, 3}, 60);  // diagonally into the wall for a second
    EXPECT_NEAR(Feet().x, 1.5f - player->radius() - player->skinWidth(), 0.01f);
    EXPECT_NEAR(Feet().z, 3, 0.1f) << "the part of the motion along the wall is kept";
    EXPECT_TRUE(HasFlag(player->collisionFlags(), CollisionFlags::Sides));
    EXPECT_TRUE(player->isGrounded());
    EXPECT_NEAR(player->velocity().z, 3, 0.1f);
    EXPECT_NEAR(player->velocity().x, 0, 0.05f);
}

// Open floor is where the controller takes its shortest way: a level top turned about the
// vertical, its edges, and a step down or a drop beyond them must all still be met.
TEST_F(Controller, OpenFloorsTheirEdgesAndWhatLiesBeyond) {
    BoxCollider* deck = Box("Deck", {0, 0.1f, 0}, {3, 0.2f, 3});  // a step above the floor
    deck->transform().SetRotation(Quaternion::Euler(0, 30, 0));
    player->transform().SetPosition({0, 1, 0});
    Walk({}, 30);
    EXPECT_NEAR(Feet().y, 0.2f + player->skinWidth(), 0.005f);
    EXPECT_TRUE(player->isGrounded());
    Walk({0, 0, 1}, 30);  // across the turned top
    EXPECT_NEAR(Feet().y, 0.2f + player->skinWidth(), 0.005f);
    EXPECT_NEAR(Feet().z, 0.5f, 0.05f);
    Walk({0, 0, 1}, 150);  // over its edge: follows the step down, grounded all the way
    EXPECT_NEAR(Feet().y, player->skinWidth(), 0.005f);
    EXPECT_TRUE(player->isGrounded());
    Walk({0, 0, -2}, 60);  // and back up it
    EXPECT_NEAR(Feet().y, 0.2f + player->skinWidth(), 0.01f);

    Box("Pit", {0, -3, 30}, {4, 1, 4});  // top at -2.5; a hole in nothing but the floor's end
    player->transform().SetPosition({0, 1, 52});  // beyond the floor's edge
    Walk({}, 90);
    EXPECT_LT(Feet().y, -1.0f) << "nothing under it: it falls";
    EXPECT_FALSE(player->isGrounded());
}

struct StepCase {
    float ledge;  // height of the ledge ahead
    bool climbs;
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << "ledge " << c.ledge << " m"; }

class Steps : public Controller, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Steps, ClimbsLedgesUpToTheStepOffset) {
    float h = GetParam().ledge;
    Box("Ledge", {3, h / 2, 0}, {2, h, 4});  // from x = 2 to 4
    Walk({}, 20);
    Walk({2, 0, 0}, 90);  // 3 m towards and onto the ledge
    if (GetParam().climbs) {
        EXPECT_NEAR(Feet().y, h + player->skinWidth(), 0.01f);
        EXPECT_GT(Feet().x, 2.5f);
    } else {
        EXPECT_NEAR(Feet().y, player->skinWidth(), 0.01f);
        EXPECT_LT(Feet().x, 2 - player->radius() + 0.06f) << "held at the ledge by its front or its edge";
        EXPECT_GT(Feet().x, 1.4f);
    }
    EXPECT_TRUE(player->isGrounded());
}

INSTANTIATE_TEST_SUITE_P(Ledges, Steps,
                         ::testing::Values(StepCase{0.1f, true}, StepCase{0.25f, true}, StepCase{0.45f, false},
                                           StepCase{1.0f, false}));

struct SlopeCase {
    float degrees;
    bool walkable;
};
void PrintTo(const SlopeCase& c, std::ostream* os) { *os << c.degrees << " degrees"; }

class Slopes : public Controller, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(Slopes, WalksUpGentleSlopesOnly) {
    // A ramp rising towards +x from x = 1.
    float angle = GetParam().degrees;
    GameObject* ramp = Object("Ramp", {0, 0, 0});
    ramp->transform().SetEulerAngles({0, 0, angle});
    if ((ramp->transform().rotation() * Vector3::right()).y < 0) ramp->transform().SetEulerAngles({0, 0, -angle});
    Vector3 along = ramp->transform().rotation() * Vector3::right();
    Vector3 up = ramp->transform().rotation() * Vector3::up();
    ramp->transform().SetPosition(Vector3{1, 0, 0} + along * 5 - up * 0.1f);
    ramp->AddComponent<BoxCollider>()->SetSize({10, 0.2f, 6});

    Walk({}, 20);
    Walk({2, 0, 0}, 90);
    if (GetParam().walkable) {
        EXPECT_GT(Feet().x, 2.5f);
        EXPECT_GT(Feet().y, (Feet().x - 1) * std::tan(angle * Mathf::Deg2Rad)) << "on the ramp, not in it";
        EXPECT_LT(Feet().y, (Feet().x - 1) * std::tan(angle * Mathf::Deg2Rad) + 0.3f);
        EXPECT_TRUE(player->isGrounded());
    } else {
        EXPECT_LT(Feet().y, 0.5f);
        EXPECT_LT(Feet().x, 1.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Angles, Slopes, ::testing::Values(SlopeCase{20, true}, SlopeCase{40, true}, SlopeCase{60, false}));

// The touch callback: each collider once per move, with where and how; a rigid body can be
// shoved from it; disabled listeners and other objects hear nothing.
TEST_F(Controller, ReportsWhatItTouches) {
    auto* recorder = player->gameObject().AddComponent<HitRecorder>();
    auto* off = player->gameObject().AddComponent<HitRecorder>();
    off->SetEnabled(false);
    auto* elsewhere = Object("Elsewhere", {9, 9, 9})->AddComponent<HitRecorder>();
    Box("Wall", {2, 1, 0}, {1, 2, 20});
    Walk({}, 20);
    recorder->hits.clear();

    player->Move({1, -0.05f, 0});
    ASSERT_EQ(recorder->hits.size(), 2u);
    std::vector<std::string> touched{recorder->hits[0].gameObject().name(), recorder->hits[1].gameObject().name()};
    std::sort(touched.begin(), touched.end());
    EXPECT_EQ(touched, Lines({"Floor", "Wall"}));
    for (const ControllerColliderHit& hit : recorder->hits) {
        EXPECT_EQ(hit.controller, player);
        EXPECT_TRUE(ApproxEqual(hit.moveDirection, Vector3{1, -0.05f, 0}.Normalized()));
        EXPECT_EQ(hit.rigidbody(), nullptr);
        if (hit.gameObject().name() == "Wall") {
            EXPECT_TRUE(ApproxEqual(hit.normal, {-1, 0, 0}, 1e-3f));
            EXPECT_NEAR(hit.point.x, 1.5f, 1e-3f);
        } else {
            EXPECT_TRUE(ApproxEqual(hit.normal, {0, 1, 0}, 1e-3f));
        }
    }
    EXPECT_TRUE(off->hits.empty());
    EXPECT_TRUE(elsewhere->hits.empty());
}

// How the player shoves loose objects: an impulse along the move from the touch callback.
TEST_F(Controller, ShovesABodyFromTheCallback) {
    class Pusher : public Component, public IControllerHitListener {
    public:
        void OnControllerColliderHit(const ControllerColliderHit& hit) override {
            Rigidbody* body = hit.rigidbody();
            if (!body || body->isKinematic()) return;
            body->AddForce(Vector3{hit.moveDirection.x, 0, hit.moveDirection.z} * 1.1f, ForceMode::Impulse);
            ++pushes;
        }
        int pushes = 0;
    };
    auto* pusher = player->gameObject().AddComponent<Pusher>();
    Rigidbody* crate = BoxBody("Crate", {1.5f, 0.3f, 0}, {1, 0.6f, 1});  // low and wide: slides, does not tip
    crate->SetMass(5);
    Walk({}, 20);
    Walk({2, 0, 0}, 60);
    EXPECT_GT(pusher->pushes, 10);
    EXPECT_GT(crate->transform().position().x, 2.5f);
    EXPECT_GT(Feet().x, 1.5f);
}

TEST_F(Controller, TriggersAndItsOwnHierarchyDoNotBlockIt) {
    Box("Zone", {1.5f, 1, 0}, {1, 2, 4}, true);
    Box("Carried", {0.9f, 1, 0}, {0.5f, 0.5f, 0.5f})->transform().SetParent(&player->transform());
    Walk({}, 20);
    Walk({2, 0, 0}, 60);
    EXPECT_NEAR(Feet().x, 2, 0.05f);
}

// Switched off: it does not move, rays pass through it; switched on, rays from outside hit it
// and rays from inside (the player's own aim) do not.
TEST_F(Controller, SwitchedOffItNeitherMovesNorBlocks) {
    Walk({}, 20);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-5, 1, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider, player);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    ASSERT_FALSE(Physics::Raycast(Feet() + Vector3{0, 1.6f, 0}, {1, 0, 0}, hit));

    player->SetEnabled(false);
    Vector3 before = Feet();
    LogCapture log;
    EXPECT_EQ(player->Move({1, 0, 0}), CollisionFlags::None);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "CharacterController.Move called on inactive controller"));
    EXPECT_TRUE(ApproxEqual(Feet(), before));
    EXPECT_FALSE(Physics::Raycast({-5, 1, 0}, {1, 0, 0}, hit));
}

// Pushed into: something that moved into the capsule pushes it out on the next move.
TEST_F(Controller, RecoversFromBeingOverlapped) {
    Walk({}, 20);
    Box("Door", {0.6f, 1, 0}, {0.4f, 2, 2});  // closes 0.1 into the capsule, 0.18 into its skin
    Walk({}, 2);
    EXPECT_LT(Feet().x, 0.4f - player->radius() - player->skinWidth() + 0.01f);
    EXPECT_NEAR(Feet().y, player->skinWidth(), 0.01f);
}

}  // namespace
