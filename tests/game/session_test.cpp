// The session: one manager per scene, what the first frame does, scene loading behind the
// progress bar, the click with its haptic tick, and the hooks the task list reaches the game by.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ads/analytics/tarn_analytics.h"
#include "ads/mediation/ads_manager.h"
#include "tests/support/ads_rig.h"
#include "engine/platform/player_settings.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "game/flight/flight_manager.h"
#include "game/others/haptic_manager.h"
#include "game/session/game_manager.h"
#include "game_world.h"
#include "kit/tasks/task_hooks.h"
#include "kit/tasks/task_manager.h"

namespace gametest {
namespace {

// Builds a small world by hand around a GameManager, switches it on with Activate(), then drives
// it with steps or direct calls and checks what it leaves in the store, the log, the sound device,
// the ads package and the scene. Objects, listeners and stored keys that the first frame should
// see have to be in place before Activate() and the first step. SceneLoadTest adds a content
// folder on disk, so that real loads can succeed or fail.
class SessionTest : public GameWorld {
protected:
    // The click test counts voices and one-shots on this source. With playOnAwake off it starts
    // nothing by itself, so whatever is counted there comes from PressButton.
    GameManager* MakeManager(const std::string& name = "GameManager") {
        GameManager* gm = Make<GameManager>(name);
        gm->gameObject().AddComponent<engine::AudioSource>()->playOnAwake = false;
        return gm;
    }
};

TEST_F(SessionTest, FirstManagerKeepsTheSlotAndALaterSceneTakesItAfresh) {
    GameManager* first = MakeManager("First");
    Activate();
    GameManager* second = MakeManager("Second");
    Activate();
    w.Step();
    EXPECT_EQ(GameManager::Instance.get(), first);
    // The later manager's whole object is gone by now, not just its component, so the pointer to
    // it must not be followed after the step.
    EXPECT_EQ(w.Find("Second"), nullptr);
    (void)second;

    // The scene goes; the next scene's manager finds the stale slot empty.
    w.UnloadSceneObjects();
    w.BeginNewScene();
    EXPECT_EQ(GameManager::Instance.get(), nullptr);
    GameManager* next = MakeManager("Next");
    Activate();
    EXPECT_EQ(GameManager::Instance.get(), next);
}

// The player's settings outlast the clear: the look speed is back under its key for the
// camera, and the master volume is the player's.
TEST_F(SessionTest, ThePlayersSettingsComeBackAfterTheClear) {
    // The settings and the store are given different speeds on purpose: 1.7 here, 0.4 under the
    // key. Reading 1.7 at the end shows that the value was written back from the settings, not
    // spared by the clear.
    engine::PlayerSettings::Of(w).SetLookSpeed(1.7f);
    engine::PlayerSettings::Of(w).SetVolume(0.3f);
    store().SetFloat("MouseSensivity", 0.4f);
    store().SetInt("Money", 900);
    MakeManager();
    Activate();
    w.Step();
    // Comparing the whole key list also proves that Money went. The key's spelling is part of the
    // stored data, so changing it here would look up another key.
    EXPECT_EQ(store().Keys(), std::vector<std::string>{"MouseSensivity"});
    EXPECT_FLOAT_EQ(store().GetFloat("MouseSensivity"), 1.7f);
    EXPECT_FLOAT_EQ(engine::AudioSystem::Of(w).masterVolume(), 0.3f);
}

TEST_F(SessionTest, FirstFrameClearsEveryKeyMutesTheMusicReportsAndRunsTheStartUpListOnce) {
    // Keys of the menu, the profile, the task list and the ads package.
    store().SetString("GraphicsSettings", "High");
    store().SetInt("Money", 900);
    store().SetInt("Task3", 1);
    store().SetInt("EnableAds", 1);
    store().SetInt("Session", 4);
    store().Save();

    auto* music = Make<engine::AudioSource>("Music");
    music->gameObject().SetTag("BGM");
    auto* analytics = Make<TarnAnalytics>("Analytics");
    GameManager* gm = MakeManager();
    std::vector<std::string> ran;
    // Both listeners are added before Activate(), so they are on the list when the first frame
    // runs it. The order they are added in is the order checked below.
    gm->m_InitAllBehavior.AddListener([&] { ran.push_back("ui"); });
    gm->m_InitAllBehavior.AddListener([&] { ran.push_back("fader"); });
    Activate();
    w.Step();

    // No look speed was set in this test, so nothing is put back and the store ends up empty,
    // unlike in the test above.
    EXPECT_TRUE(store().Keys().empty());
    EXPECT_TRUE(music->mute);
    EXPECT_EQ(analytics->events, (std::vector<std::string>{"In Gameplay"}));
    EXPECT_EQ(ran, (std::vector<std::string>{"ui", "fader"}));
    // MakeManager leaves playerBody unset, which is what brings this warning.
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "GameManager on \"" + gm->gameObject().Path() + "\": Player body reference not set in GameManager"));

