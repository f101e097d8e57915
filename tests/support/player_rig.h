#pragma once
// The player built in code, as the gameplay scene has it: a body with the character controller
// (capsule 2 m high, feet at the object's origin), the interaction component, the movement and
// the push; the look camera at eye height ("MainCamera"); the hands under the camera with the
// wrench, hammer and broom (each with a working clip) and a walking bob; the footstep source.
//
//   kittest::PlayerRig rig = testsupport::BuildPlayerRig(w);   // awake and enabled at once
//   testsupport::BuildFloor(w);
//   w.Step();                                                  // Start runs on the first frame
//
// The look's smoothing is the shipped 0.5 (the component's own default is 0.75).
// Movement and look start enabled here (in a scene the profile's DailyStart switches them on).
// Ground is the "Default" layer.
#include <memory>
#include <string>

#include "engine/anim/animation.h"
#include "engine/anim/animation_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/layers.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "kit/camera/camera_script.h"
#include "kit/camera/fps_hand_rotator.h"
#include "kit/movement/first_person_controller.h"
#include "kit/player/hero_player_script.h"

namespace testsupport {

struct PlayerRig {
    engine::GameObject* body = nullptr;
    engine::CharacterController* controller = nullptr;
    Corvale::HeroPlayerScript* player = nullptr;
    Corvale::FirstPersonController* movement = nullptr;
    Corvale::BasicRigidBodyPush* push = nullptr;
    engine::AudioSource* walkSource = nullptr;

    engine::GameObject* cameraObject = nullptr;
    engine::Camera* camera = nullptr;
    Corvale::CameraScript* look = nullptr;

    engine::GameObject* handsObject = nullptr;
    engine::Animation* handBob = nullptr;
    Corvale::FPSHandRotator* hands = nullptr;
    engine::GameObject* wrench = nullptr;
    engine::GameObject* hammer = nullptr;
    engine::GameObject* broom = nullptr;
};

inline engine::GameObject* BuildRigTool(engine::World& w, const std::string& name, engine::Transform* parent) {
    engine::GameObject* tool = w.CreateGameObject(name, parent);
    auto* anim = tool->AddComponent<engine::Animation>();
    anim->playAutomatically = false;
    anim->clip = std::make_shared<engine::AnimationClip>(name + "Work", 0.5f, engine::WrapMode::Once);
    tool->SetActive(false);  // no tool shows while the hand is free
    return tool;
}

// Builds the player with its feet at `feet`. Everything is awake when this returns.
inline PlayerRig BuildPlayerRig(engine::World& w, engine::Vector3 feet = {}) {
    PlayerRig r;
    r.body = w.CreateGameObject("Player");
    r.body->SetActive(false);  // wake everything together, once filled in
    r.body->SetTag("Player");
    r.body->transform().SetPosition(feet);
    r.controller = r.body->AddComponent<engine::CharacterController>();
    r.controller->SetCenter({0, 1, 0});
    r.controller->SetRadius(0.4f);
    r.player = r.body->AddComponent<Corvale::HeroPlayerScript>();
    r.walkSource = r.body->AddComponent<engine::AudioSource>();
    r.walkSource->playOnAwake = false;
    r.walkSource->clip = engine::AudioClip::Create("footstep", 0.3f);

    r.cameraObject = w.CreateGameObject("MainCamera", &r.body->transform());
    r.cameraObject->SetTag("MainCamera");
    r.cameraObject->transform().SetLocalPosition({0, 1.6f, 0});
    r.camera = r.cameraObject->AddComponent<engine::Camera>();
    r.look = r.cameraObject->AddComponent<Corvale::CameraScript>();
    r.look->rotationDampening = 0.5f;  // as shipped: the view is within 5% of a turn in 6 frames

    r.handsObject = w.CreateGameObject("Hands", &r.cameraObject->transform());
    r.handsObject->transform().SetLocalPosition({0.2f, -0.3f, 0.4f});
    r.handBob = r.handsObject->AddComponent<engine::Animation>();
    r.handBob->playAutomatically = false;
    r.handBob->clip = std::make_shared<engine::AnimationClip>("HandBob", 0.6f, engine::WrapMode::Loop);
    // On the camera, so hiding the hands rig leaves the component reachable.
    r.hands = r.cameraObject->AddComponent<Corvale::FPSHandRotator>();
    r.hands->Hands_Parent = r.handsObject;
    r.wrench = BuildRigTool(w, "Wrench", &r.handsObject->transform());
    r.hammer = BuildRigTool(w, "Hammer", &r.handsObject->transform());
    r.broom = BuildRigTool(w, "Broom", &r.handsObject->transform());
    r.hands->Wrench = r.wrench;
    r.hands->Hammer = r.hammer;
    r.hands->Broom = r.broom;

    r.movement = r.body->AddComponent<Corvale::FirstPersonController>();
    r.movement->GroundLayers = engine::LayerMask::GetMask({"Default"});
    r.movement->Camera = r.cameraObject;
    r.movement->animation_Hand = r.handBob;
    r.movement->audioSourceWalk = r.walkSource;
    r.push = r.body->AddComponent<Corvale::BasicRigidBodyPush>();
    r.push->pushLayers = engine::LayerMask::GetMask({"Default"});

    r.body->SetActive(true);
    return r;
}

// A floor of `size` x `size` metres whose top is at y = 0, on the "Default" layer.
inline engine::GameObject* BuildFloor(engine::World& w, float size = 40) {
    engine::GameObject* floor = w.CreateGameObject("Floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->SetSize({size, 1, size});
    return floor;
}

}  // namespace testsupport
