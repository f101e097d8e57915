// The splash, the main menu and the graphics quality buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/analytics/tarn_analytics.h"
#include "ads/mediation/ads_manager.h"
#include "engine/platform/player_settings.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/registry.h"
#include "engine/input/input_system.h"
#include "engine/platform/app_info.h"
#include "engine/render/quality_settings.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_manager.h"
#include "engine/setup/engine_setup.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "game/menu/graphics_settings_manager.h"
#include "game/menu/main_menu.h"
#include "game/menu/splash.h"
#include "game_world.h"
#include "tests/support/ads_rig.h"

namespace gametest {
namespace {

// 0.125, 0.375 and 0.625 are exact in binary, so times 100 they are true halves: 12.5 goes down to
// 12, 37.5 up to 38 and 62.5 down to 62. Rounding halves up would give 13% and 63% and fail here.
TEST(SplashText, HalvesGoToTheEvenNeighbour) {
    struct Case {
        float p;
        const char* text;
    };
    for (const Case& c : {Case{0, "0%"}, Case{0.125f, "12%"}, Case{0.375f, "38%"}, Case{0.5f, "50%"},
                          Case{0.625f, "62%"}, Case{0.013f, "1%"}, Case{1, "100%"}})
        EXPECT_EQ(Splash::ProgressText(c.p), c.text) << c.p;
}

class SplashScene : public GameWorld {
protected:
    SplashScene() {
        RegisterAllTypes();
        engine::UsePlaceholderRenderAssets();
        engine::UseContentFolder(TTU_SOURCE_DIR "/content");
        engine::SceneManager::Of(w).SetContentRoot(TTU_SOURCE_DIR "/content");
    }
    // The splash leaves the sleep timeout at NeverSleep. That setting is reached without a world,
    // so it would outlast this one and leak into later tests unless it is put back.
    ~SplashScene() override { engine::Screen::Reset(); }

    // MenuCanvas belongs to the MainMenu scene, so finding it means that scene has taken over.
    bool MenuIsIn() const { return w.Find("MenuCanvas") != nullptr; }
};

// The loading time keeps its default here. The bar is sampled on both sides of its middle: under
// half at 4.9 s, over half at 5.1 s, where the text reads 51%.
TEST_F(SplashScene, TheBarRunsItsTimeThenTheMenuTakesOver) {
    Splash* splash = Make<Splash>("Splash");
    splash->slider = w.CreateGameObject("Bar")->AddComponent<engine::Slider>();
    splash->loadingText = MakeText("Percent");
    Activate();

    w.RunFor(4.9);
    EXPECT_LT(splash->slider->value(), 0.5f);
    w.RunFor(0.2);
    EXPECT_GT(splash->slider->value(), 0.5f);
    EXPECT_EQ(splash->loadingText->text, "51%");
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);
    EXPECT_FALSE(MenuIsIn()) << "the menu waits behind the splash, loaded or not";

    // The splash goes with the frame that lets the menu in; its text stays to be read.
    engine::Ref<engine::Text> text = splash->loadingText.get();
    // The splash pointer must not be used once the menu is in, so the text is held through its own
    // Ref and its object is kept across the scene change.
    w.DontDestroyOnLoad(&text->gameObject());
    std::string lastText;
    double completeAt = -1;
    // The 12 s limit ends the loop if the menu never comes, so the test fails on the check below
    // instead of hanging.
    while (!MenuIsIn() && w.time().time < 12) {
        w.Step();
        if (engine::Text* t = text.get()) lastText = t->text;
        // A negative completeAt means the words have not been seen yet, so only the first frame
        // that shows them is recorded.
        if (completeAt < 0 && lastText == "Loading Complete!") completeAt = w.time().time;
    }
    EXPECT_TRUE(MenuIsIn());
    EXPECT_EQ(lastText, "Loading Complete!");
    EXPECT_NEAR(completeAt, 9.9, 0.02);
    EXPECT_NEAR(w.time().time, 9.9, 0.05) << "the menu takes over at once";
}

// loadingText stays unset, so the splash has to run without it. With a loading time of 1 s the bar
// is at half after 0.5 s, give or take about a frame, and the menu is in by 1.1 s.
TEST_F(SplashScene, WithoutATextTheBarStillRunsAndTheMenuComes) {
    Splash* splash = Make<Splash>("Splash");
    splash->loadingTime = 1;
    splash->slider = w.CreateGameObject("Bar")->AddComponent<engine::Slider>();
    Activate();
    w.RunFor(0.5);
    EXPECT_NEAR(splash->slider->value(), 0.5f, 0.02f);
    w.RunFor(0.6);
    EXPECT_TRUE(MenuIsIn());
}

// Whatever the menu's rewarded ad granted would be wiped when the session starts: the shipped
// menu offers no such button.
TEST_F(SplashScene, TheShippedMenuOffersNoRewardItCannotKeep) {
    std::string error;
    ASSERT_TRUE(engine::SceneManager::Of(w).LoadSceneNow("MainMenu", &error)) << error;
    w.Step();
    // Finding the play button first proves the scene and the path are right. Without it, the
    // missing rewarded button could pass merely because the canvas was not there.
    ASSERT_NE(w.Find("MenuCanvas/PlayButton"), nullptr);
    EXPECT_EQ(w.Find("MenuCanvas/RewardedButton"), nullptr);
}

class MenuWorld : public GameWorld {
protected:
    // The music starts muted and the pointer locked, the opposite of what the menu should leave,
    // so the first-frame test sees a real change and not a default.
    MenuWorld() {
        music = w.CreateGameObject("Music");
        music->SetTag("BGM");
        musicSource = music->AddComponent<engine::AudioSource>();
        musicSource->mute = true;  // as the cabin leaves it
        rig = testsupport::AdsRig::Build(w, false);
        ads = rig.ads;
        analytics = rig.analytics;
        engine::Cursor::SetLockState(engine::CursorLockMode::Locked);
    }
    // The listener's volume is shared by all worlds, and the volume test leaves it at 0.25.
    ~MenuWorld() override { engine::AudioListener::SetVolume(1); }