    // Added after the first frame: never run by the list.
    gm->m_InitAllBehavior.AddListener([&] { ran.push_back("late"); });
    w.RunFor(1.0);
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(SessionTest, PlayerPoseTakesTheAnchorsWorldPoseAsTheBodysLocalPose) {
    GameManager* gm = MakeManager();
    Activate();
    // Neither a body nor an anchor is given here: the call has to log the error and return without
    // touching a transform.
    gm->SetPlayerPose(engine::TransformRef());
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "GameManager on \"GameManager\": Player body is null in GameManager"));

    engine::GameObject* rig = w.CreateGameObject("Rig");
    // The rig's offset tells the two readings apart. The anchor's world x of 1 must become the
    // body's local x of 1, which puts the body at world x 11; matching world poses instead would
    // give a local x of -9.
    rig->transform().SetPosition({10, 0, 0});
    engine::GameObject* body = w.CreateGameObject("Body", &rig->transform());
    engine::GameObject* anchor = w.CreateGameObject("Anchor");
    anchor->transform().SetPosition({1, 2, 3});
    anchor->transform().SetEulerAngles({0, 90, 0});
    gm->playerBody = body;
    gm->SetPlayerPose(&anchor->transform());

    engine::Vector3 p = body->transform().localPosition();
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    EXPECT_NEAR(p.z, 3, 1e-5);
    EXPECT_NEAR(body->transform().localEulerAngles().y, 90, 1e-3);
}

TEST_F(SessionTest, ClickSoundComesWithTheHapticTickAndNeitherWithoutASound) {
    GameManager* gm = MakeManager();
    Make<HapticManager>("Haptics");
    Activate();

    gm->PressButton();
    // ButtonSound is still unset, so the press must give neither a tick nor a voice.
    EXPECT_TRUE(engine::Haptics::played().empty());
    EXPECT_EQ(sound->voices().size(), 0u);

    gm->ButtonSound = Clip("click", 0.1f);
    gm->PressButton();
    gm->PressButton();  // one-shots overlap rather than cut each other off
    EXPECT_EQ(sound->PlayCount("click"), 2);
    // No step runs between the two presses, so both one-shots are still counted on the source.
    EXPECT_EQ(gm->GetComponent<engine::AudioSource>()->oneShotCount(), 2);
    EXPECT_EQ(engine::Haptics::played(),
              (std::vector<engine::HapticPreset>{engine::HapticPreset::Selection, engine::HapticPreset::Selection}));
}

