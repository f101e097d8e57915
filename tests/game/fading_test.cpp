// The screen cover's fades and the dip.
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "game/fx/fading.h"
#include "game/session/game_manager.h"
#include "game_world.h"

namespace gametest {
namespace {

// Holds one Fading and the cover it drives, which starts clear, switched off and letting touches
// through, so any change a test sees comes from a fade. InitFromGameManager is off so that tests
// start fades by hand. Each test calls Activate() itself, after its last changes to the fields.
class FadingTest : public GameWorld {
protected:
    FadingTest() {
        fading = Make<Fading>("Fading");
        fading->InitFromGameManager = false;
        cover = w.CreateGameObject("Cover")->AddComponent<engine::CanvasGroup>();
        cover->alpha = 0;
        cover->blocksRaycasts = false;
        cover->gameObject().SetActive(false);
        fading->Fader = cover;
        fading->OnFadeEnd.AddListener([this] { ++ends; });
    }
    float alpha() const { return cover->alpha; }

    Fading* fading = nullptr;
    engine::CanvasGroup* cover = nullptr;
    int ends = 0;
};

TEST_F(FadingTest, FadeOutHoldsCoveredThenClearsAndLetsTouchesThrough) {
    Activate();
    // The arguments are mode, speed and delay: covered for 1 s, then a 1 s fade. At 0.95 s it is
    // still opaque, at 1.5 s half clear, and at 2.1 s done.
    fading->DoFading(FadingMode::FadeOut, 1, 1);
    EXPECT_TRUE(cover->gameObject().activeSelf());
    EXPECT_EQ(alpha(), 1.0f);
    EXPECT_TRUE(cover->blocksRaycasts);
    w.RunFor(0.95);
    EXPECT_EQ(alpha(), 1.0f);
    w.RunFor(0.55);
    EXPECT_NEAR(alpha(), 0.5f, 0.05f);
    EXPECT_TRUE(cover->blocksRaycasts);
    EXPECT_EQ(ends, 0);
    w.RunFor(0.6);
    EXPECT_EQ(alpha(), 0.0f);
    EXPECT_FALSE(cover->blocksRaycasts);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(cover->gameObject().activeSelf()) << "the cover stays, clear";
    w.RunFor(1);
    EXPECT_EQ(ends, 1);
}

TEST_F(FadingTest, FadeInAtDoubleSpeedCoversInHalfASecond) {
    Activate();
    fading->DoFading(FadingMode::FadeIn, 2, 0);
    EXPECT_EQ(alpha(), 0.0f);
    w.RunFor(0.27);
    // Speed 2 reaches about 0.54 after 0.27 s, inside the tolerance, and full cover at 0.5 s.
    EXPECT_NEAR(alpha(), 0.5f, 0.05f);
    w.RunFor(0.3);
    EXPECT_EQ(alpha(), 1.0f);
    EXPECT_EQ(ends, 1);
}

TEST_F(FadingTest, ASecondFadeRestartsAndOnlyItEnds) {
    Activate();
    fading->DoFading(FadingMode::FadeOut, 1, 0);
    w.RunFor(0.5);
    fading->DoFadeIn(4);  // a simple fade is cancelled too
    fading->DoFading(FadingMode::FadeIn, 1, 0);
    EXPECT_EQ(alpha(), 0.0f) << "the new mode's starting opacity";
    w.RunFor(1.1);
    EXPECT_EQ(alpha(), 1.0f);
    // Three fades were started, but the two cut short add nothing to the end count.
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(fading->RunningRoutines(), 0);
}

TEST_F(FadingTest, PausedGameHoldsTheFade) {
    Activate();
    fading->DoFading(FadingMode::FadeOut, 1, 0);
    w.RunFor(0.5);
    w.SetTimeScale(0);
    float held = alpha();
    w.RunFor(2);
    // Exact equality is meant: with the time scale at 0 the opacity must not move at all.
    EXPECT_EQ(alpha(), held);
    EXPECT_TRUE(cover->blocksRaycasts);
}

TEST_F(FadingTest, DipCoversHoldsAndClears) {
    FadeCall* dip = Make<FadeCall>("Dip");
    Activate();
    // The 2 seconds run from the call to the start of clearing: covering takes the first second,
    // the cover holds for the next, and it is half clear near 2.5 s.
    dip->Fade(2);
    // A simple fade stops once approximately there, without snapping.
    w.RunFor(1.05);
    EXPECT_NEAR(alpha(), 1.0f, 1e-5f);
    w.RunFor(0.9);
    EXPECT_NEAR(alpha(), 1.0f, 1e-5f);
    w.RunFor(0.5);
    EXPECT_NEAR(alpha(), 0.5f, 0.05f);
    w.RunFor(0.6);
    EXPECT_NEAR(alpha(), 0.0f, 1e-5f);
    EXPECT_EQ(ends, 0) << "the simple fades run no end list";
    EXPECT_FALSE(cover->blocksRaycasts);
}

TEST_F(FadingTest, FadeOutOnLoadRunsFromTheSessionsStartUpList) {
    GameManager* session = Make<GameManager>("GameManager");
    fading->InitFromGameManager = true;
    fading->FadeOutOnLoad = true;
    Activate();
    EXPECT_EQ(Fading::GetInstance(), fading);
    // Activating only registers the fade with the session. Exactly one entry is expected, and the
    // cover turns opaque when the list is invoked.
    ASSERT_EQ(session->m_InitAllBehavior.Count(), 1);
    session->m_InitAllBehavior.Invoke();
    EXPECT_EQ(alpha(), 1.0f);
    EXPECT_TRUE(cover->blocksRaycasts);
}

}  // namespace
}  // namespace gametest