    // The menu's first frame runs inside this call, so stored keys and presets that it should find
    // must be set before it. The loading panel starts hidden so that a test can see it being
    // shown.
    MainMenu* MakeMenu() {
        MainMenu* menu = Make<MainMenu>("Menu");
        menu->gameObject().AddComponent<engine::AudioSource>();
        menu->Loading = w.CreateGameObject("Loading");
        menu->Loading->SetActive(false);
        Activate();
        w.Step();
        return menu;
    }

    engine::GameObject* music = nullptr;
    engine::AudioSource* musicSource = nullptr;
    testsupport::AdsRig rig;
    AdsManager* ads = nullptr;
    TarnAnalytics* analytics = nullptr;
};

TEST_F(MenuWorld, FirstFrameFreesThePointerUnmutesTheMusicAndWritesFirstRunKeys) {
    MakeMenu();
    EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::None);
    EXPECT_FALSE(musicSource->mute);
    // The fallback of -1 tells a key that was never written from one holding a real value.
    EXPECT_EQ(store().GetInt("NewGame", -1), 1);
    EXPECT_EQ(store().GetInt("CameraSenstivity", -1), 5);
    // The first-run 0 is written, then the player's preset (the default, Medium) put back over it.
    EXPECT_EQ(store().GetInt("GraphicsSettings", -1), 2);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(analytics->events, std::vector<std::string>{"In MainMenu"});
}

// GraphicsSettings alone would not prove that the first-run writes were skipped, since the preset
// of 3 would be put back over the 0 anyway. The missing CameraSenstivity key does prove it.
TEST_F(MenuWorld, LaterVisitsKeepTheStoredChoices) {
    engine::PlayerSettings::Of(w).SetGraphicsPreset(3);
    store().SetInt("NewGame", 1);
    store().SetInt("GraphicsSettings", 3);
    MakeMenu();
    EXPECT_EQ(store().GetInt("GraphicsSettings"), 3);
    EXPECT_FALSE(store().HasKey("CameraSenstivity"));
}

TEST_F(MenuWorld, ButtonsReachTheAdsOrchestratorByName) {
    MainMenu* menu = MakeMenu();
    rig.Preloaded(w);
    // The order matters: the opened pages are compared in sequence, and ShowAds uses up the
    // skipped first request so that the next call shows an ad.
    for (const char* method : {"RateUs", "MoreGames", "OpenPrivacy", "ShowAds"})
        EXPECT_TRUE(engine::CallMethod(*menu, method).called()) << method;
    auto* opener = dynamic_cast<engine::RecordingUrlOpener*>(engine::Platform::Of(w).urlOpener.get());
    ASSERT_NE(opener, nullptr);
    const std::string page = ads->StoreHost + "/store/apps/details?id=" + AdsConfigOf(w).PackageName;
    // RateUs and MoreGames both open the app's store page, hence the same address twice before the
    // policy.
    EXPECT_EQ(opener->opened, (std::vector<std::string>{page, page, AdsConfigOf(w).Policy}));
    EXPECT_EQ(rig.FullScreen(), nullptr);  // the first interstitial of a session is skipped

    engine::CallMethod(*menu, "ShowAds");
    ASSERT_NE(rig.FullScreen(), nullptr);
    EXPECT_EQ(rig.FullScreen()->format, SimAdFormat::Interstitial);
    // The interstitial is closed first, so that the next full-screen ad can only be the one
    // RewardedAds asked for.
    rig.CloseFullScreen();
    engine::CallMethod(*menu, "RewardedAds");
    ASSERT_NE(rig.FullScreen(), nullptr);
    EXPECT_EQ(rig.FullScreen()->format, SimAdFormat::RewardedInterstitial);
    EXPECT_EQ(rig.FullScreen()->network, "AdMob");
}

