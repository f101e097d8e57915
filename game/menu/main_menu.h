#pragma once
// The main menu scene's controller: background music back on, first-run defaults, and the
// operations the menu's buttons and slider call (play behind a loading bar, master volume,
// rate, more games, privacy policy, ads, the click sound, analytics).
//
// Lifecycle:
//   Awake  takes the audio source of its own object (the click sound plays there).
//   Start  frees the pointer, unmutes the music object tagged "BGM" (it survives scene loads),
//          writes the first-run keys when "NewGame" is 0, puts the player's own settings back
//          over them (game/settings/player_settings_apply.h), shows the kept volume on
//          VolumeSlider and reports "In MainMenu".
//
// Calls out, each skipped when the component is absent: AdsManager, TarnAnalytics.
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"

namespace engine {
class AsyncOperation;
class AudioClip;
class AudioSource;
class Slider;
class Text;
}  // namespace engine

class MainMenu : public engine::Component {
public:
    static void Bind(engine::Binder<MainMenu>& b);

    // ---- fields (scene) ----
    std::shared_ptr<engine::AudioClip> ButtonSound;  // may be empty
    engine::Ref<engine::GameObject> Loading;         // loading panel
    engine::Ref<engine::Slider> LoadingSlider;
    engine::Ref<engine::Text> LoadingText;
    engine::Ref<engine::Slider> VolumeSlider;        // shows the kept volume; may be empty
    std::shared_ptr<engine::AsyncOperation> operation;

    void Awake() override;
    void Start() override;

    // ---- operations ----
    void SceneLoad(std::string scene);
    void Sound(float value);
    void MoreGames();
    void RateUs();
    void OpenPrivacy();
    void ShowAds();
    void RewardedAds();
    void PressButton();
    void Analytics(std::string Msg);

    // Stored keys.
    static constexpr const char* NewGameKey = "NewGame";
    static constexpr const char* CameraSensitivityKey = "CameraSenstivity";
    static constexpr const char* GraphicsKey = "GraphicsSettings";
    static constexpr int FirstRunCameraSensitivity = 5;

private:
    engine::Routine LoadSceneRoutine(std::string scene);
    engine::Ref<engine::AudioSource> audioSource_;
};
