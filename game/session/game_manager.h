#pragma once
// The gameplay scene's session object. Starts the session on the scene's first frame and
// offers the session services the scene's buttons and other components call: pause and
// resume, the on-screen controls, the click sound with its haptic tick, the cabin and
// level-complete sounds, scene loading behind a progress bar and ad requests. It also holds
// a few shared scene objects: the action button, the take-off button and the service cart.
//
// Lifecycle:
//   Awake   claims the Instance slot (a second live manager destroys its own object), takes
//           the audio source of its own object and gives the kit's task list its game hooks
//           (coffee service, take-off button). Every field set in the scene is set.
//   Start   takes the player's placement, mutes the menu music (tag "BGM"), clears the whole
//           store, reports "In Gameplay" and runs the start-up list. Components that add
//           themselves to m_InitAllBehavior do so in their Awake; later additions never run.
//
// Calls out, each skipped when the component is absent: HapticManager (click tick),
// AdsManager (ads), TarnAnalytics (events).
#include <memory>
#include <string>

#include "engine/core/event_list.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"

namespace engine {
class AsyncOperation;
class AudioClip;
class AudioSource;
class Button;
class CanvasGroup;
class Slider;
class Text;
}  // namespace engine

class GameManager : public engine::Component {
public:
    // The start-up list: parameterless callbacks run in the order added.
    using m_InitAll = engine::Multicast;

    static inline engine::Ref<GameManager> Instance;
    static void Bind(engine::Binder<GameManager>& b);

    // ---- fields (scene) ----
    engine::Ref<engine::CanvasGroup> controls;      // the on-screen controls
    engine::Ref<engine::GameObject> playerBody;
    engine::TransformRef playerPlacement;            // the body's placement, taken at Start
    engine::Ref<engine::GameObject> Loading;         // loading panel
    engine::Ref<engine::Slider> LoadingSlider;
    engine::Ref<engine::Text> LoadingText;
    bool isGamePaused = false;
    std::shared_ptr<engine::AudioClip> ButtonSound;
    std::shared_ptr<engine::AudioClip> levelCompleteSound;
    engine::Ref<engine::AudioSource> cabinTurnSound;
    engine::Ref<engine::GameObject> playerCart;      // shown when the coffee service is assigned
    std::shared_ptr<engine::AsyncOperation> operation;  // the load started by SceneLoad
    engine::Ref<engine::Button> action2;             // the contextual action button
    engine::Ref<engine::Button> takeOff;             // usable once the doors are shut
    m_InitAll m_InitAllBehavior;

    void Awake() override;
    void Start() override;

    // ---- operations ----
    void SetPlayerPose(engine::TransformRef anchor);
    void PauseGame();
    void ResumeGame();
    void PressButton();
    void OffControls();
    void OfCanvas() { OffControls(); }
    void OnControls();
    void OnCanvas() { OnControls(); }
    void PlayCabinsSound();
    void playCompletionSound();
    void SceneLoad(std::string scene);
    void ShowAds();
    void ShowRewardedAds();
    void AnalyticsEvent(std::string Msg);

    // The loading bar's reading of a load's progress: progress / 0.9 clamped to 0..1 (a load
    // reports 0.9 once it only waits to be switched to), and that as whole percent with halves
    // rounded up: a fraction of 0.456 reads "46%", a progress of 0.45 reads "50%".
    static float LoadFraction(float progress);
    static std::string PercentText(float fraction);

    static constexpr double LoadingWaitSeconds = 2.5;  // real time, before the load starts

private:
    engine::Routine LoadSceneRoutine(std::string scene);
    void InstallTaskHooks();
    engine::Ref<engine::AudioSource> audioSource_;  // click and completion one-shots
};
