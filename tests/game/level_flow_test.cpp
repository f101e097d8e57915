// The level-flow interface of the gameplay scene: panels, next and random level, the controls'
// fade and the singleton.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/flow/ui_manager.h"
#include "game/session/game_manager.h"
#include "game_world.h"

namespace gametest {
namespace {

// Exercises UIManager on hand-built objects, without scene files. A test sets the store's level
// keys, has the manager's fields wired, activates the world and then calls the manager directly.
// The wiring comes before activation because the manager's start-up already works on the control
// groups. Next leaves its outcome in two places, the stored level and the load operation kept on
// the manager, and the tests read both.
class LevelFlow : public GameWorld {
protected:
    // No scene files: a load is asked for and refused, and the test's objects stay.
    LevelFlow() { engine::SceneManager::Of(w).SetContentRoot(::testing::TempDir() + "/ttu_no_content"); }

    // With initFromSession false the manager's own Start runs Init, which the fade test relies on.
    // With true it joins the GameManager's m_InitAllBehavior list.
    UIManager* MakeUI(bool initFromSession = false) {
        UIManager* ui = Make<UIManager>("UI");
        ui->InitFromGameManager = initFromSession;
        ui->LevelCompletePanel = w.CreateGameObject("LevelComplete");
        // Hidden from the outset, so finding the panel active later proves that the manager showed
        // it.
        ui->LevelCompletePanel->SetActive(false);
        ui->LevelRewardText = MakeText("Reward");
        ui->Loading = w.CreateGameObject("Loading");
        ui->Loading->SetActive(false);
        ui->LoadingSlider = w.CreateGameObject("Bar")->AddComponent<engine::Image>();
        ui->ControlsGroup = w.CreateGameObject("Controls")->AddComponent<engine::CanvasGroup>();
        ui->HUDIndicatorGroup = w.CreateGameObject("Indicators")->AddComponent<engine::CanvasGroup>();
        return ui;
    }
    // The scene the level-flow load went for, once its 2.5 s wait is over ("" if none).
    std::string LoadedScene(UIManager& ui) {
        // Runs for 2.6 s, just past the wait, since the operation does not exist until then.
        w.RunFor(GameManager::LoadingWaitSeconds + 0.1);
        return ui.operation ? ui.operation->sceneName() : "";
    }
};

TEST_F(LevelFlow, LevelCompleteShowsTheReward) {
    UIManager* ui = MakeUI();
    Activate();
    ui->LevelComplete(250);
    EXPECT_TRUE(ui->LevelCompletePanel->activeSelf());
    EXPECT_EQ(ui->LevelRewardText->text, "$250");
    // A reward of zero must still overwrite the earlier "$250" with "$0".
    ui->LevelSkip(0);
    EXPECT_EQ(ui->LevelRewardText->text, "$0");
}

TEST_F(LevelFlow, NextReloadsTheCabinWhileLevelsRemain) {
    store().SetInt("TotalLevels", 5);
    // Levels count from 0, so with five of them the last is 4 and level 2 still has others after
    // it.
    store().SetInt("Level", 2);
    UIManager* ui = MakeUI();
    Activate();
    ui->Next();
    EXPECT_TRUE(ui->Loading->activeSelf());
    EXPECT_EQ(LoadedScene(*ui), "Gameplay");
    EXPECT_EQ(store().GetInt("Level"), 2) << "Next does not move the level on";
}

TEST_F(LevelFlow, NextAfterTheLastLevelDrawsARandomOne) {
    struct Case {
        bool hasTotal;
        int total, level;
    };
    // Level 4 is the last of five, 9 lies beyond the end, and the third case has no stored total.
    // That one counts as a single level, so the draw can only be 0.
    for (const Case& c : {Case{true, 5, 4}, Case{true, 5, 9}, Case{false, 0, 3}}) {
        SCOPED_TRACE(c.level);
        // Otherwise the total of 5 from the earlier cases would still be there for the case
        // without one.
        store().DeleteAll();
        if (c.hasTotal) store().SetInt("TotalLevels", c.total);
        store().SetInt("Level", c.level);
        UIManager* ui = MakeUI();
        Activate();
        ui->Next();
        // The default of -1 makes a missing key fail the range check below.
        int drawn = store().GetInt("Level", -1);
        EXPECT_GE(drawn, 0);
        EXPECT_LT(drawn, c.hasTotal ? c.total : 1);
        EXPECT_EQ(LoadedScene(*ui), "Gameplay");
        // The old manager goes before the next round makes its own, because the first one alive
        // keeps the singleton slot.
        w.Destroy(&ui->gameObject());
        w.Step();
    }
}

TEST_F(LevelFlow, RandomLevelCoversEveryLevel) {
    store().SetInt("TotalLevels", 3);
    UIManager* ui = MakeUI();
    Activate();
    bool seen[3] = {false, false, false};
    // With even draws, the chance that 60 of them miss one of three levels is below one in ten
    // billion.
    for (int i = 0; i < 60; ++i) {
        ui->RandomLevel();
        int level = store().GetInt("Level", -1);
        // Has to stop the test here, as the value indexes the array on the next line.
        ASSERT_TRUE(level >= 0 && level < 3) << level;
        seen[level] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST_F(LevelFlow, TickUpdateFadesTheControlsOnGameTime) {
    UIManager* ui = MakeUI();
    Activate();
    w.Step();  // Start runs Init: the controls go clear
    EXPECT_EQ(ui->ControlsGroup->alpha, 0.0f);

    // TickUpdate is called by hand after each frame. Adding 0.5 rounds the frame count, so 0.55 s
    // gives 33 frames even if the product lands just under 33.
    auto tickFor = [&](double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) {
            w.Step();
            ui->TickUpdate();
        }
    };
    tickFor(0.5);
    EXPECT_NEAR(ui->ControlsGroup->alpha, 0.5f, 0.02f);
    w.SetTimeScale(0);
    tickFor(1);
    EXPECT_NEAR(ui->ControlsGroup->alpha, 0.5f, 0.02f) << "paused: nothing moves";
    w.SetTimeScale(1);
    // Together with the first half second this makes 1.05 s, slightly more than the one-second
    // fade; exactly 1 shows that alpha stops at its limit.
    tickFor(0.55);
    EXPECT_EQ(ui->ControlsGroup->alpha, 1.0f);

    // Focus reverses the fade and takes the indicators down along with the controls.
    ui->isFocus = true;
    tickFor(1.05);
    EXPECT_EQ(ui->ControlsGroup->alpha, 0.0f);
    EXPECT_EQ(ui->HUDIndicatorGroup->alpha, 0.0f);
}

TEST_F(LevelFlow, TheFirstManagerKeepsTheSlotAndBothJoinTheStartUpList) {
    GameManager* session = Make<GameManager>("GameManager");
    UIManager* first = MakeUI(true);
    UIManager* second = Make<UIManager>("UI2");
    Activate();
    EXPECT_EQ(UIManager::GetInstance(), first);
    EXPECT_TRUE(second->gameObject().activeSelf()) << "a second manager is not destroyed";
    EXPECT_EQ(session->m_InitAllBehavior.Count(), 2);
    // Invoked by hand to run both managers' Init, including that of the one without the singleton
    // slot.
    session->m_InitAllBehavior.Invoke();
    EXPECT_EQ(first->gameManager.get(), session);
    EXPECT_EQ(second->gameManager.get(), session);
    EXPECT_EQ(first->ControlsGroup->alpha, 0.0f);
}

}  // namespace
}  // namespace gametest
