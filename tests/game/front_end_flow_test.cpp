// The shipped scenes (content/scenes): every one loads with every binding resolved, and the game
// goes from the splash to the menu and, with a click on the play button, into the cabin.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/demo_cabin.h"
#include "engine/ui/slider.h"
#include "engine/platform/player_settings.h"
#include "engine/audio/audio_listener.h"
#include "engine/input/input_system.h"
#include "engine/render/quality_settings.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_manager.h"
#include "engine/setup/engine_setup.h"
#include "engine/store/store.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/button.h"
#include "game/flow/ui_manager.h"
#include "game/menu/main_menu.h"
#include "game/register_types.h"
#include "game/session/game_manager.h"
#include "game_world.h"

namespace gametest {
namespace {

// Returns the texts and not a count, so that a comparison with an empty vector prints the
// unexpected messages when it fails.
std::vector<std::string> WarningsAndErrors(const engine::LogCapture& log) {
    std::vector<std::string> out;
    for (const engine::LogLine& line : log.Lines())
        if (line.level != engine::LogLevel::Info) out.push_back(line.text);
    return out;
}

// Runs the real scene files in a test world, with placeholder render assets and a fixed screen
// size.
class ShippedScenes : public GameWorld {
protected:
    ShippedScenes() {
        // Types have to be registered before the first load, because scene files name their
        // components by type.
        RegisterAllTypes();
        RegisterDemoTypes();
        engine::UsePlaceholderRenderAssets();
        engine::UseContentFolder(TTU_SOURCE_DIR "/content");
        engine::SceneManager::Of(w).SetContentRoot(TTU_SOURCE_DIR "/content");
        // Interface rectangles, and so the points that ClickOn aims at, depend on the screen size.
        // A fixed one keeps them the same on every machine.
        engine::Screen::SetSize(1280, 720);
    }
    // Screen and quality settings are static and outlive the test's world, so they are put back
    // for the tests that follow.
    ~ShippedScenes() override {
        engine::Screen::Reset();
        engine::QualitySettings::Reset();
    }

    engine::SceneManager& scenes() { return engine::SceneManager::Of(w); }

    // A press and release of the left pointer button over the element's centre.
    void ClickOn(const std::string& path) {
        engine::GameObject* go = w.Find(path);
        // A fatal failure leaves only this helper, and the calling test goes on with its next
        // line.
        ASSERT_NE(go, nullptr) << path;
        engine::Rect r = engine::RectTransform::Of(*go).GetScreenRect();
        engine::Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
        auto& input = engine::InputSystem::Of(w);
        // The click takes three frames: the pointer arrives, the button goes down, the button goes
        // up. Each frame gets its own step, so the interface sees the press and the release as
        // separate events.
        input.QueuePointerPosition(centre);
        w.Step();
        input.QueuePointerPosition(centre);
        input.QueueKeyDown(engine::KeyCode::Mouse0);
        w.Step();
        input.QueuePointerPosition(centre);
        input.QueueKeyUp(engine::KeyCode::Mouse0);
        w.Step();
    }
};

TEST_F(ShippedScenes, EverySceneLoadsWithEveryBindingResolved) {
    std::vector<std::string> names;
    // The names come from the folder itself, so a new scene file is tested without being listed
    // here.
    for (const auto& entry : std::filesystem::directory_iterator(TTU_SOURCE_DIR "/content/scenes"))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    // Guards against a pass for the wrong reason: with an empty folder the loop below would check
    // nothing.
    ASSERT_GE(names.size(), 3u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Cleared for each scene, so that a warning is reported under the scene that caused it.
        log.Clear();
        std::string error;
        ASSERT_TRUE(scenes().LoadSceneNow(name, &error)) << error;
        EXPECT_EQ(WarningsAndErrors(log), std::vector<std::string>{});
    }
}

TEST_F(ShippedScenes, SplashLeadsToTheMenuAndPlayLoadsTheCabin) {
    std::string error;
    ASSERT_TRUE(scenes().LoadSceneNow("Splash", &error)) << error;
    // The wait ends either when the menu is active or after 15 seconds, so the line below has to
    // check which of the two happened.
    w.RunUntil([&] { return scenes().ActiveSceneName() == "MainMenu"; }, 15);
    ASSERT_EQ(scenes().ActiveSceneName(), "MainMenu");
    // The bar runs its full length first; the menu does not cut it short.
    EXPECT_GT(w.time().time, 0.99 * 3.0 - 0.05);
    w.StepFrames(2);  // the menu's first frame
    EXPECT_EQ(store().GetInt("NewGame"), 1);
    // The music came along from the splash and plays again in the menu.
    engine::GameObject* music = w.FindWithTag("BGM");
    ASSERT_NE(music, nullptr);

    ClickOn("MenuCanvas/PlayButton");
    engine::GameObject* loading = w.Find("MenuCanvas/Loading");
    ASSERT_TRUE(loading && loading->activeSelf()) << "the play button shows the loading panel";
    // Read after the click's three frames, so slightly later than the press itself. The 0.05 s of
    // slack in the check below allows for that. Unscaled time keeps the measure independent of the
    // game's time scale.
    const double pressed = w.time().unscaledTime;

    w.RunUntil([&] { return scenes().ActiveSceneName() == "Gameplay"; }, 10);
    EXPECT_EQ(scenes().ActiveSceneName(), "Gameplay");
    EXPECT_GE(w.time().unscaledTime - pressed, GameManager::LoadingWaitSeconds - 0.05);
    w.StepFrames(2);
    EXPECT_NE(GameManager::Instance.get(), nullptr);
    // No menu component may live on in the cabin after the change of scene.
    EXPECT_EQ(w.FindObjectsOfType<MainMenu>(true).size(), 0u);
    EXPECT_EQ(WarningsAndErrors(log), std::vector<std::string>{});
}

TEST_F(ShippedScenes, TheMenusQualityButtonsAndVolumeSliderWorkByPointer) {
    std::string error;
    ASSERT_TRUE(scenes().LoadSceneNow("MainMenu", &error)) << error;
    w.StepFrames(2);
    const std::string quality = "MenuCanvas/GraphicsPanel/Quality";
    EXPECT_NE(w.Find(quality + "2/Mark"), nullptr) << "first run: the default preset, Medium, is marked";

    // One click has to reach four places: the store, the engine's quality level, the mark, which
    // moves from button 2 to button 3, and the player settings.
    ClickOn(quality + "3");
    EXPECT_EQ(store().GetInt("GraphicsSettings"), 3);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 3);
    EXPECT_NE(w.Find(quality + "3/Mark"), nullptr);
    EXPECT_EQ(w.Find(quality + "2/Mark"), nullptr);
    EXPECT_EQ(engine::PlayerSettings::Of(w).values().graphicsPreset, 3) << "kept past the store's clears";
    EXPECT_NE(w.Find("MenuCanvas/FakeLoading"), nullptr) << "the covering panel shows";
    w.RunFor(1);
    EXPECT_EQ(w.Find("MenuCanvas/FakeLoading"), nullptr) << "and goes by itself";

