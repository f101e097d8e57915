// Ray casts, overlap spheres and how they see the scene as it is right now.
#include "tests/engine/physics/physics_fixture.h"

#include "engine/core/layers.h"

using namespace physics_test;

namespace {

struct ShapeCase {
    const char* what;
    Vector3 origin, direction;
    float distance;
    Vector3 point, normal;
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.what; }

class ShapeHits : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

// Every shape at the origin, hit from outside: distance, point and normal.
TEST_P(ShapeHits, NearestEntryPointAndNormal) {
    const ShapeCase& c = GetParam();
    std::string what = c.what;
    if (what.starts_with("box")) {
        BoxCollider* b = Box("Shape", {0, 0, 0}, {2, 1, 4});
        if (what == "box turned") b->transform().SetEulerAngles({0, 90, 0});   // now 4 wide in x, 2 deep in z
        if (what == "box scaled") b->transform().SetLocalScale({1, 3, 1});      // 3 high
    } else if (what.starts_with("sphere")) {
        SphereCollider* s = Sphere("Shape", {0, 0, 0}, 1);
        if (what == "sphere scaled") s->transform().SetLocalScale({0.5f, 2, 0.5f});  // largest axis wins
        if (what == "sphere centred") s->SetCenter({0, 1, 0});
    } else {
        auto* cap = Object("Shape", {0, 0, 0})->AddComponent<CapsuleCollider>();
        cap->SetRadius(0.5f);
        cap->SetHeight(3);  // sphere centres at y = +-1
        if (what == "capsule along x") cap->SetDirection(0);
        if (what == "capsule too short") cap->SetHeight(0.4f);  // a sphere of radius 0.5
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(c.origin, c.direction, hit)) << what;
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << what;
    EXPECT_TRUE(ApproxEqual(hit.point, c.point, 1e-4f)) << what;
    EXPECT_TRUE(ApproxEqual(hit.normal, c.normal, 1e-4f)) << what;
    EXPECT_EQ(hit.gameObject()->name(), "Shape");
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeHits,
    ::testing::Values(ShapeCase{"box", {0, 0, -10}, {0, 0, 1}, 8, {0, 0, -2}, {0, 0, -1}},
                      ShapeCase{"box", {5, 0.2f, 1}, {-1, 0, 0}, 4, {1, 0.2f, 1}, {1, 0, 0}},
                      ShapeCase{"box", {0, 10, 0}, {0, -1, 0}, 9.5f, {0, 0.5f, 0}, {0, 1, 0}},
                      ShapeCase{"box turned", {-10, 0, 0}, {1, 0, 0}, 8, {-2, 0, 0}, {-1, 0, 0}},
                      ShapeCase{"box turned", {0, 0, 10}, {0, 0, -1}, 9, {0, 0, 1}, {0, 0, 1}},
                      ShapeCase{"box scaled", {0, 10, 0}, {0, -1, 0}, 8.5f, {0, 1.5f, 0}, {0, 1, 0}},
                      ShapeCase{"sphere", {0, 0, -5}, {0, 0, 1}, 4, {0, 0, -1}, {0, 0, -1}},
                      ShapeCase{"sphere scaled", {5, 0, 0}, {-1, 0, 0}, 3, {2, 0, 0}, {1, 0, 0}},
                      ShapeCase{"sphere centred", {0, 10, 0}, {0, -1, 0}, 8, {0, 2, 0}, {0, 1, 0}},
                      ShapeCase{"capsule", {0, 10, 0}, {0, -1, 0}, 8.5f, {0, 1.5f, 0}, {0, 1, 0}},
                      ShapeCase{"capsule", {-5, 0.7f, 0}, {1, 0, 0}, 4.5f, {-0.5f, 0.7f, 0}, {-1, 0, 0}},
                      ShapeCase{"capsule along x", {10, 0, 0}, {-1, 0, 0}, 8.5f, {1.5f, 0, 0}, {1, 0, 0}},
                      ShapeCase{"capsule too short", {0, 5, 0}, {0, -1, 0}, 4.5f, {0, 0.5f, 0}, {0, 1, 0}}));

class Queries : public PhysicsTest {};

// A layer is not a mask: a query refuses a layer (or a bare number) where its mask goes, and a
// mask of one layer is spelled out with LayerMask::Of.
template <class M>
concept TakenAsRaycastMask = requires(const Ray& ray, RaycastHit& hit, M mask) {
    Physics::Raycast(ray, hit, 1.0f, mask);
};
static_assert(TakenAsRaycastMask<LayerMask>);
static_assert(!TakenAsRaycastMask<Layer>);
static_assert(!TakenAsRaycastMask<int>);
static_assert(!std::is_convertible_v<Layer, LayerMask> && !std::is_convertible_v<LayerMask, int>);
static_assert(!std::is_convertible_v<Layer, int> && !std::is_convertible_v<int, Layer>);
static_assert(LayerMask::Of(Layer(4)).value == 16 && LayerMask::Of(Layer(-1)) == LayerMask::Nothing());

// Layer masks and trigger filtering: the nearest hit looks through what is filtered out, and
// the list of all hits holds exactly the colliders that pass, nearest first.
TEST_F(Queries, MasksAndTriggersAreLookedThrough) {
    Layer hologram = LayerMask::NameToLayer("Hologram");
    Layer served = LayerMask::NameToLayer("ServedNPC");
    Box("Near", {0, 0, 2})->gameObject().SetLayer(hologram);
    Box("Zone", {0, 0, 4}, {1, 1, 1}, true);
    Box("Middle", {0, 0, 6})->gameObject().SetLayer(served);
    Box("Far", {0, 0, 8});
    Box("Beside", {3, 0, 5});  // off the ray

    auto names = [](const std::vector<RaycastHit>& hits) {
        std::vector<std::string> n;
        for (auto& h : hits) n.push_back(h.gameObject()->name());
        return n;
    };
    Ray ray({0, 0, 0}, {0, 0, 1});
    LayerMask defaultOnly = LayerMask::GetMask({"Default"});
    LayerMask notHologram = ~LayerMask::Of(hologram);
    RaycastHit hit;

    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.gameObject()->name(), "Near");
    ASSERT_TRUE(Physics::Raycast(ray, hit, Physics::Infinity, notHologram));
    EXPECT_EQ(hit.gameObject()->name(), "Zone");  // triggers are hit unless asked otherwise
    ASSERT_TRUE(Physics::Raycast(ray, hit, Physics::Infinity, notHologram, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject()->name(), "Middle");
    ASSERT_TRUE(Physics::Raycast(ray, hit, Physics::Infinity, defaultOnly, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject()->name(), "Far");
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast(ray, hit, Physics::Infinity, LayerMask::Of(LayerMask::NameToLayer("Water"))));

    EXPECT_EQ(names(Physics::RaycastAll(ray)), Lines({"Near", "Zone", "Middle", "Far"}));
    EXPECT_EQ(names(Physics::RaycastAll(ray, Physics::Infinity, notHologram, QueryTriggerInteraction::Ignore)),
              Lines({"Middle", "Far"}));
    EXPECT_EQ(names(Physics::RaycastAll(ray, Physics::Infinity, LayerMask::GetMask({"ServedNPC", "Hologram"}))),
              Lines({"Near", "Middle"}));

    // The global switch decides for queries that leave it to the global setting.
    Physics::SetQueriesHitTriggers(false);
    EXPECT_EQ(names(Physics::RaycastAll(ray, Physics::Infinity, defaultOnly)), Lines({"Far"}));
    EXPECT_EQ(names(Physics::RaycastAll(ray, Physics::Infinity, defaultOnly, QueryTriggerInteraction::Collide)),
              Lines({"Zone", "Far"}));
    Physics::SetQueriesHitTriggers(true);
}

TEST_F(Queries, DistanceLimitsAndDegenerateRays) {
    Box("Wall", {0, 0, 5});  // front face at z = 4.5
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 4.49f));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 4.51f));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 10}, hit, 4.51f)) << "the direction's length does not matter";
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 4.49f).empty());
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit)) << "no direction, no hit";
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, -1.0f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit)) << "behind the origin";
}

