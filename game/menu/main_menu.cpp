/*
 * Sets up the menu scene and carries out what its controls ask for. Start writes defaults when the
 * store is fresh, then lays the player's kept settings over them, so that order matters. Playing a
 * level runs as a routine that shows the loading panel, waits, starts the load and updates the bar
 * once a frame until the load is done. The remaining operations hand over to the ads, analytics or
 * audio side and do nothing when it is absent.
 */
#include "game/menu/main_menu.h"

#include "ads/analytics/tarn_analytics.h"
#include "ads/mediation/ads_manager.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/checks.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/platform/player_settings.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/session/game_manager.h"
#include "game/settings/player_settings_apply.h"

void MainMenu::Bind(engine::Binder<MainMenu>& b) {
    b.Field("ButtonSound", &MainMenu::ButtonSound);
    b.Field("Loading", &MainMenu::Loading);
    b.Field("LoadingSlider", &MainMenu::LoadingSlider);
    b.Field("LoadingText", &MainMenu::LoadingText);
    b.Field("VolumeSlider", &MainMenu::VolumeSlider);
    b.Method("SceneLoad", &MainMenu::SceneLoad);
    b.Method("Sound", &MainMenu::Sound);
    b.Method("MoreGames", &MainMenu::MoreGames);
    b.Method("RateUs", &MainMenu::RateUs);
    b.Method("OpenPrivacy", &MainMenu::OpenPrivacy);
    b.Method("ShowAds", &MainMenu::ShowAds);
    b.Method("RewardedAds", &MainMenu::RewardedAds);
    b.Method("PressButton", &MainMenu::PressButton);
    b.Method("Analytics", &MainMenu::Analytics);
}

void MainMenu::Awake() {
    audioSource_ = GetComponent<engine::AudioSource>();
    if (!audioSource_) engine::WarnFrom(*this, "MainMenu has no audio source for its click sound");
}

void MainMenu::Start() {
    engine::Cursor::SetLockState(engine::CursorLockMode::None);
    engine::Cursor::SetVisible(true);

    if (engine::GameObject* music = world().FindWithTag("BGM"))
        if (auto* source = music->GetComponent<engine::AudioSource>()) source->mute = false;

    // The gameplay session wipes the store, so these come back after every flight too.
    engine::Store& store = engine::StoreOf(world());
    // A missing key reads as 0, so this block runs on the first launch and again after a clear has
    // removed the key. Writing 1 keeps later menu visits from resetting the values.
    if (store.GetInt(NewGameKey, 0) == 0) {
        store.SetInt(CameraSensitivityKey, FirstRunCameraSensitivity);
        store.SetInt(NewGameKey, 1);
        store.SetInt(GraphicsKey, 0);
        store.Save();
    }
    // The player's own settings outlast the store's clears: put back after the defaults above.
    ApplyPlayerSettings(world(), true);
    // Set without notifying, so showing the kept volume does not fire the slider's change event as
    // if the player had dragged it.
    if (engine::Slider* volume = VolumeSlider.get())
        volume->SetValueWithoutNotify(engine::PlayerSettings::Of(world()).values().volume);

    Analytics("In MainMenu");
}

void MainMenu::SceneLoad(std::string scene) { StartRoutine(LoadSceneRoutine(std::move(scene))); }

// Takes the name by value because the routine outlives the call that started it; a reference could
// dangle after the first wait.
engine::Routine MainMenu::LoadSceneRoutine(std::string scene) {
    // Puts normal speed back in case the game was paused or slowed, so the next scene does not
    // start with that time scale.
    world().SetTimeScale(1);
    if (engine::GameObject* panel = Loading.get()) panel->SetActive(true);
    // The panel is already up during this wait, and real time keeps it independent of the time
    // scale.
    co_await engine::WaitRealtime(GameManager::LoadingWaitSeconds);

    operation = engine::SceneManager::Of(world()).LoadSceneAsync(scene);
    // The new scene ends this routine when it replaces the menu; a refused load leaves the
    // panel up with the reason in the log.
    while (!operation->isDone()) {
        // The raw load progress goes through the session's own conversion, and the bar and the
        // percent text share the result so they cannot disagree.
        float fraction = GameManager::LoadFraction(operation->progress());
        if (engine::Slider* bar = LoadingSlider.get()) bar->SetValue(fraction);
        if (engine::Text* text = LoadingText.get()) text->SetText(GameManager::PercentText(fraction));
        co_await engine::NextFrame();
    }
}

// The first call makes the change heard at once; the second keeps it in the player settings, where
// Start reads the slider's position next time.
void MainMenu::Sound(float value) {
    engine::AudioListener::SetVolume(value);
    engine::PlayerSettings::Of(world()).SetVolume(value);
}

void MainMenu::MoreGames() {
    if (AdsManager* ads = AdsManager::GetInstance()) ads->MoreGames();
}

void MainMenu::RateUs() {
    if (AdsManager* ads = AdsManager::GetInstance()) ads->RateUs();
}

void MainMenu::OpenPrivacy() {
    if (AdsManager* ads = AdsManager::GetInstance()) ads->OpenPrivacyPolicy();
}

void MainMenu::ShowAds() {
    if (AdsManager* ads = AdsManager::GetInstance()) ads->ShowAds();
}

// Passes no reward callback, so watching this ad grants nothing through this class.
void MainMenu::RewardedAds() {
    if (AdsManager* ads = AdsManager::GetInstance()) ads->ShowRewardedAds();
}

void MainMenu::PressButton() {
    if (!ButtonSound) return;
    if (engine::AudioSource* source = audioSource_.get()) source->PlayOneShot(ButtonSound);
}

void MainMenu::Analytics(std::string Msg) {
    if (TarnAnalytics* analytics = TarnAnalytics::GetInstance()) analytics->LogEvent(std::move(Msg));
}