    // A click a quarter of the way along the volume slider's track.
    engine::Rect r = engine::RectTransform::Of(*w.Find("MenuCanvas/Volume/Slider")).GetScreenRect();
    auto& input = engine::InputSystem::Of(w);
    engine::Vector2 at{r.x + r.width * 0.25f, r.y + r.height / 2};
    input.QueuePointerPosition(at);
    input.QueueKeyDown(engine::KeyCode::Mouse0);
    w.Step();
    input.QueueKeyUp(engine::KeyCode::Mouse0);
    w.Step();
    EXPECT_NEAR(engine::AudioListener::volume(), 0.25f, 0.05f);
    // The exact value is remembered, since the click lands only near 0.25. The later checks can
    // then ask for the same number without a tolerance.
    const float kept = engine::PlayerSettings::Of(w).values().volume;
    EXPECT_NEAR(kept, 0.25f, 0.05f);

    // A session clears the store; the menu visited again shows and plays the kept choices.
    store().DeleteAll();
    // The volume is moved away from the chosen value first, so the menu has to bring it back from
    // the player settings; the store was emptied just above.
    engine::AudioListener::SetVolume(1);
    ASSERT_TRUE(scenes().LoadSceneNow("MainMenu", &error)) << error;
    w.StepFrames(2);
    EXPECT_FLOAT_EQ(w.Find("MenuCanvas/Volume/Slider")->GetComponent<engine::Slider>()->value(), kept);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), kept);
    EXPECT_NE(w.Find(quality + "3/Mark"), nullptr);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 3);
    EXPECT_EQ(WarningsAndErrors(log), std::vector<std::string>{});
}

TEST_F(ShippedScenes, TheCabinsBackToMenuButtonReturnsToTheMenu) {
    std::string error;
    ASSERT_TRUE(scenes().LoadSceneNow("Gameplay", &error)) << error;
    w.StepFrames(2);
    engine::GameObject* hud = w.Find("HUD");
    ASSERT_NE(hud, nullptr);
    // Calls the method by name on the HUD object, and called() fails the test if no component
    // there has such a method.
    ASSERT_TRUE(engine::CallMethod(*hud, "Click_BacktoMenu").called());
    w.StepFrames(2);
    EXPECT_NE(w.Find("MenuCanvas/PlayButton"), nullptr);
    EXPECT_EQ(WarningsAndErrors(log), std::vector<std::string>{});
}

TEST_F(ShippedScenes, TheCabinsHintOpensAndCloses) {
    std::string error;
    ASSERT_TRUE(scenes().LoadSceneNow("Gameplay", &error)) << error;
    w.StepFrames(2);
    UIManager* ui = UIManager::GetInstance();
    ASSERT_NE(ui, nullptr);
    engine::GameObject* hint = w.Find("FlowUI/Hint");
    ASSERT_NE(hint, nullptr);
    // A closed hint is scaled to zero and not switched off, so the object can still be found and
    // its scale tells whether it is open.
    EXPECT_EQ(hint->transform().localScale().x, 0.0f) << "closed until a hint comes";

    ui->ChangeHint("Close the doors");
    // Half a second leaves time for the hint to grow to full size; the closing below gets the
    // same.
    w.RunFor(0.5);
    EXPECT_FLOAT_EQ(hint->transform().localScale().x, 1.0f);
    EXPECT_EQ(w.Find("FlowUI/Hint/Text")->GetComponent<engine::Text>()->text, "Close the doors");

    // The hint is itself the button that closes it.
    ASSERT_TRUE(hint->GetComponent<engine::Button>()->Press());
    w.RunFor(0.5);
    EXPECT_EQ(hint->transform().localScale().x, 0.0f);
    EXPECT_NE(w.Find("FlowUI/InfoButton"), nullptr) << "the info button brings it back";
    EXPECT_EQ(WarningsAndErrors(log), std::vector<std::string>{});
}

}  // namespace
}  // namespace gametest
