// The shipped scenes' small touches, played through the controls: the stray cabin bag the player
// shoves by walking into it, the chime when the player first walks to the front, the hum holding
// while paused, the window that turns the view outside, and the look speed slider on the pause
// panel and in the menu.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/platform/player_settings.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/render/register_types.h"
#include "engine/render/virtual_camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/setup/engine_setup.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "game/fx/camera_focus.h"
#include "game_world.h"
#include "kit/camera/camera_script.h"
#include "kit/hud/game_canvas.h"
#include "kit/movement/first_person_controller.h"
#include "kit/player/hero_player_script.h"
#include "tests/support/cabin_driver.h"

namespace gametest {
namespace {

class SceneExtras : public GameWorld {
protected:
    SceneExtras() {
        RegisterAllTypes();
        engine::UsePlaceholderRenderAssets();
        engine::UseContentFolder(TTU_SOURCE_DIR "/content");
        engine::SceneManager::Of(w).SetContentRoot(TTU_SOURCE_DIR "/content");
    }

    void Load(const std::string& scene = "Gameplay") {
        std::string error;
        ASSERT_TRUE(engine::SceneManager::Of(w).LoadSceneNow(scene, &error)) << error;
        if (scene == "Gameplay") {
            ASSERT_TRUE(Corvale::HeroPlayerScript::Instance && Corvale::CameraScript::Instance);
        }
        w.Step();
    }
    engine::GameObject* Find(const std::string& path) {
        engine::GameObject* go = w.Find(path);
        EXPECT_NE(go, nullptr) << path;
        return go;
    }
    static float Flat(engine::Vector3 a, engine::Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

    testsupport::CabinDriver drive{w};
};

TEST_F(SceneExtras, WalkingIntoTheStrayBagShovesItAlong) {
    Load();
    engine::GameObject* bag = Find("Props/Live/StrayBag");
    ASSERT_TRUE(bag);
    w.RunFor(1);  // it settles on the floor
    const engine::Vector3 rest = bag->transform().position();
    ASSERT_LT(rest.y, 0.4f) << "the bag stands on the floor";

    // Walk through where it stands: the body meets it and pushes it away.
    const engine::Vector3 beyond = rest + (rest - Corvale::HeroPlayerScript::Instance->transform().position()) * 0.6f;
    drive.WalkTo({beyond.x, 0, beyond.z}, 0.2f);
    w.RunFor(0.5);
    EXPECT_GT(Flat(bag->transform().position(), rest), 0.15f);
}

TEST_F(SceneExtras, TheFrontChimesOnceWhenThePlayerFirstWalksThere) {
    Load();
    w.RunFor(1);
    EXPECT_EQ(sound->PlayCount("chime"), 0) << "nothing chimes where the player starts";

    drive.WalkTo({0.2f, 0, -2.85f}, 0.3f);
    EXPECT_EQ(sound->PlayCount("chime"), 1);

    // Back down the aisle and to the front again: no second chime.
    drive.WalkTo({0.2f, 0, -0.5f}, 0.3f);
    drive.WalkTo({0.2f, 0, -2.85f}, 0.3f);
    EXPECT_EQ(sound->PlayCount("chime"), 1);
}

TEST_F(SceneExtras, ThePauseSliderSetsHowFarTheViewTurns) {
    Load();
    Corvale::CameraScript* look = Corvale::CameraScript::Instance.get();
    auto turnOneFrame = [&] {
        const float before = look->h;
        drive.input().SetAxisOverride("Mouse X", 0.02f);
        w.Step();
        drive.input().ClearAxisOverrides();
        w.Step();
        return look->h - before;
    };
    const float normal = turnOneFrame();
    ASSERT_GT(normal, 0);

    // Pause with the on-screen button: the panel shows the slider at the stored speed.
    Find("HUDPanels/PauseButton")->GetComponent<engine::Button>()->onClick.Invoke();
    w.Step();
    engine::GameObject* slider = Find("HUDPanels/PausePanel/LookSpeed");
    ASSERT_TRUE(slider && slider->activeInHierarchy());
    auto* control = slider->GetComponent<engine::Slider>();
    EXPECT_FLOAT_EQ(control->value(), 1);

    control->SetValue(2);
    EXPECT_FLOAT_EQ(store().GetFloat(Corvale::CameraScript::SensitivityKey, 0), 2);

    Find("HUDPanels/PausePanel/Continue")->GetComponent<engine::Button>()->onClick.Invoke();
    w.Step();
    EXPECT_NEAR(turnOneFrame(), 2 * normal, 0.01f * normal);

    // The store changes while the panel is shut (a clear puts back the player's speed): the
    // panel opened again shows the speed the camera now uses, not the one it showed before.
    store().SetFloat(Corvale::CameraScript::SensitivityKey, 0.6f);
    Find("HUDPanels/PauseButton")->GetComponent<engine::Button>()->onClick.Invoke();
    w.Step();
    EXPECT_FLOAT_EQ(control->value(), 0.6f);
}

TEST_F(SceneExtras, PausingQuietsTheCabinHumAndContinuingBringsItBack) {
    Load();
    auto* hum = Find("CabinHum")->GetComponent<engine::AudioSource>();
    ASSERT_TRUE(hum->isPlaying());
    auto click = [&](const char* path) {
        Find(path)->GetComponent<engine::Button>()->onClick.Invoke();
        w.Step();
    };
    // Whether the device holds the hum's voice (what the player hears), not just the source's flag.
    auto humHeld = [&] {
        for (const auto& voice : sound->voices())
            if (voice.clip == "cabin_hum" && voice.active) return voice.paused;
        ADD_FAILURE() << "no hum voice";
        return false;
    };
    EXPECT_FALSE(humHeld());
    click("HUDPanels/PauseButton");
    EXPECT_TRUE(hum->isPaused());
    EXPECT_TRUE(humHeld());
    click("HUDPanels/PausePanel/Continue");
    EXPECT_FALSE(hum->isPaused());
    EXPECT_FALSE(humHeld());

    // Leaving for the menu from the pause panel takes the hum down with the scene, quietly.
    click("HUDPanels/PauseButton");
    log.Clear();
    click("HUDPanels/PausePanel/Menu");
    w.Step();
    EXPECT_NE(w.Find("MenuCanvas"), nullptr);
    for (const engine::LogLine& line : log.Lines()) EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
}

TEST_F(SceneExtras, TheWindowTurnsTheViewOutsideForAWhileAndHandsItBack) {
    Load();
    engine::Transform& eye = Corvale::CameraScript::Instance->transform();
    const engine::Vector3 eyeLocal = eye.localPosition();
    auto* brain = eye.gameObject().GetComponent<engine::CameraBrain>();
    ASSERT_NE(brain, nullptr);
    engine::VirtualCamera* focusCamera = Find("Window/Focus")->GetComponent<CameraFocus>()->VirtualCameraFocus.get();
    ASSERT_NE(focusCamera, nullptr);
    auto* walking = Find("Player")->GetComponent<Corvale::FirstPersonController>();
    const engine::Vector3 window = Find("Window")->transform().position();
    engine::GameObject* gameUi = Find("HUD/GameUI");
    ASSERT_NE(gameUi, nullptr);
    EXPECT_EQ(brain->activeVirtualCamera(), nullptr) << "the player's own view until then";

    // Two ways in: the interact key, and a tap on the action button the window takes over.
    for (bool tap : {false, true}) {
        SCOPED_TRACE(tap ? "tap" : "key");
        drive.WalkTo({0.9f, 0, -2.2f}, 0.3f);
        drive.AimAt(window);
        ASSERT_EQ(Corvale::GameCanvas::Instance->InfoText(), "Window");
        engine::GameObject* action = Find("HUD/GameUI/Controls/ActionButton");
        ASSERT_TRUE(action->activeInHierarchy());
        if (tap) {
            action->GetComponent<engine::Button>()->onClick.Invoke();
            drive.Press();  // the same tap presses the interact key: no second focus
        } else {
            drive.Press();
        }
        w.RunFor(1);
        EXPECT_EQ(brain->activeVirtualCamera(), focusCamera);
        EXPECT_GT(eye.forward().x, 0.9f) << "looking out of the window";
        EXPECT_FALSE(walking->enabled());
        EXPECT_FALSE(gameUi->activeSelf());

        w.RunFor(2.3);
        EXPECT_EQ(brain->activeVirtualCamera(), nullptr);
        EXPECT_TRUE(walking->enabled());
        EXPECT_TRUE(gameUi->activeSelf());
        const engine::Vector3 back = eye.localPosition();
        EXPECT_NEAR(back.y, eyeLocal.y, 1e-3f);
        EXPECT_NEAR(std::hypot(back.x, back.z), 0, 1e-3f);
        drive.AimAt(window - engine::Vector3{0, 0, 1.5f});  // the look turns the view again
        EXPECT_LT(eye.forward().z, -0.3f);
    }
}

TEST_F(SceneExtras, TheMenuLookSpeedSliderShowsAndStoresTheSetting) {
    engine::PlayerSettings::Of(w).SetLookSpeed(1.8f);  // the player's, put in the store by the menu
    Load("MainMenu");
    engine::GameObject* slider = Find("MenuCanvas/LookSpeed/Slider");
    ASSERT_TRUE(slider && slider->activeInHierarchy());
    auto* control = slider->GetComponent<engine::Slider>();
    EXPECT_FLOAT_EQ(control->value(), 1.8f) << "the stored speed, not the scene's default";

    control->SetValue(0.5f);
    EXPECT_FLOAT_EQ(store().GetFloat(Corvale::CameraScript::SensitivityKey, 0), 0.5f);
    EXPECT_FLOAT_EQ(engine::PlayerSettings::Of(w).values().lookSpeed, 0.5f) << "kept past the store's clears";
    // Out of range: the slider keeps to its ends, so the view never freezes.
    control->SetValue(0);
    EXPECT_FLOAT_EQ(store().GetFloat(Corvale::CameraScript::SensitivityKey, 0), 0.2f);
}

}  // namespace
}  // namespace gametest
