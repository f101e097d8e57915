// The look camera (sensitivity, clamps, smoothing, no roll, the damage shake coming back to rest)
// and the hands (tool switching, which interactions animate which tool).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input_system.h"
#include "engine/ui/slider.h"
#include "kit/hud/settings_script.h"
#include "kit_world.h"
#include "tests/support/player_rig.h"

using Corvale::CameraScript;
using Corvale::Hand_Type;
using Corvale::InteractionType;

namespace kittest {
namespace {

// Drives the camera and hand scripts of a test player rig through simulated frames and checks
// angles, positions, visible tools and sound counts. Look tests override the mouse axes for a
// frame, step the world, then compare the target angles in `rig.look` with the camera's actual,
// smoothed rotation. Hand tests switch tools, request interactions and read back which object is
// active, which animation plays and which clip was counted. The rig must exist before a test
// touches its scripts, and changes to input, storage or time scale show up only after the world
// steps.
class LookTest : public KitWorld {
protected:
    void Build() {
        rig = testsupport::BuildPlayerRig(w);
        w.Step();
    }
    engine::InputSystem& input() { return engine::InputSystem::Of(w); }
    // One frame of look input, then none.
    void Drag(float x, float y) {
        input().SetAxisOverride("Mouse X", x);
        input().SetAxisOverride("Mouse Y", y);
        w.Step();
        input().ClearAxisOverrides();
    }
    engine::Quaternion View() const { return rig.cameraObject->transform().rotation(); }