// The aim ray starts inside the player's own capsule: a collider the ray starts in is not hit,
// and what is behind it still is.
TEST_F(Queries, RayStartingInsideAColliderIgnoresIt) {
    Sphere("Around", {0, 0, 0}, 2);
    Box("Inside", {0, 0, 0.5f}, {3, 3, 3});
    Box("Ahead", {0, 0, 10});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject()->name(), "Ahead");
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}).size(), 1u);
}

// Queries see what happened this frame, with no step in between: moves, layer changes,
// switching off, new colliders, destroyed ones.
TEST_F(Queries, SeeTheSceneAsItIsNow) {
    BoxCollider* door = Box("Door", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));

    door->transform().SetPosition({0, 0, 3});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);

    door->SetSize({1, 1, 3});  // shape fields too
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);

    GameObject* frame = Object("Frame", {0, 0, 0});
    door->transform().SetParent(&frame->transform());
    frame->transform().SetPosition({0, 0, 10});  // a parent's move carries the collider along
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 11.5f, 1e-4f);

    door->gameObject().SetLayer(LayerMask::NameToLayer("Ignore Raycast"));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit)) << "the default mask leaves out Ignore Raycast";
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, Physics::Infinity, Physics::AllLayers));
    door->gameObject().SetLayer(Layer(0));

    door->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    door->SetEnabled(true);
    frame->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    frame->SetActive(true);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));

    world.Destroy(frame);
    world.Step();
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    Box("New", {0, 0, 2});
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
}

