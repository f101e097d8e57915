// Trigger enter and exit: who hears them, when, and what happens when a party goes away inside.
#include "tests/engine/physics/physics_fixture.h"

using namespace physics_test;

namespace {

class Triggers : public PhysicsTest {
protected:
    // A kinematic crate that can be moved in and out of `Zone` by its transform.
    void SetUp() override {
        zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
        zoneLog = zone->gameObject().AddComponent<TriggerLog>();
        crate = Box("Crate", {5, 0, 0});
        crateLog = crate->gameObject().AddComponent<TriggerLog>();
        crateBody = crate->gameObject().AddComponent<Rigidbody>();
        crateBody->SetIsKinematic(true);
        world.Step();
    }
    void MoveCrate(Vector3 p) {
        crate->transform().SetPosition(p);
        world.Step();
    }
    BoxCollider* zone = nullptr;
    TriggerLog* zoneLog = nullptr;
    BoxCollider* crate = nullptr;
    TriggerLog* crateLog = nullptr;
    Rigidbody* crateBody = nullptr;
};

TEST_F(Triggers, EnterAndExitReachBothPartiesOnce) {
    EXPECT_TRUE(zoneLog->Take().empty());
    MoveCrate({1.4f, 0, 0});  // overlaps by 0.1
    EXPECT_EQ(zoneLog->Take(), Lines({"Enter Crate"}));
    EXPECT_EQ(crateLog->Take(), Lines({"Enter Zone"}));
    MoveCrate({0, 0, 0});  // still inside: nothing new
    world.RunFor(0.5);
    EXPECT_TRUE(zoneLog->Take().empty());
    MoveCrate({1.6f, 0, 0});  // 0.1 apart
    EXPECT_EQ(zoneLog->Take(), Lines({"Exit Crate"}));
    EXPECT_EQ(crateLog->Take(), Lines({"Exit Zone"}));
}

// Disabled components still hear triggers (the handler decides); the object's rigid body
// higher up hears about its child colliders too.
TEST_F(Triggers, EveryComponentOfTheObjectAndItsBodyHears) {
    auto* second = zone->gameObject().AddComponent<TriggerLog>();
    second->SetEnabled(false);
    GameObject* cart = Object("Cart", {-5, 0, 0});
    auto* cartLog = cart->AddComponent<TriggerLog>();
    cart->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* wheel = Object("Wheel", {-5, 0, 0}, &cart->transform())->AddComponent<SphereCollider>();
    auto* wheelLog = wheel->gameObject().AddComponent<TriggerLog>();
    world.Step();

    cart->transform().SetPosition({0, 0, 0});
    world.Step();
    EXPECT_EQ(zoneLog->Take(), Lines({"Enter Wheel"}));
    EXPECT_EQ(second->Take(), Lines({"Enter Wheel"}));
    EXPECT_EQ(wheelLog->Take(), Lines({"Enter Zone"}));
    EXPECT_EQ(cartLog->Take(), Lines({"Enter Zone"}));
}

// Two static colliders never trigger each other; a body (kinematic or falling) or a character
// controller does.
TEST_F(Triggers, APairNeedsSomethingThatMovesUnderPhysics) {
    BoxCollider* shelf = Box("Shelf", {0, 5, 0});
    world.Step();
    shelf->transform().SetPosition({0, 0.5f, 0});  // a static collider moved into the zone
    world.RunFor(0.2);
    EXPECT_TRUE(zoneLog->Take().empty());

    Floor();
    Rigidbody* ball = Sphere("Ball", {0, 4, 3}, 0.25f)->gameObject().AddComponent<Rigidbody>();
    BoxCollider* bin = Box("Bin", {0, 0.5f, 3}, {1, 1, 1}, true);
    auto* binLog = bin->gameObject().AddComponent<TriggerLog>();
    world.RunFor(2.0);  // the ball falls into the bin and comes to rest on the floor inside it
    EXPECT_EQ(binLog->Take(), Lines({"Enter Ball"}));
    EXPECT_LT(ball->transform().position().y, 0.5f);

    auto* player = Object("Player", {0, 0.1f, 8})->AddComponent<CharacterController>();
    player->SetCenter({0, 1, 0});
    world.Step();
    player->transform().SetPosition({0, 0.1f, 0});
    world.Step();
    EXPECT_EQ(zoneLog->Take(), Lines({"Enter Player"}));
}

// Switched off inside: the other side hears the exit at once, and so does the collider's own
// object while it stays active. Destroyed or deactivated inside: only the other side hears.
TEST_F(Triggers, LeavingWhileInsideEndsThePair) {
    MoveCrate({0, 0, 0});
    zoneLog->Take();
    crateLog->Take();

    crate->SetEnabled(false);
    EXPECT_EQ(zoneLog->Take(), Lines({"Exit Crate"})) << "without waiting for a step";
    EXPECT_EQ(crateLog->Take(), Lines({"Exit Zone"}));
    world.Step();
    EXPECT_TRUE(zoneLog->Take().empty());
    crate->SetEnabled(true);
    world.Step();
    EXPECT_EQ(zoneLog->Take(), Lines({"Enter Crate"}));
    EXPECT_EQ(crateLog->Take(), Lines({"Enter Zone"}));

    crate->gameObject().SetActive(false);
    EXPECT_EQ(zoneLog->Take(), Lines({"Exit Crate"}));
    EXPECT_TRUE(crateLog->Take().empty());
    crate->gameObject().SetActive(true);
    world.Step();
    EXPECT_EQ(zoneLog->Take(), Lines({"Enter Crate"}));
    crateLog->Take();

    // The zone itself goes: the crate hears, the zone's object hears nothing more.
    std::vector<std::string> zoneHeard;
    zoneLog->echo = &zoneHeard;
    world.Destroy(&zone->gameObject());
    world.Step();
    EXPECT_EQ(crateLog->Take(), Lines({"Exit Zone"}));
    EXPECT_TRUE(zoneHeard.empty());
}

// A handler that switches off the collider it was told about: the pair ends cleanly, once.
TEST_F(Triggers, HandlersMaySwitchCollidersOff) {
    class Swallower : public Component {
    public:
        void OnTriggerEnter(Collider& other) override { other.gameObject().SetActive(false); }
    };
    zone->gameObject().AddComponent<Swallower>();
    MoveCrate({0, 0, 0});
    EXPECT_EQ(zoneLog->Take(), Lines({"Enter Crate", "Exit Crate"}));
    EXPECT_FALSE(crate->gameObject().activeSelf());
    world.RunFor(0.2);
    EXPECT_TRUE(zoneLog->Take().empty());
}

// Pairs also end when they stop counting: the trigger turned solid, or the body that made the
// pair count destroyed at run time (the placed hologram case).
TEST_F(Triggers, PairsEndWhenTheyNoLongerCount) {
    MoveCrate({0, 0, 0});
    zoneLog->Take();
    crateLog->Take();
    zone->SetIsTrigger(false);
    world.Step();
    EXPECT_EQ(zoneLog->Take(), Lines({"Exit Crate"}));
    EXPECT_EQ(crateLog->Take(), Lines({"Exit Zone"}));

    zone->SetIsTrigger(true);
    world.Step();
    EXPECT_EQ(zoneLog->Take(), Lines({"Enter Crate"}));
    world.Destroy(crateBody);
    world.Step();  // destroyed at the end of this frame
    world.Step();  // the next step sees two static colliders
    EXPECT_EQ(zoneLog->Take(), Lines({"Exit Crate"}));
    EXPECT_EQ(crateLog->Take(), Lines({"Enter Zone", "Exit Zone"}));
}

}  // namespace