    testsupport::PlayerRig rig;
};

// Shows that sensitivity is read from the store while running, since every case changes it on a
// live rig. At sensitivity 1 a drag of 0.1 gives 25 degrees of yaw and -15 of pitch, so a full
// unit is 250 and 150 degrees; the other rows scale these linearly.
TEST_F(LookTest, StoredSensitivityScalesTheTurn) {
    Build();
    struct Case {
        float sensitivity;
        float yaw, pitch;  // after a drag of (0.1, 0.1)
    } cases[] = {{1, 25, -15}, {2, 50, -30}, {0, 0, 0}, {0.5f, 12.5f, -7.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sensitivity);
        // The angles accumulate from frame to frame, so they go back to zero for the case to
        // measure its own turn alone.
        rig.look->h = rig.look->v = 0;
        store().SetFloat(CameraScript::SensitivityKey, c.sensitivity);
        Drag(0.1f, 0.1f);
        EXPECT_NEAR(rig.look->h, c.yaw, 1e-3f);
        EXPECT_NEAR(rig.look->v, c.pitch, 1e-3f) << "dragging up looks up";
    }
    store().DeleteKey(CameraScript::SensitivityKey);
    rig.look->h = 0;
    Drag(0.1f, 0);
    EXPECT_NEAR(rig.look->h, 25, 1e-3f) << "no stored value reads 1";
}

TEST_F(LookTest, SettingsSliderShowsTheStoredSensitivityAndStoresEachChange) {
    store().SetFloat(CameraScript::SensitivityKey, 2);
    engine::GameObject* screen = w.CreateGameObject("Settings");
    // The screen stays inactive until the slider's range and the script's `Slider_Mouse` are set,
    // so that activation finds both in place.
    screen->SetActive(false);
    auto* slider = screen->AddComponent<engine::Slider>();
    slider->maxValue = 3;
    screen->AddComponent<Corvale::SettingsScript>()->Slider_Mouse = slider;
    screen->SetActive(true);
    Build();
    EXPECT_EQ(slider->value(), 2.0f);
    // Filling the slider from the store must not write a different value back, so the stored 2 is
    // checked as well as the shown one.
    EXPECT_EQ(store().GetFloat(CameraScript::SensitivityKey), 2.0f);

    slider->SetValue(0.5f);
    EXPECT_EQ(store().GetFloat(CameraScript::SensitivityKey), 0.5f);
    rig.look->h = 0;
    Drag(0.1f, 0);
    EXPECT_NEAR(rig.look->h, 12.5f, 1e-3f) << "the next frame turns by the new value";
}

// Both axes are driven far beyond their limits every frame. Pitch simply stops at 60 or -60, while
// yaw is first brought back by one full turn and then clamped: from 360, another 500 makes 860,
// which wraps to 500 and ends at 360.
TEST_F(LookTest, PitchStaysInItsLimitsYawWrapsOnceAndRollIsAlwaysZero) {
    Build();
    input().SetAxisOverride("Mouse Y", -1);  // hard down, 150 degrees a frame
    input().SetAxisOverride("Mouse X", 2);   // 500 degrees a frame
    for (int i = 0; i < 30; ++i) {
        w.Step();
        EXPECT_GE(rig.look->v, -60.0f);
        EXPECT_LE(rig.look->v, 60.0f);
        EXPECT_GE(rig.look->h, -360.0f);
        EXPECT_LE(rig.look->h, 360.0f);
        const float roll = View().EulerAngles().z;
        // Euler angles may read a tiny negative roll as nearly 360, so the distance to the nearer
        // of 0 and 360 is taken: 359.995 counts as 0.005.
        EXPECT_NEAR(std::fmin(roll, 360 - roll), 0.0f, 1e-2f);
    }
    EXPECT_EQ(rig.look->v, 60.0f);
    input().SetAxisOverride("Mouse Y", 1);
    // One frame is enough to cross the whole range: 60 minus 150 is -90, which clamps to -60.
    w.Step();
    EXPECT_EQ(rig.look->v, -60.0f) << "and up to the top limit";
    EXPECT_EQ(CameraScript::ClampAngle(-400, -360, 360), -40.0f);
    EXPECT_EQ(CameraScript::ClampAngle(725, -360, 360), 360.0f) << "one wrap only";
}

TEST_F(LookTest, SmoothingCatchesUpByItsFractionEachFrame) {
    struct Case {
        float dampening;
        float firstFrame;  // fraction of the turn made in the first frame
        int framesTo95;    // until within 5% of the target
    } cases[] = {{0.75f, 0.1525f, 19}, {1.0f, 0.085f, 34}, {0.5f, 0.406f, 6}};
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dampening);
        rig.look->rotationDampening = c.dampening;
        // Yaw is not reset between cases, so the 20 degree check at the end is made against this
        // starting value.
        const float yaw0 = rig.look->h;
        Drag(0.08f, 0);  // a 20 degree turn
        // `Drag` has already cleared the input, so this target stays fixed while the view catches
        // up. Dividing by the 20 degree turn makes the remaining angle a fraction.
        const engine::Quaternion target = rig.look->newRotation;
        auto remaining = [&] { return engine::Quaternion::Angle(View(), target) / 20.0f; };
        EXPECT_NEAR(1 - remaining(), c.firstFrame, 0.005f);
        int frames = 1;
        // The cap of 100 frames ends the loop if the view never converges; the frame count then
        // fails the test instead of hanging it.
        while (remaining() > 0.05f && frames < 100) {
            w.Step();
            ++frames;
        }
        EXPECT_EQ(frames, c.framesTo95);
        // Two more seconds let the view settle, which also gives the next case a start with
        // practically no turn left over.
        w.RunFor(2.0);
        EXPECT_NEAR(rig.look->h - yaw0, 20.0f, 1e-3f);
        EXPECT_LT(engine::Quaternion::Angle(View(), target), 0.05f) << "and then it settles";
    }
}

TEST_F(LookTest, TheViewStartsWhereTheCameraLooks) {
    // A camera pitched a little up reads as -10, not as 350 clamped to the floor.
    rig = testsupport::BuildPlayerRig(w);
    // `Build` is not used here because it steps the world: the rotation has to be set before the
    // first frame, when the look script takes its starting angles.
    rig.cameraObject->transform().SetRotation(engine::Quaternion::Euler(-10, 30, 0));
    w.Step();
    EXPECT_NEAR(rig.look->v, -10.0f, 1e-3f);
    EXPECT_NEAR(rig.look->h, 30.0f, 1e-3f);
    w.RunFor(0.5);
    EXPECT_TRUE(engine::ApproxEqual(View(), engine::Quaternion::Euler(-10, 30, 0), 1e-3f)) << "no jump at start";
}