TEST_F(MenuWorld, VolumeAndClickSound) {
    MainMenu* menu = MakeMenu();
    menu->Sound(0.25f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.25f);

    menu->PressButton();  // no clip: silent
    EXPECT_EQ(sound->voices().size(), 0u);
    menu->ButtonSound = Clip("click", 0.1f);
    menu->PressButton();
    EXPECT_EQ(sound->PlayCount("click"), 1);
}

TEST_F(MenuWorld, PlayShowsTheLoadingPanelAndWaitsBeforeLoading) {
    MainMenu* menu = MakeMenu();
    // Time is stopped beforehand to show that SceneLoad sets it running again.
    w.SetTimeScale(0);
    menu->SceneLoad("NoSuchScene");
    EXPECT_EQ(w.timeScale(), 1.0f);
    EXPECT_TRUE(menu->Loading->activeSelf());
    // The two runs bracket the 2.5 s wait: no operation at 2.4 s, one at 2.6 s. Only the requested
    // name is checked, so the scene need not exist.
    w.RunFor(2.4);
    EXPECT_EQ(menu->operation, nullptr) << "the load starts after 2.5 s of real time";
    w.RunFor(0.2);
    ASSERT_NE(menu->operation, nullptr);
    EXPECT_EQ(menu->operation->sceneName(), "NoSuchScene");
}

class GraphicsMenu : public GameWorld {
protected:
    // The quality level is also shared beyond the world, and these tests leave it changed.
    ~GraphicsMenu() override { engine::QualitySettings::Reset(); }

    // The index of a button is its quality level, and each button has its mark at the same index
    // in the second list. The stored level must be set before the call, because the manager reads
    // it during the step in here.
    GraphicsSettingsManager* MakeManager(int buttons) {
        GraphicsSettingsManager* gm = Make<GraphicsSettingsManager>("Graphics");
        for (int i = 0; i < buttons; ++i) {
            engine::GameObject* b = w.CreateGameObject("Quality" + std::to_string(i));
            gm->SettingButtons.push_back(b->AddComponent<engine::Button>());
            gm->SelectionMarks.push_back(w.CreateGameObject("Mark", &b->transform())->AddComponent<engine::Image>());
        }
        gm->FakeLoading = w.CreateGameObject("FakeLoading");
        gm->FakeLoading->SetActive(false);
        Activate();
        w.Step();
        return gm;
    }
    // One letter per button: 'x' greyed out and marked, '-' active and unmarked, '?' mixed.
    static std::string Marks(const GraphicsSettingsManager& gm) {
        std::string s;
        for (size_t i = 0; i < gm.SettingButtons.size(); ++i) {
            bool greyed = !gm.SettingButtons[i]->interactable;
            bool marked = gm.SelectionMarks[i]->gameObject().activeSelf();
            s += greyed && marked ? 'x' : !greyed && !marked ? '-' : '?';
        }
        return s;
    }
};

TEST_F(GraphicsMenu, StartMarksTheStoredLevel) {
    store().SetInt("GraphicsSettings", 1);
    GraphicsSettingsManager* gm = MakeManager(3);
    EXPECT_EQ(Marks(*gm), "-x-");
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
}

// Going from "x--" to "--x" also shows that the old choice is released: button 0 becomes active
// and loses its mark.
TEST_F(GraphicsMenu, ChoosingALevelStoresAppliesAndMarksIt) {
    GraphicsSettingsManager* gm = MakeManager(3);
    EXPECT_EQ(Marks(*gm), "x--") << "no stored level means level 0";
    gm->SaveGraphicsSettings(2);
    EXPECT_EQ(Marks(*gm), "--x");
    EXPECT_EQ(store().GetInt("GraphicsSettings"), 2);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
    EXPECT_TRUE(gm->FakeLoading->activeSelf());
}

// Three buttons cover levels 0 to 2, so level 4 has no entry in either list. It is still applied
// to the quality settings, and every button stays active.
TEST_F(GraphicsMenu, AStoredLevelWithNoButtonMarksNothing) {
    store().SetInt("GraphicsSettings", 4);
    GraphicsSettingsManager* gm = MakeManager(3);
    EXPECT_EQ(Marks(*gm), "---");
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 4);
}

}  // namespace
}  // namespace gametest
