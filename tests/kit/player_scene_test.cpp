// The player as a scene file writes it: every field and reference of the movement, look and
// hands loads without a warning, the profile's day start switches movement and look on, and the
// hands answer calls by name.
#include <gtest/gtest.h>

#include "engine/anim/register_types.h"
#include "engine/input/input_system.h"
#include "engine/input/register_types.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/touch_controls.h"
#include "kit/camera/camera_script.h"
#include "kit/camera/fps_hand_rotator.h"
#include "kit/movement/first_person_controller.h"
#include "kit/movement/player_controls.h"
#include "kit_world.h"

using Corvale::Hand_Type;

namespace kittest {
namespace {

class PlayerSceneTest : public KitWorld {
protected:
    // Scene text names its components by type, so these registrations have to be done before a
    // test parses it. The base fixture's constructor has already run by this point.
    PlayerSceneTest() {
        engine::RegisterPhysicsTypes();
        engine::RegisterAnimTypes();
        engine::RegisterInputTypes();
    }
};

TEST_F(PlayerSceneTest, PlayerLoadsFromASceneAndTheDayStartLetsItMoveAndLook) {
    // References are written as object paths from the root, and some point ahead: PlayerProfile
    // names Player/MainCamera before Player is listed. They can be resolved only once the objects
    // exist. Movement and look are written with "enabled" false, so finding them on later shows
    // that something switched them on during play.
    const char* text = R"({
      "format": 1,
      "objects": [
        { "name": "Floor", "transform": {"position": [0, -0.5, 0]},
          "components": [ { "type": "BoxCollider", "size": [20, 1, 20] } ] },
        { "name": "PlayerProfile", "components": [ { "type": "AdvancedGameManager", "CameraMain": "Player/MainCamera" } ] },
        { "name": "Player", "tag": "Player",
          "components": [
            { "type": "CharacterController", "center": [0, 0.9, 0], "radius": 0.3, "height": 1.8 },
            { "type": "AudioSource", "playOnAwake": false },
            { "type": "HeroPlayerScript", "Stamina": 500 },
            { "type": "FirstPersonController", "enabled": false, "MoveSpeed": 3.5, "SprintSpeed": 5.5,
              "GroundLayers": ["Default"], "Camera": "Player/MainCamera", "animation_Hand": "Player/MainCamera/Hands",
              "audioSourceWalk": "Player" },
            { "type": "BasicRigidBodyPush", "pushLayers": ["Default"], "canPush": true, "strength": 1.5 }
          ],
          "children": [
            { "name": "MainCamera", "tag": "MainCamera", "transform": {"position": [0, 1.62, 0]},
              "components": [
                { "type": "Camera" },
                { "type": "CameraScript", "enabled": false, "rotationDampening": 0.5, "minVerticalAngle": -70,
                  "maxVerticalAngle": 70, "viewTarget": "Player" },
                { "type": "FPSHandRotator", "Hands_Parent": "Player/MainCamera/Hands",
                  "Wrench": "Player/MainCamera/Hands/Wrench", "Hammer": "Player/MainCamera/Hands/Hammer",
                  "Broom": "Player/MainCamera/Hands/Broom" }
              ],
              "children": [
                { "name": "Hands", "components": [ { "type": "Animation", "playAutomatically": false } ],
                  "children": [
                    { "name": "Wrench", "active": false, "components": [ { "type": "Animation", "playAutomatically": false } ] },
                    { "name": "Hammer", "active": false, "components": [ { "type": "Animation", "playAutomatically": false } ] },
                    { "name": "Broom", "active": false, "components": [ { "type": "Animation", "playAutomatically": false } ] }
                  ] }
              ] }
          ] },
        { "name": "Controls",
          "components": [ { "type": "Canvas" }, { "type": "TouchRig" },
                          { "type": "PlayerControls", "joystickDeadZone": 0.2, "mouseLookPerPixel": 0.005 } ],
          "children": [
            { "name": "Joystick", "components": [ { "type": "Image" }, { "type": "TouchJoystick" } ] },
            { "name": "LookArea", "components": [ { "type": "EmptyGraphic" }, { "type": "TouchLookArea" } ] },
            { "name": "Interact", "components": [ { "type": "Image" }, { "type": "TouchButton", "buttonName": "Interact", "key": "E" } ] }
          ] }
      ]
    })";
    engine::SceneFile scene;
    std::string error;
    // Parsing has to succeed before the rest makes sense, so this stops the test, while the
    // warnings check below lets it go on.
    ASSERT_TRUE(engine::ParseScene(text, "player.json", scene, error)) << error;
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(scene.warnings.empty()) << scene.warnings.front();
    engine::InstantiateScene(scene, w);
    // One frame lets the components start up and the day start run. The log is read afterwards to
    // catch complaints raised while starting, which the parser's own warnings would not include.
    w.Step();
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;

