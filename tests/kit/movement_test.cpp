// The player's body: walking speed whatever the stick's deflection, stopping when the input
// stops, sprinting on stamina (and what blocks the sprint speed), the jump on release with its
// cooldown, turning with the camera, freezing, and shoving loose bodies.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input_system.h"
#include "engine/physics/rigidbody.h"
#include "kit_world.h"
#include "tests/support/player_rig.h"

using Corvale::Hand_Type;

namespace kittest {
namespace {

// Walks, sprints, jumps and turns a test player on a flat floor and checks the resulting speeds,
// positions, stamina and sounds. Tests override the stick axes or queue key events, run the world
// for some frames, then read the controller's velocity, the body's position or the movement
// script's fields. `Build` has to come first, since it lets the player land before anything is
// measured. Axis overrides and held keys last until they are changed, so tests with several cases
// release them before the next one.
class MovementTest : public KitWorld {
protected:
    void Build() {
        testsupport::BuildFloor(w);
        engine::GameObject* soundsObject = w.CreateGameObject("Sounds");
        soundsObject->SetActive(false);
        soundsObject->AddComponent<engine::AudioSource>()->playOnAwake = false;
        sounds = soundsObject->AddComponent<Corvale::AudioManager>();
        sounds->Audio_Jump = Clip("jump");
        sounds->Audio_Breathing = Clip("breathing", 1.0f);
        soundsObject->SetActive(true);
        rig = testsupport::BuildPlayerRig(w);
        w.RunFor(0.5);  // starts, falls the skin width and stands
        ASSERT_TRUE(rig.movement->Grounded);
    }
    engine::InputSystem& input() { return engine::InputSystem::Of(w); }
    void Stick(float x, float y) {
        input().SetAxisOverride("Horizontal", x);
        input().SetAxisOverride("Vertical", y);
    }
    // Leaves out the vertical part, because the body keeps a downward velocity even while it
    // stands on the ground.
    float HorizontalSpeed() const {
        engine::Vector3 v = rig.controller->velocity();
        return std::sqrt(v.x * v.x + v.z * v.z);
    }
    engine::Vector3 Feet() const { return rig.body->transform().position(); }

