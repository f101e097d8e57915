// Rigid bodies: gravity, resting contact, the kinematic and gravity switches, forces, freezes,
// moves, and removal at run time.
#include "tests/engine/physics/physics_fixture.h"

using namespace physics_test;

namespace {

class Bodies : public PhysicsTest {};

TEST_F(Bodies, FallUnderGravityAndRestOnTheFloor) {
    Floor();
    Rigidbody* crate = BoxBody("Crate", {0, 5, 0});
    world.RunFor(0.5);
    // Half a second of free fall: 1.23 m (a fixed-step integrator overshoots a little).
    EXPECT_NEAR(crate->transform().position().y, 5 - 0.5f * 9.81f * 0.25f, 0.06f);
    EXPECT_LT(crate->velocity().y, -4.5f);
    world.RunFor(3.0);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(crate->velocity().Magnitude(), 0, 0.05f);
    EXPECT_LT(Quaternion::Angle(crate->transform().rotation(), Quaternion::identity()), 0.5f) << "a flat landing does not tip it";
}

// More resting contacts than the collision pools hold at once: the rest come from the heap.
TEST_F(Bodies, ACrowdBeyondTheContactPoolsStillRests) {
    Floor();
    std::vector<Rigidbody*> crates;
    for (int x = 0; x < 20; ++x)
        for (int z = 0; z < 20; ++z)
            crates.push_back(BoxBody("Crate", {x * 1.5f - 15, 0.6f, z * 1.5f - 15}));
    world.RunFor(2.0);
    for (Rigidbody* crate : crates) {
        ASSERT_NEAR(crate->transform().position().y, 0.5f, 0.02f) << "every crate stands on the floor";
        ASSERT_NEAR(crate->velocity().Magnitude(), 0, 0.05f);
    }
}

TEST_F(Bodies, GravityAndKinematicSwitches) {
    Rigidbody* floating = BoxBody("Floating", {0, 5, 0});
    floating->SetUseGravity(false);
    Rigidbody* held = BoxBody("Held", {3, 5, 0});
    held->SetIsKinematic(true);
    held->AddForce({0, 1000, 0}, ForceMode::Impulse);  // ignored while kinematic
    world.RunFor(1.0);
    EXPECT_NEAR(floating->transform().position().y, 5, 1e-4f);
    EXPECT_NEAR(held->transform().position().y, 5, 1e-4f);

    // Thrown: kinematic off, gravity on, an impulse.
    held->SetIsKinematic(false);
    held->AddForce({0, 0, 3}, ForceMode::Impulse);
    world.RunFor(0.5);
    EXPECT_LT(held->transform().position().y, 4.0f);
    EXPECT_NEAR(held->transform().position().z, 1.5f, 0.05f);

    // Picked up again: kinematic with gravity off holds it where it is, at rest.
    held->SetIsKinematic(true);
    held->SetUseGravity(false);
    Vector3 at = held->transform().position();
    world.RunFor(0.5);
    EXPECT_TRUE(ApproxEqual(held->transform().position(), at, 1e-4f));
    EXPECT_NEAR(held->velocity().Magnitude(), 0, 1e-4f);

    floating->SetUseGravity(true);
    world.RunFor(0.5);
    EXPECT_LT(floating->transform().position().y, 4.0f);
}

struct ForceCase {
    ForceMode mode;
    Vector3 force;
    float speedBeforeStep;  // impulses act at once
    float speedAfterStep;
};
void PrintTo(const ForceCase& c, std::ostream* os) { *os << "mode " << static_cast<int>(c.mode); }

class ForceModes : public Bodies, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, ChangeVelocityByMode) {
    Rigidbody* crate = BoxBody("Crate", {0, 0, 0});
    crate->SetMass(2);
    crate->SetUseGravity(false);
    crate->AddForce(GetParam().force, GetParam().mode);
    EXPECT_NEAR(crate->velocity().x, GetParam().speedBeforeStep, 1e-4f);
    world.Step();
    EXPECT_NEAR(crate->velocity().x, GetParam().speedAfterStep, 1e-3f);
    world.Step();
    EXPECT_NEAR(crate->velocity().x, GetParam().speedAfterStep, 1e-3f) << "forces last one step";
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         ::testing::Values(ForceCase{ForceMode::Force, {120, 0, 0}, 0, 1},           // 120 N / 2 kg / 60
                                           ForceCase{ForceMode::Acceleration, {60, 0, 0}, 0, 1},     // 60 m/s2 / 60
                                           ForceCase{ForceMode::Impulse, {2, 0, 0}, 1, 1},           // 2 N s / 2 kg
                                           ForceCase{ForceMode::VelocityChange, {2, 0, 0}, 2, 2}));  // whatever the mass