// The exact comparisons with `rest` demand that the shake restores the position rather than adding
// and removing offsets, which could leave a rounding error or a slow drift.
TEST_F(LookTest, DamageShakeStaysSmallDecaysAndPutsTheCameraBackAtRest) {
    Build();
    const engine::Vector3 rest = rig.cameraObject->transform().localPosition();
    rig.look->fCamShakeImpulse = 0.2f;
    w.Step();
    const engine::Vector3 first = rig.cameraObject->transform().localPosition() - rest;
    EXPECT_GT(first.Magnitude(), 0.0f);
    for (float axis : {first.x, first.y, first.z}) EXPECT_LE(std::fabs(axis), 0.05f + 1e-6f);
    int frames = 1;
    while (rig.look->fCamShakeImpulse > 0 && frames < 200) {
        w.Step();
        ++frames;
    }
    EXPECT_EQ(frames, 44) << "about 0.73 s at 60 frames a second";
    EXPECT_EQ(rig.cameraObject->transform().localPosition(), rest);

    // A second hit in the middle of a shake still ends at the same rest.
    rig.look->fCamShakeImpulse = 0.2f;
    // Ten frames is well inside the 44 a shake lasts, so the second impulse arrives while the
    // camera is displaced. Taking that displaced position as the new rest would fail the check
    // below.
    w.StepFrames(10);
    rig.look->fCamShakeImpulse = 0.2f;
    w.StepFrames(60);
    EXPECT_EQ(rig.look->fCamShakeImpulse, 0.0f);
    EXPECT_EQ(rig.cameraObject->transform().localPosition(), rest);

    // Paused, the shake holds still instead of wandering off.
    rig.look->fCamShakeImpulse = 0.2f;
    w.Step();
    const engine::Vector3 shaken = rig.cameraObject->transform().localPosition();
    w.SetTimeScale(0);
    // Frames still run at time scale 0, so an offset picked anew every frame would show up here.
    w.StepFrames(30);
    EXPECT_EQ(rig.cameraObject->transform().localPosition(), shaken);
    w.SetTimeScale(1);
    w.StepFrames(60);
    EXPECT_EQ(rig.cameraObject->transform().localPosition(), rest);
}

// Sets up a player with the tool sounds. The sound object is inactive until its clips are
// assigned, and the rig is stepped once so that its scripts have started before a test uses the
// hands.
class HandsTest : public KitWorld {
protected:
    void Build() {
        engine::GameObject* soundsObject = w.CreateGameObject("Sounds");
        soundsObject->SetActive(false);
        soundsObject->AddComponent<engine::AudioSource>()->playOnAwake = false;
        sounds = soundsObject->AddComponent<Corvale::AudioManager>();
        sounds->audioClip_Reparing = Clip("repairing");
        sounds->audioClip_Building = Clip("building");
        sounds->audioClip_Cleaning = Clip("cleaning");
        soundsObject->SetActive(true);
        rig = testsupport::BuildPlayerRig(w);
        w.Step();
    }
    // Lists the active tools in a fixed order, each followed by a space, so two tools shown at
    // once give a text such as "wrench broom " that matches no expected single tool.
    std::string Shown() const {
        std::string s;
        if (rig.wrench->activeSelf()) s += "wrench ";
        if (rig.hammer->activeSelf()) s += "hammer ";
        if (rig.broom->activeSelf()) s += "broom ";
        return s;
    }
    static bool Working(engine::GameObject* tool) { return tool->GetComponent<engine::Animation>()->isPlaying(); }

    Corvale::AudioManager* sounds = nullptr;
    testsupport::PlayerRig rig;
};

TEST_F(HandsTest, EachHandShowsItsToolAndTheHandAlreadyHeldChangesNothing) {
    Build();
    EXPECT_EQ(rig.hands->Current_HandType, Hand_Type::Free);
    EXPECT_EQ(Shown(), "");
    // `Any` becomes the current hand yet shows no tool. `Build` comes twice so that the hammer is
    // reached both from another tool and from an empty hand.
    struct Case {
        Hand_Type hand;
        const char* shown;
    } cases[] = {{Hand_Type::Repair, "wrench "}, {Hand_Type::Build, "hammer "}, {Hand_Type::Clean, "broom "},
                 {Hand_Type::Any, ""},           {Hand_Type::Build, "hammer "}, {Hand_Type::Free, ""}};
    for (const Case& c : cases) {
        rig.hands->Switch_Hand(c.hand);
        EXPECT_EQ(rig.hands->Current_HandType, c.hand);
        EXPECT_EQ(Shown(), c.shown) << engine::EnumName(c.hand);
    }
    rig.hands->Switch_Hand(Hand_Type::Clean);
    // The tools are deliberately set against the current hand. A repeated switch that did any work
    // would bring the broom back and hide the hammer.
    rig.broom->SetActive(false);
    rig.hammer->SetActive(true);
    rig.hands->Switch_Hand(Hand_Type::Clean);
    EXPECT_EQ(Shown(), "hammer ") << "the same hand again neither shows nor hides a tool";
}