TEST_F(SessionTest, AdRequestsAndEventsGoToTheAdsPackageWhenItIsThere) {
    GameManager* gm = MakeManager();
    Activate();
    gm->ShowAds();  // no orchestrator: nothing happens
    gm->AnalyticsEvent("Nobody");

    testsupport::AdsRig ads = testsupport::AdsRig::Build(w, false);
    ads.Preloaded(w);
    gm->ShowAds();  // the first interstitial of a session is skipped
    EXPECT_EQ(ads.FullScreen(), nullptr);
    gm->ShowAds();
    ASSERT_NE(ads.FullScreen(), nullptr);
    EXPECT_EQ(ads.FullScreen()->format, SimAdFormat::Interstitial);
    EXPECT_EQ(ads.FullScreen()->network, "AdMob");
    ads.CloseFullScreen();

    // AdMob has nothing left: the rewarded ad comes from the next network in the order.
    for (SimAdFormat f : {SimAdFormat::Rewarded, SimAdFormat::RewardedInterstitial}) ads.nets->admob.Forget(f);
    ads.admob->RewardedLoaded = ads.admob->RewardedInterstitialLoaded = false;
    gm->ShowRewardedAds();
    ASSERT_NE(ads.FullScreen(), nullptr);
    EXPECT_EQ(ads.FullScreen()->format, SimAdFormat::Rewarded);
    EXPECT_EQ(ads.FullScreen()->network, "LevelPlay");
    ads.CloseFullScreen();

    gm->AnalyticsEvent("Level_1");
    ASSERT_FALSE(ads.analytics->events.empty());
    EXPECT_EQ(ads.analytics->events.back(), "Level_1");
}

TEST_F(SessionTest, LoadingBarReadsProgressOverNineTenthsWithHalvesRoundedUp) {
    EXPECT_NEAR(GameManager::LoadFraction(0.45f), 0.5f, 1e-6);
    EXPECT_EQ(GameManager::LoadFraction(0.9f), 1.0f);
    // 1.0 / 0.9 is about 1.11, so the fraction has to be capped at 1.
    EXPECT_EQ(GameManager::LoadFraction(1.0f), 1.0f);
    EXPECT_EQ(GameManager::LoadFraction(0.0f), 0.0f);
    EXPECT_EQ(GameManager::PercentText(GameManager::LoadFraction(0.45f)), "50%");
    // Halves go up, never to the even neighbour.
    struct Case {
        float bar;
        const char* text;
    };
    // 0.125 and 0.625 are exact in binary, so they give true halves: 12.5 must become 13 and 62.5
    // must become 63, where rounding to even would give 12 and 62.
    for (const Case& c : {Case{0.456f, "46%"}, Case{0.125f, "13%"}, Case{0.625f, "63%"}, Case{0.004f, "0%"},
                          Case{1.0f, "100%"}})
        EXPECT_EQ(GameManager::PercentText(c.bar), c.text) << c.bar;
}

