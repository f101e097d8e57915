// Trigger enter, stay and exit: who hears them, when, and what happens when a party goes away inside.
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

// Stays: every step a pair is still inside, from the step after its enter to its exit, also
// when nothing moves; so a crate passing from one zone into the next touching one knows after
// the first zone's exit that it is still inside the second.
TEST_F(Triggers, StayComesEveryStepWhileInsideAndTellsAHandoverFromOneZoneToTheNext) {
    class StayLog : public Component {
    public:
        void OnTriggerEnter(Collider& other) override { lines.push_back("Enter " + other.gameObject().name()); }
        void OnTriggerStay(Collider& other) override { lines.push_back("Stay " + other.gameObject().name()); }
        void OnTriggerExit(Collider& other) override { lines.push_back("Exit " + other.gameObject().name()); }
        std::vector<std::string> Take() {
            std::vector<std::string> out;
            out.swap(lines);
            return out;
        }
        std::vector<std::string> lines;
    };
    BoxCollider* next = Box("Next", {2, 0, 0}, {2, 2, 2}, true);  // touches Zone's side at x = 1
    auto* stays = crate->gameObject().AddComponent<StayLog>();
    world.Step();
    EXPECT_TRUE(stays->Take().empty());

    MoveCrate({0, 0, 0});
    EXPECT_EQ(stays->Take(), Lines({"Enter Zone"}));
    world.Step();
    world.Step();  // resting inside: a stay each step
    EXPECT_EQ(stays->Take(), Lines({"Stay Zone", "Stay Zone"}));
    MoveCrate({1, 0, 0});  // across the seam: in both
    EXPECT_EQ(stays->Take(), Lines({"Enter Next", "Stay Zone"}));
    MoveCrate({2.2f, 0, 0});  // Zone left behind, still in Next
    EXPECT_EQ(stays->Take(), Lines({"Exit Zone", "Stay Next"}));
    MoveCrate({5, 0, 0});
    EXPECT_EQ(stays->Take(), Lines({"Exit Next"}));
    world.RunFor(0.2);
    EXPECT_TRUE(stays->Take().empty());
    EXPECT_TRUE(zoneLog->Take() == Lines({"Enter Crate", "Exit Crate"})) << "enter and exit as before";
    EXPECT_EQ(next->gameObject().GetComponent<StayLog>(), nullptr);
}

// A stay handler that switches off what it touches ends the pair cleanly, once.
TEST_F(Triggers, AStayHandlerMaySwitchTheOtherOff) {
    class Sweeper : public Component {
    public:
        void OnTriggerStay(Collider& other) override {
            ++stays;
            other.gameObject().SetActive(false);
        }
        int stays = 0;
    };
    auto* sweeper = zone->gameObject().AddComponent<Sweeper>();
    MoveCrate({0, 0, 0});
    EXPECT_EQ(zoneLog->Take(), Lines({"Enter Crate"}));
    world.Step();
    EXPECT_EQ(sweeper->stays, 1);
    EXPECT_EQ(zoneLog->Take(), Lines({"Exit Crate"}));
    world.RunFor(0.2);
    EXPECT_EQ(sweeper->stays, 1);
    EXPECT_TRUE(zoneLog->Take().empty());
}

}  // namespace