// `None` counts as suitable for the wrench and the hammer but not for the broom, and a free hand
// animates nothing whatever the interaction.
TEST_F(HandsTest, OnlyInteractionsThatSuitTheHeldToolAnimateIt) {
    Build();
    struct Expect {
        Hand_Type hand;
        InteractionType interaction;
        const char* tool;  // "" for none
        const char* sound;
    } cases[] = {
        {Hand_Type::Repair, InteractionType::Repair, "wrench", "repairing"},
        {Hand_Type::Repair, InteractionType::None, "wrench", "repairing"},
        {Hand_Type::Repair, InteractionType::Clean, "", ""},
        {Hand_Type::Build, InteractionType::Build, "hammer", "building"},
        {Hand_Type::Build, InteractionType::None, "hammer", "building"},
        {Hand_Type::Build, InteractionType::Clean, "", ""},
        {Hand_Type::Clean, InteractionType::Clean, "broom", "cleaning"},
        {Hand_Type::Clean, InteractionType::None, "", ""},
        {Hand_Type::Free, InteractionType::Repair, "", ""},
        {Hand_Type::Free, InteractionType::None, "", ""},
    };
    for (const Expect& c : cases) {
        SCOPED_TRACE(std::string(engine::EnumName(c.hand)) + " / " + engine::EnumName(c.interaction));
        rig.hands->Switch_Hand(c.hand);
        w.RunFor(2.0);  // earlier motions and sounds are over
        // Play counts run on through the whole test, so each case compares against the counts
        // taken just before its own request.
        const int repairing = sound->PlayCount("repairing"), building = sound->PlayCount("building"),
                  cleaning = sound->PlayCount("cleaning");
        rig.hands->AnimateHand(c.interaction);
        std::string working;
        if (Working(rig.wrench)) working = "wrench";
        if (Working(rig.hammer)) working = "hammer";
        if (Working(rig.broom)) working = "broom";
        EXPECT_EQ(working, c.tool);
        std::string heard;
        if (sound->PlayCount("repairing") > repairing) heard += "repairing";
        if (sound->PlayCount("building") > building) heard += "building";
        if (sound->PlayCount("cleaning") > cleaning) heard += "cleaning";
        EXPECT_EQ(heard, c.sound);
    }

    // A motion already running is not restarted.
    rig.hands->Switch_Hand(Hand_Type::Clean);
    rig.hands->AnimateHand(InteractionType::Clean);
    w.RunFor(0.25);
    auto* broom = rig.broom->GetComponent<engine::Animation>();
    // No frame passes between the two readings, so the time must be identical; a restart would set
    // it back to the beginning.
    const float into = broom->State("BroomWork")->time;
    rig.hands->AnimateHand(InteractionType::Clean);
    EXPECT_FLOAT_EQ(broom->State("BroomWork")->time, into);
}

TEST_F(HandsTest, DelayedSwitchWaitsGameTimeAndHidingTheHandsEmptiesThem) {
    Build();
    rig.hands->Switch_Hand(Hand_Type::Build);
    rig.hands->StartSwitch_Hand_InTime(Hand_Type::Free, 1.5f);
    w.RunFor(1.0);
    w.SetTimeScale(0);
    w.RunFor(5.0);
    EXPECT_EQ(rig.hands->Current_HandType, Hand_Type::Build) << "paused, the wait holds";
    w.SetTimeScale(1);
    w.RunFor(0.6);
    EXPECT_EQ(rig.hands->Current_HandType, Hand_Type::Free);
    EXPECT_EQ(Shown(), "");

    rig.hands->Switch_Hand(Hand_Type::Repair);
    rig.hands->Hide_HandParent();
    EXPECT_EQ(rig.hands->Current_HandType, Hand_Type::Free);
    EXPECT_EQ(Shown(), "");
    EXPECT_FALSE(rig.handsObject->activeSelf());
    // Hiding has already set the hand to `Free`, so showing the parent again must not bring the
    // wrench back.
    rig.hands->Show_HandParent();
    EXPECT_TRUE(rig.handsObject->activeSelf());
    EXPECT_EQ(Shown(), "");
}

}  // namespace
}  // namespace kittest