class SceneLoadTest : public SessionTest {
protected:
    // The file stream is a temporary, closed at the end of its statement, so the scene is fully
    // written before any test loads it.
    void SetUp() override {
        // One folder per test process: CTest runs these tests side by side.
        root = std::filesystem::path(::testing::TempDir()) /
               ("ttu_game_session_scenes_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root / "scenes");
        std::ofstream(root / "scenes" / "MainMenu.json") << R"({"format": 1, "objects": [{"name": "MenuRoot"}]})";
        engine::SceneManager::Of(w).SetContentRoot(root.string());
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    std::filesystem::path root;
};

TEST_F(SceneLoadTest, PausedSessionLoadsAfterTwoAndAHalfRealSecondsShowingProgress) {
    GameManager* gm = MakeManager();
    engine::GameObject* panel = w.CreateGameObject("Loading");
    panel->SetActive(false);
    gm->Loading = panel;
    gm->LoadingSlider = w.CreateGameObject("Bar")->AddComponent<engine::Slider>();
    gm->LoadingText = MakeText("Percent");
    Activate();
    w.Step();

    gm->PauseGame();
    gm->SceneLoad("MainMenu");
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(w.timeScale(), 1);
    gm->PauseGame();  // paused again while the panel is up: the wait is on real time
    EXPECT_EQ(gm->operation, nullptr);

    // Stops just short of the two and a half seconds; the next wait allows up to half a second
    // more for the operation to appear.
    w.RunFor(2.4, 0.1f);
    EXPECT_EQ(gm->operation, nullptr);
    w.RunUntil([&] { return gm->operation != nullptr; }, 0.5, 0.1f);
    ASSERT_NE(gm->operation, nullptr);

    // The load reads its file in one frame (progress 0.45): the bar shows half of it.
    std::shared_ptr<engine::AsyncOperation> op = gm->operation;
    // The test holds its own share of the operation because the manager goes away with the old
    // scene when the load completes.
    w.RunUntil([&] { return op->progress() > 0.4f; }, 1.0, 0.1f);
    w.Step(0.1f);
    // Guards the lines below: the manager and its bar may only be read while the old scene still
    // stands. The bar then shows 0.45 / 0.9 = 0.5.
    ASSERT_FALSE(op->isDone());
    EXPECT_NEAR(gm->LoadingSlider->value(), 0.5f, 1e-5);
    EXPECT_EQ(gm->LoadingText->text, "50%");

    w.RunUntil([&] { return op->isDone(); }, 1.0, 0.1f);
    EXPECT_TRUE(op->error().empty());
    EXPECT_NE(w.Find("MenuRoot"), nullptr);
    // The loaded scene holds only MenuRoot, so no manager takes the slot.
    EXPECT_EQ(GameManager::Instance.get(), nullptr);
}

TEST_F(SceneLoadTest, AnUnknownSceneLeavesTheLoadingPanelUp) {
    GameManager* gm = MakeManager();
    engine::GameObject* panel = w.CreateGameObject("Loading");
    panel->SetActive(false);
    gm->Loading = panel;
    Activate();
    gm->SceneLoad("Nowhere");
    // Long enough to pass the wait before loading, so the operation exists and has already failed.
    w.RunFor(3.0, 0.1f);
    ASSERT_NE(gm->operation, nullptr);
    EXPECT_TRUE(gm->operation->isDone());
    EXPECT_FALSE(gm->operation->error().empty());
    EXPECT_TRUE(panel->activeSelf());
    // A failed load leaves the old scene in place, which is why the manager can still be read
    // here.
    EXPECT_EQ(GameManager::Instance.get(), gm);
}

// The kit's task list reaches the session and the flight through hooks the manager installs.
TEST_F(SessionTest, CoffeeServiceShowsTheCartAndSetsInFlightThroughTheTaskHooks) {
    GameManager* gm = MakeManager();
    engine::GameObject* cart = w.CreateGameObject("Cart");
    cart->SetActive(false);
    gm->playerCart = cart;
    gm->takeOff = w.CreateGameObject("TakeOff")->AddComponent<engine::Button>();
    auto* flights = Make<FlightManager>("Flights");
    auto* tasks = Make<Corvale::TaskManager>("Tasks");
    Corvale::TaskItem coffee;
    coffee.ID = 14;
    coffee.ObjectiveName = "ServeCoffeeToPassengers";
    tasks->Tasks = {coffee};
    // Keeps the task from starting by itself, so the hooks can be checked before AssignTask sets
    // it off.
    tasks->AssignTheTaskOnStart = false;
    engine::GameObject* row = w.CreateGameObject("TaskRow");
    row->SetActive(false);
    row->AddComponent<Corvale::TaskItemUI>();
    tasks->TaskTemplate = row;
    Activate();
    w.Step();

    const Corvale::TaskHooks& hooks = Corvale::TaskHooks::Of(w);
    // Checked before the call below, since an empty hook cannot be called.
    ASSERT_TRUE(hooks.takeOffButton);
    EXPECT_EQ(hooks.takeOffButton(), gm->takeOff.get());

    tasks->AssignTask(14);
    w.RunFor(1.4);
    EXPECT_TRUE(cart->activeSelf());
    EXPECT_EQ(flights->GetCurrentState(), FlightManager::FlightState::In_Flight);
    EXPECT_TRUE(log.Contains("Flight state changed to: In_Flight"));
}

}  // namespace
}  // namespace gametest