TEST_F(Bodies, ConstraintsFreezeWorldAxes) {
    Rigidbody* slider = BoxBody("Slider", {0, 5, 0});
    slider->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    slider->AddForce({1, 1, 0}, ForceMode::VelocityChange);
    slider->AddTorque({0, 5, 0}, ForceMode::VelocityChange);
    world.RunFor(1.0);
    EXPECT_NEAR(slider->transform().position().y, 5, 1e-4f) << "neither gravity nor the push moves it up or down";
    EXPECT_NEAR(slider->transform().position().x, 1, 0.02f);
    EXPECT_NEAR(slider->angularVelocity().Magnitude(), 0, 1e-4f);
    EXPECT_LT(Quaternion::Angle(slider->transform().rotation(), Quaternion::identity()), 1e-3f);
}

// A kinematic body moved with MovePosition shoves a resting crate; one moved by its transform
// is teleported, and so is a dynamic body (keeping its speed).
TEST_F(Bodies, MovesAndTeleports) {
    Floor();
    Rigidbody* crate = BoxBody("Crate", {0, 0.5f, 0});
    Rigidbody* paddle = BoxBody("Paddle", {-2, 0.5f, 0});
    paddle->SetIsKinematic(true);
    world.RunFor(0.5);
    for (int i = 0; i < 60; ++i) {
        paddle->MovePosition(paddle->position() + Vector3{0.05f, 0, 0});
        world.Step();
    }
    EXPECT_NEAR(paddle->transform().position().x, 1, 1e-3f);
    EXPECT_GT(crate->transform().position().x, 1.9f) << "pushed ahead of the paddle";

    Rigidbody* ball = Sphere("Ball", {0, 10, 10})->gameObject().AddComponent<Rigidbody>();
    ball->SetUseGravity(false);
    ball->SetVelocity({0, 0, 1});
    world.Step();
    ball->transform().SetPosition({5, 10, 10});
    world.RunFor(1.0);
    EXPECT_NEAR(ball->transform().position().x, 5, 1e-4f);
    EXPECT_NEAR(ball->transform().position().z, 11, 0.05f);
}

// Colliders below a body's object are parts of that body: they fall with it, land on their own
// shapes and are what rays hit, reporting the body.
TEST_F(Bodies, ChildCollidersAreTheBodysShape) {
    Floor();
    GameObject* trolley = Object("Trolley", {0, 5, 0});
    Rigidbody* body = trolley->AddComponent<Rigidbody>();
    GameObject* basket = Object("Basket", {0, 6, 0}, &trolley->transform());
    basket->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
    world.RunFor(3.0);
    EXPECT_NEAR(basket->transform().position().y, 0.5f, 0.02f) << "the part rests on the floor";
    EXPECT_NEAR(trolley->transform().position().y, -0.5f, 0.02f) << "the body sits a metre below its part";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject(), basket);
    EXPECT_EQ(hit.rigidbody(), body);
    EXPECT_NEAR(hit.point.y, 1, 0.02f);

    // Moving the part inside the body reshapes it.
    basket->transform().SetLocalPosition({0, 2, 0});
    world.RunFor(2.0);
    EXPECT_NEAR(basket->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(trolley->transform().position().y, -1.5f, 0.02f);
}

// Placing a hologram destroys its rigid body: the collider stays, static, where it was.
TEST_F(Bodies, ADestroyedBodyLeavesItsCollidersBehind) {
    Floor();
    Rigidbody* shelf = BoxBody("Shelf", {0, 3, 0}, {2, 0.2f, 2});
    world.RunFor(0.3);
    world.Destroy(shelf);
    world.Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject()->name(), "Shelf");
    float top = hit.point.y;
    world.RunFor(1.0);
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, top, 1e-4f) << "no longer falls";
    EXPECT_EQ(hit.rigidbody(), nullptr);

    Rigidbody* crate = BoxBody("Crate", {0, 5, 0}, {0.5f, 0.5f, 0.5f});
    world.RunFor(2.0);
    EXPECT_NEAR(crate->transform().position().y, top + 0.25f, 0.02f) << "and bodies land on it";
}

}  // namespace
