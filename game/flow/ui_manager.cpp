/*
 * Shows the level panels, hints and HUD, and loads scenes behind a loading panel. Init runs by one
 * of two routes, picked by InitFromGameManager: from the session's init list, or from Start.
 * Restart, LoadScene, Next and RandomLevel all end in LoadSceneRoutine, which resets the time
 * scale, waits and then follows the load. Level numbers pass to the next scene through the store.
 */
#include "game/flow/ui_manager.h"

#include "engine/anim/tween.h"
#include "engine/core/checks.h"
#include "engine/core/random.h"
#include "engine/core/singleton.h"
#include "engine/core/world.h"
#include "engine/input/touch_rig.h"
#include "engine/math/mathf.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/session/game_manager.h"

void UIManager::Bind(engine::Binder<UIManager>& b) {
    b.Field("InitFromGameManager", &UIManager::InitFromGameManager);
    b.Field("ControlsGroup", &UIManager::ControlsGroup);
    b.Field("HUDIndicatorGroup", &UIManager::HUDIndicatorGroup);
    b.Field("GameplayCanvas", &UIManager::GameplayCanvas);
    b.Field("TouchRig", &UIManager::TouchRig);
    b.Field("LevelRewardText", &UIManager::LevelRewardText);
    b.Field("HintText", &UIManager::HintText);
    b.Field("LevelCompletePanel", &UIManager::LevelCompletePanel);
    b.Field("LevelFailedPanel", &UIManager::LevelFailedPanel);
    b.Field("HintPanel", &UIManager::HintPanel);
    b.Field("InfoButton", &UIManager::InfoButton);
    b.Field("Loading", &UIManager::Loading);
    b.Field("LoadingSlider", &UIManager::LoadingSlider);
    b.Field("isFocus", &UIManager::isFocus);
    b.Method("LevelComplete", &UIManager::LevelComplete);
    b.Method("LevelSkip", &UIManager::LevelSkip);
    b.Method("LevelFailed", &UIManager::LevelFailed);
    b.Method("ChangeHint", &UIManager::ChangeHint);
    b.Method("Restart", &UIManager::Restart);
    b.Method("LoadScene", &UIManager::LoadScene);
    b.Method("Next", &UIManager::Next);
    b.Method("RandomLevel", &UIManager::RandomLevel);
    b.Method("GameplayCanvasHandle", &UIManager::GameplayCanvasHandle);
    b.Method("TouchRigState", &UIManager::TouchRigState);
    b.Method("TickUpdate", &UIManager::TickUpdate);
}

UIManager* UIManager::GetInstance() { return engine::LookupSingleton(Instance); }

void UIManager::Awake() {
    engine::ClaimSingletonIfEmpty(Instance, this);
    if (!InitFromGameManager) return;
    // The session may not have woken yet; look it up rather than wait for its slot.
    GameManager* session = engine::LookupSingleton(GameManager::Instance);
    // With the flag set and no session found, Init does not run at all, since Start leaves it to
    // the session.
    if (!engine::Require(session, *this, "UIManager needs a GameManager in the scene to run its Init")) return;
    engine::Ref<UIManager> self = this;
    session->m_InitAllBehavior.AddListener([self] {
        if (UIManager* ui = self.get()) ui->Init();
    });
}

void UIManager::Start() {
    if (!InitFromGameManager) Init();
}

// Hides only the controls; the indicator group keeps the alpha the scene gave it. HudFader brings
// both to the same target later.
void UIManager::Init() {
    gameManager = engine::LookupSingleton(GameManager::Instance);
    if (engine::CanvasGroup* controls = ControlsGroup.get()) controls->alpha = 0;
}

// Only displays the reward: 250 reads "$250", and no money is added to the store here.
void UIManager::LevelComplete(int Coins) {
    if (engine::GameObject* panel = LevelCompletePanel.get()) panel->SetActive(true);
    if (engine::Text* text = LevelRewardText.get()) text->SetText("$" + std::to_string(Coins));
}

void UIManager::LevelFailed() {
    if (engine::GameObject* panel = LevelFailedPanel.get()) panel->SetActive(true);
}

// The text is replaced before the tween restarts, so the panel opens with the new hint. The info
// button stays hidden until something else shows it.
void UIManager::ChangeHint(std::string str) {
    if (engine::Button* info = InfoButton.get()) info->gameObject().SetActive(false);
    if (engine::Text* text = HintText.get()) text->SetText(std::move(str));
    if (engine::TweenAnimation* panel = HintPanel.get()) engine::Tweens::Restart(panel->gameObject(), HintOpenId);
}

void UIManager::Restart() { StartRoutine(LoadSceneRoutine(GameplayScene)); }

void UIManager::LoadScene(std::string str) { StartRoutine(LoadSceneRoutine(std::move(str))); }

// Reads the stored level without advancing it. With 5 levels, stored levels 0 to 3 load the
// gameplay scene as they are, while 4 or more picks a random one. With neither key stored the test
// is 0 < -1, so it also goes to RandomLevel.
void UIManager::Next() {
    engine::Store& store = engine::StoreOf(world());
    if (store.GetInt(LevelKey, 0) < store.GetInt(TotalLevelsKey, 0) - 1)
        StartRoutine(LoadSceneRoutine(GameplayScene));
    else
        RandomLevel();
}

// With 5 levels it picks 0 to 4, and the level just played may come up again.
void UIManager::RandomLevel() {
    engine::Store& store = engine::StoreOf(world());
    // Range's upper end is exclusive, and with no levels it gives 0.
    store.SetInt(LevelKey, engine::Random::Range(0, store.GetInt(TotalLevelsKey, 0)));
    // Saved before the load begins, so the choice is already stored when the new scene reads it.
    store.Save();
    StartRoutine(LoadSceneRoutine(GameplayScene));
}

void UIManager::GameplayCanvasHandle(bool State) {
    if (engine::GameObject* canvas = GameplayCanvas.get()) canvas->SetActive(State);
}

void UIManager::TouchRigState(bool state) {
    if (engine::TouchRig* rig = TouchRig.get()) rig->SetRigActive(state);
}

// isFocus fades both groups out, otherwise in. Alpha moves by at most the frame's game seconds, so
// a full fade takes one second: at 0.02 a frame, 50 frames. MoveTowards stops at the target, so
// alpha does not overshoot.
void UIManager::HudFader() {
    float target = isFocus ? 0.0f : 1.0f;
    float step = world().time().deltaTime;  // game time: nothing moves while paused
    for (engine::CanvasGroup* group : {ControlsGroup.get(), HUDIndicatorGroup.get()})
        if (group) group->alpha = engine::Mathf::MoveTowards(group->alpha, target, step);
}

// The scene name is taken by value because the routine reads it after a wait, when a caller's
// string could be gone.
engine::Routine UIManager::LoadSceneRoutine(std::string scene) {
    // A load can be asked for while the game is paused; without this the time scale of 0 would
    // stay in force.
    world().SetTimeScale(1);
    if (engine::GameObject* panel = Loading.get()) panel->SetActive(true);
    // Real time, so the wait does not depend on the time scale. The panel is shown first and is
    // visible for all of it, and the load itself starts only afterwards.
    co_await engine::WaitRealtime(GameManager::LoadingWaitSeconds);

    operation = engine::SceneManager::Of(world()).LoadSceneAsync(scene);
    // The bar is updated once a frame while the load runs; a load that is done at once leaves it
    // untouched.
    while (!operation->isDone()) {
        if (engine::Image* bar = LoadingSlider.get()) bar->fillAmount = GameManager::LoadFraction(operation->progress());
        co_await engine::NextFrame();
    }
}