    auto* body = Corvale::FirstPersonController::Instance.get();
    auto* look = Corvale::CameraScript::Instance.get();
    auto* hands = Corvale::FPSHandRotator::Instance.get();
    // These pointers are used without further checks below, so a missing one ends the test here.
    ASSERT_TRUE(body && look && hands);
    EXPECT_TRUE(body->enabled()) << "the day start switched it on";
    EXPECT_TRUE(look->enabled());
    EXPECT_EQ(body->MoveSpeed, 3.5f);
    EXPECT_EQ(body->Camera.get(), w.Find("Player/MainCamera"));
    // The scene gives an object's path for this field and the next one, and loading has to find
    // the Animation or AudioSource on that object.
    EXPECT_NE(body->animation_Hand.get(), nullptr);
    EXPECT_NE(body->audioSourceWalk.get(), nullptr);
    EXPECT_EQ(look->maxVerticalAngle, 70.0f);
    EXPECT_EQ(look->t.get(), &w.Find("Player")->transform());
    // The value is written on PlayerControls as mouseLookPerPixel but takes effect in the input
    // system, so it is checked where it arrives. The dead zone travels the same way, from
    // PlayerControls to its Joystick child.
    EXPECT_EQ(engine::InputSystem::Of(w).pointerSensitivity, 0.005f);
    EXPECT_EQ(w.Find("Controls/Joystick")->GetComponent<engine::TouchJoystick>()->deadZone, 0.2f);

    // Drives the walk axis directly, without a key or a finger, so that this part depends on the
    // loaded movement settings alone.
    engine::InputSystem::Of(w).SetAxisOverride("Vertical", 1);
    w.RunFor(1.0);
    // At 3.5 units a second the body would cover at most about 3.5, so more than 2 leaves room for
    // speeding up. The velocity check then confirms that the speed comes from the scene.
    EXPECT_GT(w.Find("Player")->transform().position().z, 2.0f);
    EXPECT_NEAR(w.Find("Player")->GetComponent<engine::CharacterController>()->velocity().z, 3.5f, 0.05f);

    // Arguments are given as plain values, so the word "Build" has to be turned into the matching
    // hand type. called() reports that the method was reached, and the active hammer shows that
    // the argument arrived intact.
    EXPECT_TRUE(engine::CallByName(w, "MainCamera", "Switch_Hand", {"Build"}).called());
    EXPECT_TRUE(hands->Hammer->activeSelf());
    EXPECT_TRUE(engine::CallByName(w, "MainCamera", "Switch_Hand_InTime", {"Clean", 0.5}).called());
    // 0.6 s is just past the 0.5 s delay asked for, so the change of hand has happened by the time
    // it is checked.
    w.RunFor(0.6);
    EXPECT_EQ(hands->Current_HandType, Hand_Type::Clean);
    EXPECT_TRUE(engine::CallByName(w, "MainCamera", "AnimateHand", {"Clean"}).called());
    EXPECT_TRUE(engine::CallByName(w, "MainCamera", "Hide_HandParent").called());
    // activeSelf reads the broom's own flag, so the tool itself must be switched off, not merely
    // hidden along with its parent.
    EXPECT_FALSE(hands->Broom->activeSelf());
    EXPECT_FALSE(hands->Hands_Parent->activeSelf());
    EXPECT_TRUE(engine::CallByName(w, "MainCamera", "Show_HandParent").called());
    EXPECT_TRUE(engine::CallByName(w, "MainCamera", "CameraReset").called());
    // The scene placed the camera 1.62 above the player, so a local position of exactly zero can
    // only come from the reset.
    EXPECT_EQ(w.Find("Player/MainCamera")->transform().localPosition(), (engine::Vector3{0, 0, 0}));
}

}  // namespace
}  // namespace kittest
