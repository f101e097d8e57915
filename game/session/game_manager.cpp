/*
 * Runs a gameplay session from one component that others reach through Instance. Awake claims that
 * slot and connects the kit's task list to the game; Start then prepares the player, music and
 * stored settings before running the start-up callbacks. After that the object is passive: buttons
 * and other components call its operations by the names given in Bind. Scene loading is the one
 * operation spread over several frames, as a routine that drives the loading panel. Scene
 * references are looked up at the moment of use and tested for null, so a missing object usually
 * turns a call into a no-op.
 */
#include "game/session/game_manager.h"

#include "game/settings/player_settings_apply.h"

#include <cmath>

#include "ads/analytics/tarn_analytics.h"
#include "ads/mediation/ads_manager.h"
#include "engine/core/checks.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/singleton.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/flight/flight_manager.h"
#include "game/flow/double_pay_offer.h"
#include "game/others/haptic_manager.h"
#include "kit/tasks/task_hooks.h"

// Scene data and button events find members by these strings, so an operation missing from the
// list cannot be called from a scene. The running load, operation, is left out because it exists
// just at run time.
void GameManager::Bind(engine::Binder<GameManager>& b) {
    b.Field("controls", &GameManager::controls);
    b.Field("playerBody", &GameManager::playerBody);
    b.Field("playerPlacement", &GameManager::playerPlacement);
    b.Field("Loading", &GameManager::Loading);
    b.Field("LoadingSlider", &GameManager::LoadingSlider);
    b.Field("LoadingText", &GameManager::LoadingText);
    b.Field("isGamePaused", &GameManager::isGamePaused);
    b.Field("ButtonSound", &GameManager::ButtonSound);
    b.Field("levelCompleteSound", &GameManager::levelCompleteSound);
    b.Field("cabinTurnSound", &GameManager::cabinTurnSound);
    b.Field("playerCart", &GameManager::playerCart);
    b.Field("action2", &GameManager::action2);
    b.Field("takeOff", &GameManager::takeOff);
    b.Field("m_InitAllBehavior", &GameManager::m_InitAllBehavior);
    b.Method("SetPlayerPose", &GameManager::SetPlayerPose);
    b.Method("PauseGame", &GameManager::PauseGame);
    b.Method("ResumeGame", &GameManager::ResumeGame);
    b.Method("PressButton", &GameManager::PressButton);
    b.Method("OffControls", &GameManager::OffControls);
    b.Method("OfCanvas", &GameManager::OfCanvas);
    b.Method("OnControls", &GameManager::OnControls);
    b.Method("OnCanvas", &GameManager::OnCanvas);
    b.Method("PlayCabinsSound", &GameManager::PlayCabinsSound);
    b.Method("playCompletionSound", &GameManager::playCompletionSound);
    b.Method("SceneLoad", &GameManager::SceneLoad);
    b.Method("ShowAds", &GameManager::ShowAds);
    b.Method("ShowRewardedAds", &GameManager::ShowRewardedAds);
    b.Method("AnalyticsEvent", &GameManager::AnalyticsEvent);
}

void GameManager::Awake() {
    // A rejected duplicate leaves here, before it can touch the audio source or the task hooks, so
    // the first manager's set-up stays in force.
    if (!engine::ClaimUniqueSingleton(Instance, this)) return;
    audioSource_ = GetComponent<engine::AudioSource>();
    InstallTaskHooks();
}

// The kit's task list cannot name the game; it reaches the session and the flight through
// these hooks, which look the singletons up each time (scenes come and go).
void GameManager::InstallTaskHooks() {
    // The hooks belong to the world and capture nothing: they hold no pointer to this manager and
    // can outlive it. With no live manager or flight they do nothing, or return null for the
    // button.
    Corvale::TaskHooks& hooks = Corvale::TaskHooks::Of(world());
    hooks.onCoffeeServiceAssigned = [] {
        if (GameManager* gm = Instance.get())
            if (engine::GameObject* cart = gm->playerCart.get()) cart->SetActive(true);
        // The flight state changes even when there is no manager or cart to show, since the two
        // lookups are independent.
        if (FlightManager* fm = FlightManager::Instance.get()) fm->SetFlightState(FlightManager::FlightState::In_Flight);
    };
    hooks.takeOffButton = []() -> engine::Button* {
        GameManager* gm = Instance.get();
        return gm ? gm->takeOff.get() : nullptr;
    };
    // The level-complete panel's offer doubles what the flight's tasks paid.
    hooks.onTaskPaid = [](int amount) {
        // The amount is passed on as each payment happens; without an offer object in the scene it
        // is simply dropped.
        if (DoublePayOffer* offer = DoublePayOffer::Instance.get()) offer->TaskPaid(amount);
    };
}