    Corvale::AudioManager* sounds = nullptr;
    testsupport::PlayerRig rig;
};

// The direction comes from the stick but the speed does not. Scaling by deflection would give 2
// for half forward, 0.8 for the touch right and about 5.7 for the diagonal instead of 4.
TEST_F(MovementTest, WalksAtMoveSpeedWhateverTheDeflectionAndStopsWhenTheInputStops) {
    Build();
    struct Case {
        const char* what;
        float x, y;
    } cases[] = {{"full forward", 0, 1}, {"half forward", 0, 0.5f}, {"diagonal", 1, 1}, {"a touch right", 0.2f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stick(c.x, c.y);
        w.RunFor(1.0);
        EXPECT_NEAR(HorizontalSpeed(), 4.0f, 0.05f);
        EXPECT_TRUE(rig.handBob->isPlaying());
        Stick(0, 0);
        w.Step();
        EXPECT_EQ(HorizontalSpeed(), 0.0f) << "no drift once the stick is let go";
        EXPECT_FALSE(rig.handBob->isPlaying());
    }
    EXPECT_GT(sound->PlayCount("footstep"), 4);

    // The keyboard's axis eases back to 0 over a third of a second; the body does not wait.
    input().QueueKeyDown(engine::KeyCode::W);
    w.RunFor(0.5);
    const engine::Vector3 before = Feet();
    input().QueueKeyUp(engine::KeyCode::W);
    // Two frames are only a tenth of the time the axis needs to ease back, so the smoothed value
    // is still high while the body has already stopped.
    w.Step();
    w.Step();
    EXPECT_NEAR((Feet() - before).Magnitude(), 0.0f, 1e-4f);
    EXPECT_GT(engine::Input::GetAxis("Vertical"), 0.5f) << "the smoothed axis is still up";
}

// Holding sprint raises `_speed` and costs stamina without any stick input, so the first step
// needs no acceleration from walking speed.
TEST_F(MovementTest, SprintDrainsStaminaEvenStandingStillAndTheFirstStepStartsAtSprintSpeed) {
    Build();
    const float stamina = rig.player->Stamina;
    input().QueueKeyDown(engine::KeyCode::LeftShift);
    const engine::Vector3 start = Feet();
    w.RunFor(1.0);
    EXPECT_NEAR((Feet() - start).Magnitude(), 0.0f, 1e-4f) << "no input, no motion";
    EXPECT_GT(rig.movement->_speed, 5.9f);
    EXPECT_TRUE(rig.movement->isRunning);
    // The accepted range of 7 to 10 allows for the timer being checked once a frame: at 60 frames
    // a second, one drain every six frames gives 10 in a second, one every seven gives 8.
    EXPECT_NEAR(stamina - rig.player->Stamina, 8.5f, 1.5f) << "1 every 0.1 s, checked per frame";
    EXPECT_EQ(rig.player->Stamina, std::floor(rig.player->Stamina)) << "no refill while sprint is held";

    Stick(0, 1);
    w.Step();
    EXPECT_GT(HorizontalSpeed(), 5.9f);
    w.RunFor(0.5);
    EXPECT_GE(rig.movement->WalkSoundPeriod, 0.25f);
    EXPECT_LE(rig.movement->WalkSoundPeriod, 0.5f) << "the running footstep period";

    input().QueueKeyUp(engine::KeyCode::LeftShift);
    w.Step();
    EXPECT_FALSE(rig.movement->isRunning);
    // Gives the speed time to fall back to walking before it is measured. Roughly 13 stamina was
    // spent and about 4 returns in this second, so the 8 expected over the next two still fit
    // below the starting value.
    w.RunFor(1.0);
    EXPECT_NEAR(HorizontalSpeed(), 4.0f, 0.05f);
    const float drained = rig.player->Stamina;
    w.RunFor(2.0);
    EXPECT_NEAR(rig.player->Stamina - drained, 8.0f, 1.0f) << "back by 1 every 0.25 s";
}

// Each row after the first changes one condition. The limit is strict, so a stamina of exactly 4
// does not sprint, and it is the only row that breathes. A tool or a box holds the speed at 4, yet
// `isRunning` stays true and stamina is still spent.
TEST_F(MovementTest, SprintSpeedNeedsStaminaAboveFourEmptyHandsAndNoBox) {
    Build();
    struct Case {
        const char* what;
        float stamina;
        Hand_Type hand;
        bool box;
        float speed;
        bool running, drains, breathes;
    } cases[] = {
        {"free hands", 100, Hand_Type::Free, false, 6, true, true, false},
        {"stamina exactly 4", 4, Hand_Type::Free, false, 4, false, false, true},
        {"a tool in hand", 100, Hand_Type::Repair, false, 4, true, true, false},
        {"carrying a box", 100, Hand_Type::Free, true, 4, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig.player->Stamina = c.stamina;
        rig.player->isHoldingBox = c.box;
        rig.hands->Switch_Hand(c.hand);
        // Counted as a difference because the total runs on across cases. The clip lasts one
        // second, as long as the run below, so the busy source allows a single start.
        const int breaths = sound->PlayCount("breathing");
        Stick(0, 1);
        input().QueueKeyDown(engine::KeyCode::LeftShift);
        w.RunFor(1.0);
        EXPECT_NEAR(HorizontalSpeed(), c.speed, 0.05f);
        EXPECT_EQ(rig.movement->isRunning, c.running);
        EXPECT_EQ(rig.player->Stamina < c.stamina, c.drains);
        EXPECT_EQ(sound->PlayCount("breathing") - breaths, c.breathes ? 1 : 0)
            << "breathing starts only while the shared source is idle";
        // Sprint and stick are released and a second passes, so that neither the raised speed nor
        // a playing breath carries over into the next case.
        input().QueueKeyUp(engine::KeyCode::LeftShift);
        Stick(0, 0);
        w.RunFor(1.0);
    }
}

TEST_F(MovementTest, JumpStartsOnReleaseAndTheNextWaitsASecondEvenInMidAir) {
    Build();
    // Standing still, the velocity is held at -2 and one frame of gravity, 15 / 60, is added,
    // which gives -2.25.
    EXPECT_NEAR(rig.movement->_verticalVelocity, -2.0f - 15.0f / 60.0f, 1e-4f) << "pressed to the ground";

    input().QueueKeyDown(engine::KeyCode::Space);
    w.StepFrames(5);
    EXPECT_LT(rig.movement->_verticalVelocity, 0.0f) << "pressing does not jump";
    input().QueueKeyUp(engine::KeyCode::Space);
    w.Step();
    // The jump sets 6 and the same frame takes off 0.25 of gravity, leaving 5.75.
    EXPECT_NEAR(rig.movement->_verticalVelocity, 6.0f - 15.0f / 60.0f, 1e-4f);
    EXPECT_EQ(sound->PlayCount("jump"), 1);
    EXPECT_FALSE(rig.movement->canJump);
    w.RunFor(0.3);
    EXPECT_GT(Feet().y, 0.8f);

    // A high jump keeps the body in the air past the cooldown.
    w.RunFor(1.0);
    ASSERT_TRUE(rig.movement->canJump);
    rig.movement->JumpHeight = 5;
    rig.movement->Jump();
    // The launch speed is the square root of twice gravity times height: 2 * 15 * 5 = 150, so
    // about 12.25. That keeps the body up for some 1.6 seconds, long enough to try two more jumps
    // in the air.
    const float launch = std::sqrt(5.0f * 30.0f);
    w.RunFor(0.5);
    ASSERT_GT(Feet().y, 1.0f);
    rig.movement->Jump();
    // After half a second gravity has taken about 7.5 off the launch speed. An accepted jump would
    // have set it back to the full value, well above this bound.
    EXPECT_LT(rig.movement->_verticalVelocity, launch - 5) << "still cooling down";
    w.RunFor(0.55);
    ASSERT_GT(Feet().y, 1.0f);
    ASSERT_FALSE(rig.movement->Grounded);
    rig.movement->Jump();
    // Read straight after the call with no frame in between, so no gravity has been subtracted
    // yet.
    EXPECT_FLOAT_EQ(rig.movement->_verticalVelocity, launch) << "a mid-air jump once the second is up";
}

TEST_F(MovementTest, BodyFacesTheCameraYawAndTheCameraKeepsItsOwnTurn) {
    Build();
    input().SetAxisOverride("Mouse X", 0.05f);
    input().SetAxisOverride("Mouse Y", 0.02f);
    for (int i = 0; i < 20; ++i) {
        w.Step();
        // `DeltaAngle` compares across the 0/360 seam, where 359.99 and 0.01 are nearly the same
        // heading.
        EXPECT_NEAR(std::fabs(engine::Mathf::DeltaAngle(rig.body->transform().eulerAngles().y,
                                                        rig.cameraObject->transform().eulerAngles().y)),
                    0.0f, 1e-2f);
        EXPECT_TRUE(engine::ApproxEqual(rig.cameraObject->transform().rotation(), rig.look->smoothRotation, 1e-3f))
            << "turning the body does not turn the camera a second time";
    }
    EXPECT_NEAR(rig.body->transform().eulerAngles().x, 0.0f, 1e-3f) << "the body never pitches";

    // Walking forward goes where the camera looks.
    input().ClearAxisOverrides();
    // Lets the smoothed view come to rest, so the camera's direction no longer changes during the
    // walk.
    w.RunFor(1.0);
    const engine::Vector3 start = Feet();
    Stick(0, 1);
    w.RunFor(1.0);
    engine::Vector3 moved = Feet() - start;
    engine::Vector3 look = rig.cameraObject->transform().forward();
    // Height is dropped and both vectors are normalized: the camera is pitched up by now, and only
    // its heading should match the path.
    EXPECT_GT(engine::Vector3::Dot(engine::Vector3{moved.x, 0, moved.z}.Normalized(),
                                   engine::Vector3{look.x, 0, look.z}.Normalized()),
              0.999f);
}

TEST_F(MovementTest, SwitchedOffItFreezesAndDailyStartSwitchesMovementAndLookOn) {
    Build();
    rig.movement->SetEnabled(false);
    rig.look->SetEnabled(false);
    // The stick stays pushed for the rest of the test, so once `DailyStart` enables the scripts
    // the body moves without any new input.
    Stick(0, 1);
    input().SetAxisOverride("Mouse X", 0.1f);
    const engine::Vector3 start = Feet();
    const engine::Quaternion view = rig.cameraObject->transform().rotation();
    w.RunFor(0.5);
    EXPECT_NEAR((Feet() - start).Magnitude(), 0.0f, 1e-4f);
    EXPECT_TRUE(engine::ApproxEqual(rig.cameraObject->transform().rotation(), view));

    // At 250 degrees a unit this is half a degree a frame, about 15 degrees over the half second.
    input().SetAxisOverride("Mouse X", 0.002f);  // a slow turn, so the walk stays near straight
    engine::GameObject* manager = w.CreateGameObject("GameManager");
    manager->AddComponent<Corvale::AdvancedGameManager>()->DailyStart();
    EXPECT_TRUE(rig.movement->enabled());
    EXPECT_TRUE(rig.look->enabled());
    w.RunFor(0.5);
    EXPECT_GT((Feet() - start).Magnitude(), 0.5f);
    EXPECT_FALSE(engine::ApproxEqual(rig.cameraObject->transform().rotation(), view));
}

// Each row after the first breaks one condition for pushing: the switch, a body that is not
// kinematic, or the layer. A shove counts when the crate moves forward faster than 0.5 in at least
// one frame.
TEST_F(MovementTest, WalkingShovesLooseBodiesOnThePushLayersOnly) {
    struct Case {
        const char* what;
        bool canPush, kinematic, onPushLayer;
        bool shoved;
    } cases[] = {
        {"loose body", true, false, true, true},
        {"pushing off", false, false, true, false},
        {"kinematic body", true, true, true, false},
        {"other layer", true, false, false, false},
    };
    Build();
    float z = -12;  // a fresh stretch of floor for each case
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameObject* crate = w.CreateGameObject(std::string("Crate ") + c.what);
        crate->SetActive(false);
        // Half the crate's height above the floor, so it rests there and does not fall when
        // activated.
        crate->transform().SetPosition({0, 0.3f, z + 1.0f});
        crate->AddComponent<engine::BoxCollider>()->SetSize({0.6f, 0.6f, 0.6f});
        auto* body = crate->AddComponent<engine::Rigidbody>();
        body->SetIsKinematic(c.kinematic);
        if (!c.onPushLayer) crate->SetLayer(engine::LayerMask::NameToLayer("Cargo"));
        crate->SetActive(true);
        rig.push->canPush = c.canPush;
        // The player starts 2 units behind the crate's centre. The 45 frames at speed 4 cover up
        // to 3 units, enough to reach it but not the next stretch, 6 units on.
        rig.body->transform().SetPosition({0, 0, z - 1.0f});
        int hits = 0;
        Stick(0, 1);
        for (int i = 0; i < 45; ++i) {
            w.Step();
            if (!body->isKinematic() && body->velocity().z > 0.5f) ++hits;
        }
        Stick(0, 0);
        EXPECT_EQ(hits > 0, c.shoved);
        crate->SetActive(false);
        z += 6;
    }

    // Standing and walking on top of a loose body does not shove it.
    engine::GameObject* deck = w.CreateGameObject("Deck");
    deck->SetActive(false);
    // The deck is 0.4 thick and centred at 0.2, so its top is at 0.4. The player is placed at 0.6
    // and drops onto it.
    deck->transform().SetPosition({0, 0.2f, z});
    deck->AddComponent<engine::BoxCollider>()->SetSize({3, 0.4f, 3});
    auto* deckBody = deck->AddComponent<engine::Rigidbody>();
    deck->SetActive(true);
    rig.push->canPush = true;
    rig.body->transform().SetPosition({0, 0.6f, z - 0.5f});
    Stick(0, 0.5f);
    // Twenty frames at speed 4 cover at most 1.33 units, from 0.5 behind the centre to about 0.83
    // past it, still short of the edge at 1.5.
    for (int i = 0; i < 20; ++i) {
        w.Step();
        EXPECT_LT(std::fabs(deckBody->velocity().z), 0.2f) << "frame " << i;
    }
    // Above 0.3 means on the deck's top at 0.4; after slipping off, the feet would be near the
    // floor at 0 and the loop would have proved nothing.
    EXPECT_GT(Feet().y, 0.3f) << "the body stayed on the deck";
}

}  // namespace
}  // namespace kittest
