// The physics types as scene files name them, with their fields.
#include "tests/engine/physics/physics_fixture.h"

#include "engine/core/registry.h"

using namespace physics_test;

namespace {

// Exercises the by-name route a scene load takes: Make adds a component by its type name and sets
// JSON fields on it, then the tests check the result through ray casts, typed getters and
// GetField.
class Registered : public PhysicsTest {
protected:
    // Runs before each test, since Make can only look up types that are registered; registering
    // again in the same process must therefore be harmless.
    void SetUp() override { RegisterPhysicsTypes(); }
    // Sets fields the way a scene load does: before the component wakes.
    Component* Make(GameObject* go, const std::string& type, const Json& fields) {
        world.BeginBatch();
        Component* c = go->AddComponentByName(type);
        EXPECT_NE(c, nullptr) << type;
        for (auto& [name, value] : fields.items()) {
            std::string error;
            // A refused field is reported without stopping, so the remaining fields are still set
            // and the batch opened above is closed.
            EXPECT_TRUE(SetField(*c, name, value, error)) << type << "." << name << ": " << error;
        }
        world.EndBatch();
        return c;
    }
};

TEST_F(Registered, SceneFieldsShapeTheColliders) {
    Make(Object("Counter", {0, 0, 5}), "BoxCollider", {{"size", {4, 1, 2}}, {"center", {0, 0, 1}}});
    Make(Object("Zone", {0, 0, 0}), "SphereCollider", {{"radius", 0.25}, {"isTrigger", true}});
    auto* pole = static_cast<CapsuleCollider*>(
        Make(Object("Pole", {10, 0, 0}), "CapsuleCollider", {{"radius", 0.2}, {"height", 3}, {"direction", 2}}));
    auto* player = static_cast<CharacterController*>(Make(Object("Player", {-10, 0, 0}), "CharacterController",
                                                          {{"center", {0, 1, 0}}, {"radius", 0.3}, {"height", 1.8},
                                                           {"slopeLimit", 50}, {"stepOffset", 0.4},
                                                           {"skinWidth", 0.05}, {"minMoveDistance", 0}}));
    RaycastHit hit;
    // The ray starts at the centre of Zone, and triggers are ignored as well, so only Counter can
    // answer.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject()->name(), "Counter");
    EXPECT_NEAR(hit.distance, 5, 1e-4f);  // centre 1 ahead, 2 deep
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_TRUE(hit.collider->isTrigger());
    // The trigger sphere's top is at y = 0.25, so 5 - 0.25 = 4.75.
    EXPECT_NEAR(hit.distance, 4.75f, 1e-4f);
    EXPECT_EQ(pole->direction(), 2);
    ASSERT_TRUE(Physics::Raycast({10, 0, 5}, {0, 0, -1}, hit));
    // Direction 2 lays the capsule along z, with its tip at half the height: 5 - 1.5 = 3.5. Left
    // upright, its side would be hit at 5 - 0.2 = 4.8.
    EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);
    EXPECT_NEAR(player->stepOffset(), 0.4f, 1e-6f);
    EXPECT_NEAR(player->skinWidth(), 0.05f, 1e-6f);
    EXPECT_NEAR(player->slopeLimit(), 50, 1e-6f);
    EXPECT_EQ(GetField(*player, "isTrigger"), std::nullopt) << "a controller is never a trigger";
}

TEST_F(Registered, RigidbodyFieldsAndConstraintNames) {
    auto* body = static_cast<Rigidbody*>(Make(Object("Box", {0, 5, 0}), "Rigidbody",
                                              {{"mass", 3}, {"drag", 0.5}, {"useGravity", false},
                                               {"isKinematic", true}, {"constraints", {"FreezePositionY", "FreezeRotation"}}}));
    EXPECT_NEAR(body->mass(), 3, 1e-6f);
    EXPECT_FALSE(body->useGravity());
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    // Reading back gives names in a fixed order, not the order they were set in, and the three
    // rotation axes come back as one name.
    EXPECT_EQ(*GetField(*body, "constraints"), Json({"FreezeRotation", "FreezePositionY"}));

    std::string error;
    // A single name works without a list, and each set replaces the earlier constraints instead of
    // adding to them.
    EXPECT_TRUE(SetField(*body, "constraints", "FreezeAll", error));
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezeAll);
    // A number is taken as the raw flag value.
    EXPECT_TRUE(SetField(*body, "constraints", 2, error));
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezePositionX);
    EXPECT_FALSE(SetField(*body, "constraints", "FreezeEverything", error));
    EXPECT_EQ(error, "unknown constraint \"FreezeEverything\"");
    // A boolean is refused, not read as the number 1.
    EXPECT_FALSE(SetField(*body, "constraints", true, error));
}

}  // namespace