void GameManager::Start() {
    // A value set in the scene for playerPlacement is replaced whenever a body is present; without
    // one it is kept and a warning is logged.
    if (engine::GameObject* body = playerBody.get())
        playerPlacement = &body->transform();
    else
        engine::WarnFrom(*this, "Player body reference not set in GameManager");

    // Muting keeps the source playing silently instead of stopping it, so its position runs on.
    if (engine::GameObject* music = world().FindWithTag("BGM"))
        if (auto* source = music->GetComponent<engine::AudioSource>()) source->mute = true;

    engine::Store& store = engine::StoreOf(world());
    // The order matters: the clear wipes the look speed too, so the player's settings are put back
    // after it and the save then stores the result of both. Passing false leaves the graphics
    // preset in use and does not write its key.
    store.DeleteAll();
    ApplyPlayerSettings(world(), false);
    store.Save();

    AnalyticsEvent("In Gameplay");

    // Comes last, so the callbacks find the placement taken and the settings restored.
    if (!m_InitAllBehavior.Empty()) m_InitAllBehavior.Invoke();
}

// A missing body is reported as a set-up error, while an empty anchor is accepted quietly and the
// player stays put.
void GameManager::SetPlayerPose(engine::TransformRef anchor) {
    engine::GameObject* body = playerBody.get();
    if (!engine::Require(body, *this, "Player body is null in GameManager")) {
        return;
    }
    engine::Transform* target = anchor.get();
    if (!target) return;
    body->transform().SetLocalPositionAndRotation(target->position(), target->rotation());
}

// The flag is for other code to read; the freeze itself comes from the time scale of 0, which
// halts whatever runs on game time. Calling it twice changes nothing more, and one ResumeGame
// undoes it.
void GameManager::PauseGame() {
    isGamePaused = true;
    world().SetTimeScale(0);
}

void GameManager::ResumeGame() {
    isGamePaused = false;
    world().SetTimeScale(1);
}

void GameManager::PressButton() {
    if (!ButtonSound) return;  // no click sound, no tick either
    // The haptic tick does not depend on the audio source: with a click clip set but no source,
    // the tick still happens.
    if (engine::AudioSource* source = audioSource_.get()) source->PlayOneShot(ButtonSound);
    if (HapticManager* haptics = HapticManager::instance.get()) haptics->SelectionButton();
}

// Both the alpha and the active state are changed, and OnControls restores both; undoing just one
// would leave the controls invisible or inactive.
void GameManager::OffControls() {
    engine::CanvasGroup* group = controls.get();
    if (!group) return;
    group->alpha = 0;
    group->gameObject().SetActive(false);
}

void GameManager::OnControls() {
    engine::CanvasGroup* group = controls.get();
    if (!group) return;
    group->alpha = 1;
    group->gameObject().SetActive(true);
}

void GameManager::PlayCabinsSound() {
    if (engine::AudioSource* cabin = cabinTurnSound.get()) cabin->Play();
}

void GameManager::playCompletionSound() {
    engine::AudioSource* source = audioSource_.get();
    if (levelCompleteSound && source) source->PlayOneShot(levelCompleteSound);
}

// Returns at once; the work goes on in the routine over the following frames.
void GameManager::SceneLoad(std::string scene) { StartRoutine(LoadSceneRoutine(std::move(scene))); }

float GameManager::LoadFraction(float progress) { return engine::Mathf::Clamp01(progress / 0.9f); }

std::string GameManager::PercentText(float fraction) {
    // Halves go up (0.5% of a bar is never shown as the lower figure).
    return std::to_string(std::lround(static_cast<double>(fraction) * 100.0)) + "%";
}

engine::Routine GameManager::LoadSceneRoutine(std::string scene) {
    // Undoes a pause, so a load asked for from a paused game does not carry a time scale of 0
    // onwards.
    world().SetTimeScale(1);
    if (engine::GameObject* panel = Loading.get()) panel->SetActive(true);
    // Counted in real time, so the wait with the panel up lasts the same whatever the time scale.
    // The load has not begun yet, and the bar keeps its earlier reading until the loop below.
    co_await engine::WaitRealtime(LoadingWaitSeconds);

    operation = engine::SceneManager::Of(world()).LoadSceneAsync(scene);
    // The new scene replaces this one (and ends this routine) at the end of the frame it is
    // ready; a refused load ends with isDone and leaves the panel up.
    while (!operation->isDone()) {
        // Example: a progress of 0.3 gives 0.3 / 0.9 = 0.333, so the slider gets 0.333 and the
        // text reads "33%"; at 0.9 they show 1 and "100%".
        float fraction = LoadFraction(operation->progress());
        if (engine::Slider* slider = LoadingSlider.get()) slider->SetValue(fraction);
        if (engine::Text* text = LoadingText.get()) text->SetText(PercentText(fraction));
        // Yielding here lets the frame finish and the load advance; without it the loop would spin
        // inside a single frame.
        co_await engine::NextFrame();
    }
}

void GameManager::ShowAds() {
    if (AdsManager* ads = AdsManager::GetInstance()) ads->ShowAds();
}

void GameManager::ShowRewardedAds() {
    if (AdsManager* ads = AdsManager::GetInstance()) ads->ShowRewardedAds();
}

// The message is taken by value and moved on, so a caller's own string is untouched.
void GameManager::AnalyticsEvent(std::string Msg) {
    if (TarnAnalytics* analytics = TarnAnalytics::GetInstance()) analytics->LogEvent(std::move(Msg));
}