// Static colliders cost nothing while nothing moves, and one that moves costs one update.
TEST_F(Queries, StaticCollidersAreNotResyncedWhenNothingMoved) {
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < 200; ++i) boxes.push_back(Box("Crate", {static_cast<float>(i % 20) * 2, 0, static_cast<float>(i / 20) * 2}));
    RaycastHit hit;
    Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit);
    world.RunFor(1.0);
    PhysicsWorld::Stats before = Physics().stats();
    for (int i = 0; i < 50; ++i) {
        world.Step();
        Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit);
        Physics::OverlapSphere({3, 0, 3}, 2);
    }
    EXPECT_EQ(Physics().stats().scans, before.scans);
    EXPECT_EQ(Physics().stats().poseUpdates, before.poseUpdates);

    boxes[7]->transform().Translate({0, 1, 0});
    Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit);
    EXPECT_EQ(Physics().stats().poseUpdates, before.poseUpdates + 1);
}

// Standing colliders are gathered into a tree for the nearest-hit cast; whatever happens to one
// of them afterwards (moved, switched off, destroyed), rays see it as it is, and colliders that
// settle again rejoin the tree.
TEST_F(Queries, NearestHitFollowsCollidersInAndOutOfTheRayTree) {
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < 100; ++i) boxes.push_back(Box("Box" + std::to_string(i), {static_cast<float>(i % 10) * 3, 0, static_cast<float>(i / 10) * 3}));
    auto above = [](Vector3 p) { return Vector3{p.x, 10, p.z}; };
    auto hitAt = [&](Vector3 p) -> std::string {
        RaycastHit hit;
        return Physics::Raycast(above(p), {0, -1, 0}, hit) ? hit.gameObject()->name() : "";
    };
    EXPECT_EQ(hitAt({3, 0, 0}), "Box1");
    EXPECT_EQ(Physics().stats().treeColliders, 100);

    boxes[1]->transform().SetPosition({1.5f, 0, 0});  // between two places
    EXPECT_EQ(hitAt({3, 0, 0}), "");
    EXPECT_EQ(hitAt({1.5f, 0, 0}), "Box1");
    boxes[2]->SetEnabled(false);
    EXPECT_EQ(hitAt({6, 0, 0}), "");
    boxes[2]->SetEnabled(true);
    EXPECT_EQ(hitAt({6, 0, 0}), "Box2");
    boxes[3]->gameObject().SetLayer(LayerMask::NameToLayer("Ignore Raycast"));
    EXPECT_EQ(hitAt({9, 0, 0}), "");
    world.Destroy(&boxes[4]->gameObject());
    world.Step();
    EXPECT_EQ(hitAt({12, 0, 0}), "");
    EXPECT_EQ(hitAt({15, 0, 0}), "Box5");

    // Forty of them move once, then stand still for a second: they go back into the tree.
    long long rebuilds = Physics().stats().treeRebuilds;
    for (int i = 50; i < 90; ++i) boxes[static_cast<size_t>(i)]->transform().Translate({0, 0, 1});
    EXPECT_EQ(hitAt({0, 0, 16}), "Box50");
    EXPECT_GE(Physics().stats().looseColliders, 40);
    world.RunFor(1.5);
    EXPECT_EQ(hitAt({0, 0, 16}), "Box50");
    EXPECT_EQ(hitAt({0, 0, 15}), "");
    EXPECT_GT(Physics().stats().treeRebuilds, rebuilds);
    EXPECT_LT(Physics().stats().looseColliders, 40);
}

