#pragma once
// The gameplay scene's level-flow interface: level complete, failed and hint panels, restart,
// next or random level, loading any scene behind a fill bar, the gameplay canvas and touch rig
// switches, and a fade of the controls and HUD indicators. Scene buttons and event lists call
// its operations; other code reaches it through GetInstance().
//
// Lifecycle:
//   Awake  fills an empty Instance slot (a second UIManager leaves the first in place and stays
//          alive) and, when InitFromGameManager is set, adds Init to the session's start-up
//          list; the session's GameManager has to be in the scene for that.
//   Start  runs Init itself only when InitFromGameManager is off.
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"

namespace engine {
class AsyncOperation;
class Button;
class CanvasGroup;
class Image;
class Text;
class TouchRig;
class TweenAnimation;
}  // namespace engine

class GameManager;

class UIManager : public engine::Component {
public:
    static void Bind(engine::Binder<UIManager>& b);

    static inline engine::Ref<UIManager> Instance;
    // The slot, or else the first UIManager in the loaded scenes; null when there is none.
    static UIManager* GetInstance();

    // ---- fields (scene) ----
    bool InitFromGameManager = true;
    engine::Ref<engine::CanvasGroup> ControlsGroup;      // may be empty
    engine::Ref<engine::CanvasGroup> HUDIndicatorGroup;  // may be empty
    engine::Ref<engine::GameObject> GameplayCanvas;      // may be empty
    engine::Ref<engine::TouchRig> TouchRig;
    engine::Ref<engine::Text> LevelRewardText;
    engine::Ref<engine::Text> HintText;
    engine::Ref<engine::GameObject> LevelCompletePanel;
    engine::Ref<engine::GameObject> LevelFailedPanel;
    engine::Ref<engine::TweenAnimation> HintPanel;  // its "Open" tweens open the hint
    engine::Ref<engine::Button> InfoButton;
    engine::Ref<engine::GameObject> Loading;
    engine::Ref<engine::Image> LoadingSlider;  // filled image, 0 to 1
    std::shared_ptr<engine::AsyncOperation> operation;
    engine::Ref<GameManager> gameManager;  // set by Init
    bool isFocus = false;                  // true fades the controls and indicators out

    void Awake() override;
    void Start() override;

    // ---- operations ----
    void LevelComplete(int Coins);
    void LevelSkip(int Coins) { LevelComplete(Coins); }
    void LevelFailed();
    void ChangeHint(std::string str);
    void Restart();
    void LoadScene(std::string str);
    void Next();
    void RandomLevel();
    void GameplayCanvasHandle(bool State);
    void TouchRigState(bool state);
    // One step of the controls' and indicators' fade; call it once per frame to fade.
    void TickUpdate() { HudFader(); }

    void Init();

    static constexpr const char* LevelKey = "Level";
    static constexpr const char* TotalLevelsKey = "TotalLevels";
    static constexpr const char* GameplayScene = "Gameplay";
    static constexpr const char* HintOpenId = "Open";

private:
    void HudFader();
    engine::Routine LoadSceneRoutine(std::string scene);
};