TEST_F(Queries, OverlapSphereFindsEveryTouchingCollider) {
    Layer hologram = LayerMask::NameToLayer("Hologram");
    Box("DoorLeft", {-2, 0, 0});                       // face at x = -1.5
    Box("DoorRight", {2, 0, 0})->gameObject().SetLayer(hologram);
    Sphere("Lamp", {0, 3, 0}, 0.5f);                   // surface 2.5 from the centre
    Box("Zone", {0, -2.5f, 0}, {1, 1, 1}, true);       // top face 2 below
    Box("FarAway", {10, 0, 0});
    auto* pole = Object("Pole", {0, 0, 2.6f})->AddComponent<CapsuleCollider>();  // surface at 2.1 along z
    pole->SetRadius(0.5f);

    auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> n;
        for (Collider* c : found) n.push_back(c->gameObject().name());
        return n;
    };
    // In the order the colliders were made.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.6f)), Lines({"DoorLeft", "DoorRight", "Lamp", "Zone", "Pole"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.2f)), Lines({"DoorLeft", "DoorRight", "Zone", "Pole"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1.4f)), Lines({}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.6f, LayerMask::Of(hologram))), Lines({"DoorRight"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.6f, Physics::AllLayers, QueryTriggerInteraction::Ignore)),
              Lines({"DoorLeft", "DoorRight", "Lamp", "Pole"}));
    EXPECT_EQ(names(Physics::OverlapSphere({10, 0, 0}, 0)), Lines({"FarAway"})) << "a point inside counts";

    // The ground check: is anything solid under the feet?
    EXPECT_TRUE(Physics::CheckSphere({0, -1.9f, 0}, 0.2f));
    EXPECT_FALSE(Physics::CheckSphere({0, -1.9f, 0}, 0.2f, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
    EXPECT_FALSE(Physics::CheckSphere({0, 10, 0}, 1));
}

// A collider on its own, whatever the physics world thinks of it.
TEST_F(Queries, ColliderRaycastTestsOnlyThatCollider) {
    BoxCollider* box = Box("Box", {0, 0, 5});
    Box("InFront", {0, 0, 2});
    RaycastHit hit;
    ASSERT_TRUE(box->Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, 100));
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_FALSE(box->Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, 4));
}

}  // namespace
